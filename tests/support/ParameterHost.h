#pragma once

#include "state/ParameterHandles.h"
#include "state/ParameterLayout.h"
#include "state/SessionFlags.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** brakkel's parameters as the processor makes them, held by a processor that does nothing else: for the
    tests of what makes, reads and works the parameters (the table, the texts, the editor's controls) below
    the plug-in. A host sees the same parameters, gestures and listeners as on the plug-in's processor. */
class ParameterHost final : public juce::AudioProcessor
{
public:
    ParameterHost() = default;

    /** Every parameter's value in the setting it fills, as the processor reads them for a block, with a new
        instance's session flags. */
    GlitchSettings readSettings() const noexcept { return handles.read (flags); }

    using juce::AudioProcessor::processBlock;

    const juce::String getName() const override { return "brakkel parameters"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState parameters{ *this, nullptr, "brakkel", createParameters() };

    /** The engage note's signal, which the engage button clears. */
    std::atomic<bool> engageNoteReceived{ false };

private:
    const SessionFlags flags{};
    const ParameterHandles handles = ParameterHandles::from (parameters);
};
