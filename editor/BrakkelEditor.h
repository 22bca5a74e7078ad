#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class BrakkelAudioProcessor;

/** The plug-in window. */
class BrakkelEditor final : public juce::AudioProcessorEditor
{
public:
    BrakkelEditor (BrakkelAudioProcessor& processor, juce::AudioProcessorValueTreeState& state);
    ~BrakkelEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    BrakkelAudioProcessor& processor;
    juce::GenericAudioProcessorEditor controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrakkelEditor)
};
