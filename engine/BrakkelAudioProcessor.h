#pragma once

#include "vrm/legacy/AudioProcessorBase.h"

#include <array>
#include <atomic>

/** brakkel's audio processor: records one bar of the input and plays it back as tempo-synced glitches.

    The host timeline is cut into bars of four beats and each bar into 16 slices (12 in triplet mode).
    When a glitch has run its slices, the next slice boundary draws the next one: direction, length,
    start position and repeat length. The engine runs per sample inside processSamples(); everything
    the editor shows is published through the atomics below.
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

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    // Editor and behaviour settings, stored with the session.
    float guiSize = 0.666f;
    std::atomic<bool> showWaveform{ true };
    std::atomic<bool> reverseGuard{ false };
    std::atomic<bool> useMidi{ true };

    //==============================================================================
    // Parameter handles, filled by createParameterLayout; the tree owns the objects.
    juce::AudioParameterBool* engageParam = nullptr;
    juce::AudioParameterBool* tripletModeParam = nullptr;
    juce::AudioParameterBool* passThruParam = nullptr;
    juce::AudioParameterBool* preserveBufferParam = nullptr;
    juce::AudioParameterInt* minGlitchLengthParam = nullptr;
    juce::AudioParameterInt* maxGlitchLengthParam = nullptr;
    juce::AudioParameterBool* forceRepeatParam = nullptr;
    juce::AudioParameterFloat* reverseChanceParam = nullptr;
    juce::AudioParameterFloat* randomChanceParam = nullptr;
    juce::AudioParameterFloat* repeatChanceParam = nullptr;
    juce::AudioParameterFloat* repeat3QuartersParam = nullptr;
    juce::AudioParameterFloat* repeatHalfBarParam = nullptr;
    juce::AudioParameterFloat* repeat1BeatParam = nullptr;
    juce::AudioParameterFloat* repeatThree16thsParam = nullptr;
    juce::AudioParameterFloat* repeat8thParam = nullptr;
    juce::AudioParameterFloat* repeat16thParam = nullptr;
    juce::AudioParameterFloat* repeat32ndParam = nullptr;
    juce::AudioParameterFloat* repeat64thParam = nullptr;
    juce::AudioParameterFloat* repeat128thParam = nullptr;
    juce::AudioParameterFloat* repeatUserParam = nullptr;
    juce::AudioParameterInt* userLengthParam = nullptr;
    juce::AudioParameterBool* enableEnvelopeParam = nullptr;
    juce::AudioParameterBool* envelopeLengthParam = nullptr;
    juce::AudioParameterFloat* mixAmountParam = nullptr;
    juce::AudioParameterInt* pdcParam = nullptr;
    juce::AudioParameterBool* deterministicParam = nullptr;
    juce::AudioParameterInt* randomSeedParam = nullptr;

    juce::AudioProcessorValueTreeState parameters;

    //==============================================================================
    // The recorded bar. Sized to 60 seconds in prepareToPlay; only indices below samplesPerBar are used.
    juce::AudioBuffer<double> recordBuffer;

    /** The recording's cleared mark as the editor may read it (the buffer's own flag is not atomic). */
    std::atomic<bool> recordBufferCleared{ false };

    /** Held while prepareToPlay resizes the recording and while the scope reads it; never taken by the
        audio thread. */
    juce::CriticalSection recordBufferResizeLock;

    /** Every sample the audio thread writes into the recording goes through here: the scope reads the
        same samples at the same time, so each one is a relaxed atomic store (a plain store on the
        machines we run on). */
    static void storeRecorded (double& destination, double value) noexcept
    {
        std::atomic_ref<double> (destination).store (value, std::memory_order_relaxed);
    }

    /** The scope's side of storeRecorded. */
    static double loadRecorded (const double& source) noexcept
    {
        return std::atomic_ref<double> (const_cast<double&> (source)).load (std::memory_order_relaxed);
    }

    //==============================================================================
    // Clock and transport.
    double currentSampleRate = 0.0;
    juce::AudioPlayHead::CurrentPositionInfo positionInfo;
    std::atomic<double> samplesPerBar{ 100.0 };
    juce::int64 blockStartTime = 0;
    juce::int64 previousBlockStartTime = 0;
    std::atomic<bool> playing{ false };
    std::atomic<bool> resyncPending{ true };
    std::atomic<int> writePosition{ 0 };
    std::atomic<int> readPosition{ 0 };

    //==============================================================================
    // Glitch state.
    int slicesUntilDecision = 0;
    std::atomic<int> chosenSlice{ 0 };
    std::atomic<int> glitchStartSlice{ 0 };
    std::atomic<int> glitchSlices{ 0 };
    std::atomic<bool> forward{ true };
    std::atomic<bool> repeatActive{ false };
    std::atomic<int> repeatLength{ 0 };
    int cycleRemaining = 0;
    int cycleElapsed = 0;
    int cycleStartReadPosition = 0;
    int glitchRemaining = 0;
    juce::Random random;

    //==============================================================================
    // Output and MIDI state.
    float engageLevel = 0.0f;
    double lastMix = 0.0;
    std::array<double, 12> savedNoteValues{};
    std::atomic<bool> engageNoteReceived{ false };

private:
    template <typename SampleType>
    void processSamples (juce::AudioBuffer<SampleType>& buffer, juce::MidiBuffer& midi);

    void takePositionSnapshot (int numSamples);
    bool updateClock();
    void synchroniseTransport (bool hostPlaying);
    void clearRecording();
    float envelopeGain() const;
    void startNextGlitch (juce::int64 time);
    void pickRepeatLength();
    void handleMidiEvent (const juce::uint8* data, int numBytes);
    void handleMidiNote (int note, bool press);

    // Per-block clock values.
    int slicesPerBar = 16;
    double sliceLength = 100.0 / 16.0;
    std::array<int, 10> repeatLengths{};

    // Length of the previous block: a host that only reports its position when it changes is assumed
    // to have moved on by this much in the blocks where it says nothing.
    int previousBlockLength = 0;

    // The highest recording index written since the buffer was last cleared. Only indices up to here
    // can hold anything, so clearing at a transport start or stop touches just those instead of the
    // whole minute of audio.
    int highestWrittenIndex = -1;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixRamp;

    // MIDI key map, filled once the parameters exist.
    struct NoteTarget
    {
        juce::AudioParameterBool* gate = nullptr;
        juce::AudioParameterFloat* momentary = nullptr;
        int slot = -1;
    };
    std::array<NoteTarget, 23> noteTargets{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrakkelAudioProcessor)
};
