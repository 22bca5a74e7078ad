#include "state/ParameterLayout.h"
#include "engine/BrakkelAudioProcessor.h"
#include "state/ParameterTexts.h"

namespace
{
constexpr int versionHint = 1;

juce::ParameterID pid (const juce::String& id)
{
    return { id, versionHint };
}

/** Every chance shares this range: 0 to 100 percent in tenths. */
juce::NormalisableRange<float> percentRange()
{
    return { 0.0f, 100.0f, 0.1f, 1.0f };
}

juce::AudioParameterFloatAttributes percentAttributes()
{
    return juce::AudioParameterFloatAttributes().withStringFromValueFunction (
        [] (float value, int) { return ParameterTexts::percent (value); });
}

std::unique_ptr<juce::AudioParameterBool> makeSwitch (const juce::String& id, const juce::String& name,
                                                      bool defaultValue, const char* onText, const char* offText)
{
    const juce::String on (onText), off (offText);
    return std::make_unique<juce::AudioParameterBool> (
        pid (id), name, defaultValue,
        juce::AudioParameterBoolAttributes().withStringFromValueFunction ([on, off] (bool value, int)
                                                                          { return value ? on : off; }));
}

std::unique_ptr<juce::AudioParameterInt> makeInt (const juce::String& id, const juce::String& name, int min, int max,
                                                  int defaultValue, std::function<juce::String (int)> text)
{
    return std::make_unique<juce::AudioParameterInt> (
        pid (id), name, min, max, defaultValue,
        juce::AudioParameterIntAttributes().withStringFromValueFunction ([text = std::move (text)] (int value, int)
                                                                         { return text (value); }));
}

/** Hands the parameter to the layout and keeps a non-owning handle to it for the audio thread. */
template <typename Param>
void add (juce::AudioProcessorValueTreeState::ParameterLayout& layout, Param*& handle, std::unique_ptr<Param> param)
{
    handle = param.get();
    layout.add (std::move (param));
}
} // namespace

std::unique_ptr<juce::AudioParameterFloat> makeProbability (const juce::String& id, const juce::String& name,
                                                            float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (pid (id), name, percentRange(), defaultValue,
                                                        percentAttributes());
}

juce::AudioProcessorValueTreeState::ParameterLayout BrakkelAudioProcessor::createParameterLayout()
{
    // The stored MIDI default decides before any parameter exists.
    if (const auto midiDefault = readMidiDefault())
        useMidi.store (*midiDefault);

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    add (layout, engageParam, makeSwitch ("engage", "Engage Glitch", true, "On", "Off"));
    add (layout, tripletModeParam, makeSwitch ("triplet_mode", "Slice Sync", false, "1/8T", "1/16"));
    add (layout, passThruParam, makeSwitch ("pass_thru", "Pass through", true, "Pass", "Block"));
    add (layout, preserveBufferParam, makeSwitch ("preserve_buffer", "Preserve Buffer", false, "Preserve", "Rewrite"));
    add (layout, minGlitchLengthParam,
         makeInt ("min_glitch_length", "Min. Glitch Length", 1, 16, 1, ParameterTexts::sliceCount));
    add (layout, maxGlitchLengthParam,
         makeInt ("max_glitch_length", "Max. Glitch Length", 1, 16, 3, ParameterTexts::sliceCount));
    add (layout, forceRepeatParam, makeSwitch ("force_repeat", "Force Beat Repeat", false, "On", "Off"));
    add (layout, reverseChanceParam, makeProbability ("reverse_chance", "Reverse Probability", 13.0f));
    add (layout, randomChanceParam, makeProbability ("random_chance", "Random Play Position Probability", 50.0f));
    add (layout, repeatChanceParam, makeProbability ("repeat_chance", "Beat Repeat Probability", 33.3f));
    add (layout, repeat3QuartersParam, makeProbability ("repeat_3quarters", "Repeat % chance : 3/4", 0.0f));
    add (layout, repeatHalfBarParam, makeProbability ("repeat_halfBar", "Repeat % chance : 1/2", 0.0f));
    add (layout, repeat1BeatParam, makeProbability ("repeat_1beat", "Repeat % chance : 1/4", 0.0f));
    add (layout, repeatThree16thsParam, makeProbability ("repeat_three16ths", "Repeat % chance : 3/16", 0.0f));
    add (layout, repeat8thParam, makeProbability ("repeat_8th", "Repeat % chance : 1/8", 33.3f));
    add (layout, repeat16thParam, makeProbability ("repeat_16th", "Repeat % chance : 1/16", 42.0f));
    add (layout, repeat32ndParam, makeProbability ("repeat_32nd", "Repeat % chance : 1/32", 50.0f));
    add (layout, repeat64thParam, makeProbability ("repeat_64th", "Repeat % chance : 1/64", 50.0f));
    add (layout, repeat128thParam, makeProbability ("repeat_128th", "Repeat % chance : 1/128", 50.0f));
    add (layout, repeatUserParam, makeProbability ("repeat_user", "Repeat % chance : user defined", 50.0f));
    add (layout, userLengthParam,
         makeInt ("user_length", "User Beat Repeat Length", 10, 10000, 777, ParameterTexts::sampleLength));
    add (layout, enableEnvelopeParam, makeSwitch ("enable_envelope", "Repeat Envelope", true, "On", "Off"));
    add (layout, envelopeLengthParam, makeSwitch ("envelope_length", "Envelope Length", false, "Long", "Short"));
    add (layout, mixAmountParam,
         std::make_unique<juce::AudioParameterFloat> (
             pid ("mix_amount"), "Mix Amount", juce::NormalisableRange<float>{ 1.0f, 101.0f, 0.0f, 1.0f }, 101.0f,
             juce::AudioParameterFloatAttributes().withStringFromValueFunction (
                 [] (float value, int) { return ParameterTexts::wetDry (value); })));
    add (layout, pdcParam, makeInt ("pdc", "Scope Delay Comp.", 0, 50000, 0, ParameterTexts::delay));
    add (layout, deterministicParam, makeSwitch ("deterministic", "Deterministic", false, "Yes", "No"));
    add (layout, randomSeedParam,
         std::make_unique<juce::AudioParameterInt> (pid ("random_seed"), "Random Seed", 0, 2000000000, 23));

    return layout;
}
