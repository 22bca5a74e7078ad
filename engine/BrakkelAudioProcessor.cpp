#include "engine/BrakkelAudioProcessor.h"
#include "editor/BrakkelEditor.h"

BrakkelAudioProcessor::BrakkelAudioProcessor()
    : vrm::Legacy::AudioProcessorBase (BusesProperties()
                                           .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                           .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, "brakkel", createParameterLayout())
{
    // MIDI keys 60 to 82: four gate the switches, twelve raise a chance to 100 % while held.
    const auto gate = [this] (int note, juce::AudioParameterBool* p) { noteTargets[(size_t) (note - 60)].gate = p; };
    int slot = 0;
    const auto momentary = [this, &slot] (int note, juce::AudioParameterFloat* p) {
        noteTargets[(size_t) (note - 60)] = { nullptr, p, slot++ };
    };

    gate (60, engageParam);
    momentary (61, repeat3QuartersParam);
    gate (62, passThruParam);
    momentary (63, repeatHalfBarParam);
    gate (64, preserveBufferParam);
    gate (65, forceRepeatParam);
    momentary (66, repeat1BeatParam);
    momentary (67, randomChanceParam);
    momentary (68, repeatThree16thsParam);
    momentary (69, reverseChanceParam);
    momentary (70, repeat8thParam);
    momentary (73, repeat16thParam);
    momentary (75, repeat32ndParam);
    momentary (78, repeat64thParam);
    momentary (80, repeat128thParam);
    momentary (82, repeatUserParam);

    if (const auto scale = readSizeDefault())
        guiSize = *scale;

    refreshUserPresets();
}

BrakkelAudioProcessor::~BrakkelAudioProcessor() = default;

void BrakkelAudioProcessor::prepareToPlay (double sampleRate, int)
{
    currentSampleRate = sampleRate;

    // One minute of audio: a bar fits while the tempo is at least 4 beats per minute.
    const auto n = std::isfinite (sampleRate) && sampleRate > 0.0 ? (int) juce::jmin (sampleRate * 60.0, 1.0e9) : 0;

    {
        const juce::ScopedLock lock (recordBufferResizeLock);

        if (recordBuffer.getNumChannels() != 2 || recordBuffer.getNumSamples() != n)
            recordBuffer.setSize (2, n, false, false, false);

        recordBuffer.clear();
        recordBufferCleared = true;
    }

    highestWrittenIndex = -1;

    resyncPending = true;
    playing = false;
}

bool BrakkelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorEditor* BrakkelAudioProcessor::createEditor()
{
    return new BrakkelEditor (*this, parameters);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrakkelAudioProcessor();
}
