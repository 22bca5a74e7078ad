#include "state/ParameterLayout.h"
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

} // namespace

std::unique_ptr<juce::AudioParameterFloat> makeProbability (const juce::String& id, const juce::String& name,
                                                            float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (pid (id), name, percentRange(), defaultValue,
                                                        percentAttributes());
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameters()
{
    namespace ID = ParameterIDs;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (makeSwitch (ID::engage, "Engage Glitch", true, "On", "Off"),
                makeSwitch (ID::tripletMode, "Slice Sync", false, "1/8T", "1/16"),
                makeSwitch (ID::passThru, "Pass through", true, "Pass", "Block"),
                makeSwitch (ID::preserveBuffer, "Preserve Buffer", false, "Preserve", "Rewrite"),
                makeInt (ID::minGlitchLength, "Min. Glitch Length", 1, 16, 1, ParameterTexts::sliceCount),
                makeInt (ID::maxGlitchLength, "Max. Glitch Length", 1, 16, 3, ParameterTexts::sliceCount),
                makeSwitch (ID::forceRepeat, "Force Beat Repeat", false, "On", "Off"),
                makeProbability (ID::reverseChance, "Reverse Probability", 13.0f),
                makeProbability (ID::randomChance, "Random Play Position Probability", 50.0f),
                makeProbability (ID::repeatChance, "Beat Repeat Probability", 33.3f));

    for (const auto& row : repeatRows)
        layout.add (makeProbability (row.id, row.name, row.defaultChance));

    layout.add (makeInt (ID::userLength, "User Beat Repeat Length", 10, 10000, 777, ParameterTexts::sampleLength),
                makeSwitch (ID::enableEnvelope, "Repeat Envelope", true, "On", "Off"),
                makeSwitch (ID::envelopeLength, "Envelope Length", false, "Long", "Short"),
                std::make_unique<juce::AudioParameterFloat> (
                    pid (ID::mixAmount), "Mix Amount", juce::NormalisableRange<float>{ 1.0f, 101.0f, 0.0f, 1.0f },
                    101.0f,
                    juce::AudioParameterFloatAttributes().withStringFromValueFunction (
                        [] (float value, int) { return ParameterTexts::wetDry (value); })),
                makeInt (ID::pdc, "Scope Delay Comp.", 0, 50000, 0, ParameterTexts::delay),
                makeSwitch (ID::deterministic, "Deterministic", false, "Yes", "No"),
                std::make_unique<juce::AudioParameterInt> (pid (ID::randomSeed), "Random Seed", 0, 2000000000, 23));

    return layout;
}

namespace
{
/** The parameter of this ID and type; the layout made it, so it is there. */
template <typename Param>
Param* find (juce::AudioProcessorValueTreeState& state, const char* id)
{
    auto* parameter = dynamic_cast<Param*> (state.getParameter (id));
    jassert (parameter != nullptr);
    return parameter;
}
} // namespace

ParameterHandles ParameterHandles::from (juce::AudioProcessorValueTreeState& state)
{
    namespace ID = ParameterIDs;
    using Bool = juce::AudioParameterBool;
    using Int = juce::AudioParameterInt;
    using Float = juce::AudioParameterFloat;

    ParameterHandles h;
    h.engage = find<Bool> (state, ID::engage);
    h.tripletMode = find<Bool> (state, ID::tripletMode);
    h.passThru = find<Bool> (state, ID::passThru);
    h.preserveBuffer = find<Bool> (state, ID::preserveBuffer);
    h.minGlitchLength = find<Int> (state, ID::minGlitchLength);
    h.maxGlitchLength = find<Int> (state, ID::maxGlitchLength);
    h.forceRepeat = find<Bool> (state, ID::forceRepeat);
    h.reverseChance = find<Float> (state, ID::reverseChance);
    h.randomChance = find<Float> (state, ID::randomChance);
    h.repeatChance = find<Float> (state, ID::repeatChance);

    for (size_t row = 0; row < repeatRows.size(); ++row)
        h.repeatChances[row] = find<Float> (state, repeatRows[row].id);

    h.userLength = find<Int> (state, ID::userLength);
    h.enableEnvelope = find<Bool> (state, ID::enableEnvelope);
    h.envelopeLength = find<Bool> (state, ID::envelopeLength);
    h.mixAmount = find<Float> (state, ID::mixAmount);
    h.pdc = find<Int> (state, ID::pdc);
    h.deterministic = find<Bool> (state, ID::deterministic);
    h.randomSeed = find<Int> (state, ID::randomSeed);
    return h;
}
