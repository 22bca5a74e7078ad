#pragma once

#include "engine/GlitchEngine.h"
#include "engine/MidiNoteControl.h"
#include "state/ParameterLayout.h"
#include "vrm/legacy/AudioProcessorBase.h"

#include <atomic>

/** brakkel as a plug-in: adapts the GlitchEngine to the host.

    Per block it takes the host's position (and mends the gaps some hosts leave in it), reads every
    parameter once into the engine's settings snapshot, hands the engine its buses, and splits the block at
    MIDI notes so each note acts on its own sample. It also keeps the session state, the editor's settings
    and the user preset list (through its base).
*/
class BrakkelAudioProcessor final : public vrm::Legacy::AudioProcessorBase
{
public:
    BrakkelAudioProcessor();
    ~BrakkelAudioProcessor() override;

    const juce::String getName() const override { return "brakkel"; }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    bool supportsDoublePrecisionProcessing() const override { return true; }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    // The host sees a single unnamed program; the factory programs live in the options menu.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Applies a parameter document (a factory program or a user preset) to the parameters only. */
    void loadPresetXml (const juce::String& xmlText);

    /** The parameters alone as a document: a "brakkel" root with one "PARAM" per parameter, in layout order,
        each with its value. Sessions and user presets are written from it. */
    std::unique_ptr<juce::XmlElement> createParameterDocument() const;

    /** The 27 parameters; fills the handles the audio thread reads them through. */
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** Every parameter and setting as the engine reads them, as they stand now. */
    GlitchEngine::Settings readSettings() const noexcept;

    GlitchEngine& engine() noexcept { return glitchEngine; }
    const GlitchEngine& engine() const noexcept { return glitchEngine; }

    //==============================================================================
    // Editor and behaviour settings, stored with the session. The host may restore a session on any
    // thread, so each is an atomic.
    std::atomic<float> guiSize{ 0.666f };
    std::atomic<bool> showWaveform{ true };
    std::atomic<bool> reverseGuard{ false };
    std::atomic<bool> useMidi{ true };

    /** Slices follow the host's bar lines, time signature and tempo changes, where the host reports them. */
    std::atomic<bool> followHostBars{ false };

    /** Set by the audio thread when the engage note is pressed; the editor's engage button clears it. */
    std::atomic<bool> engageNoteReceived{ false };

    juce::AudioProcessorValueTreeState parameters;

private:
    template <typename SampleType>
    void processSamples (juce::AudioBuffer<SampleType>& buffer, juce::MidiBuffer& midi);

    GlitchEngine::Transport takePositionSnapshot (int numSamples);

    const ParameterHandles handles;
    GlitchEngine glitchEngine;
    ParameterGestureQueue midiGestures{ *this };
    MidiNoteControl midiControl;

    // Brings in the recording's memory when the tempo slows, off the audio thread.
    juce::TimedCallback memoryKeeper{ [this] { glitchEngine.keepRecordingResident(); } };

    // The host position of the current block.
    juce::AudioPlayHead::CurrentPositionInfo positionInfo;

    // Length of the previous block: a host that only reports its position when it changes is assumed
    // to have moved on by this much in the blocks where it says nothing.
    int previousBlockLength = 0;

    // Whether the host told us its bar lines and time signature along with its position in quarter notes.
    bool hostGaveMusicalPosition = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrakkelAudioProcessor)
};
