#pragma once

#include "engine/GlitchEngine.h"
#include "plugin/HostPosition.h"
#include "plugin/MidiNoteControl.h"
#include "plugin/ParameterEventQueue.h"
#include "plugin/ParameterGestureQueue.h"
#include "state/ParameterHandles.h"
#include "state/SessionFlags.h"
#include "vrm/legacy/AudioProcessorBase.h"

#include <clap-juce-extensions/clap-juce-extensions.h>

#include <atomic>

struct EditorConnection;

/** brakkel as a plug-in: adapts the GlitchEngine to the host.

    Per block it takes the host's position (HostPosition mends the gaps some hosts leave in it), reads every
    parameter once into the engine's settings snapshot, hands the engine its buses, and splits the block at
    MIDI notes so each note acts on its own sample (and, in a CLAP host, at the parameter changes the host
    sends with their samples). It also keeps the session state with its flags (guiSize,
    showWaveform, reverseGuard, useMidi, followHostBars, showShaping, showPreview) and the user preset list
    (through its base).
*/
class BrakkelAudioProcessor final : public vrm::Legacy::AudioProcessorBase,
                                    public SessionFlags,
                                    public clap_juce_extensions::clap_properties,
                                    public clap_juce_extensions::clap_juce_audio_processor_capabilities,
                                    private juce::AudioProcessorParameter::Listener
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
    void loadPresetXml (const juce::String& xmlText) override;

    /** The parameters alone as a document: a "brakkel" root with one "PARAM" per parameter, in layout order,
        each with its value. Sessions and user presets are written from it. */
    std::unique_ptr<juce::XmlElement> createParameterDocument() const override;

    /** The parameters; applies the stored MIDI default before the first is made. */
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** Every parameter and setting as the engine reads them, as they stand now. */
    GlitchEngine::Settings readSettings() const noexcept;

    /** In a CLAP host: the parameter changes are kept with their samples and applied inside the block. */
    bool supportsDirectEvent (uint16_t spaceId, uint16_t type) override;
    void handleDirectEvent (const clap_event_header_t* event, int sampleOffset) override;
    bool supportsDirectParamsFlush() override { return true; }
    void clap_direct_paramsFlush (const clap_input_events* in, const clap_output_events* out) noexcept override;

    /** A CLAP host's preset browser loads a factory program by its key (see ClapPresetDiscovery). */
    bool supportsPresetLoad() const noexcept override { return true; }
    bool presetLoadFromLocation (uint32_t locationKind, const char* location, const char* loadKey) noexcept override;

    GlitchEngine& engine() noexcept { return glitchEngine; }
    const GlitchEngine& engine() const noexcept { return glitchEngine; }

    /** Set by the audio thread when the engage note is pressed; the editor's engage button clears it. */
    std::atomic<bool> engageNoteReceived{ false };

    juce::AudioProcessorValueTreeState parameters;

private:
    template <typename SampleType>
    void processSamples (juce::AudioBuffer<SampleType>& buffer, juce::MidiBuffer& midi);

    /** Applies the parameter changes a CLAP host sent for a block that is not rendered, from the `from`th on. */
    void applyParameterEvents (std::size_t from = 0) noexcept;

    /** The settings for this block: the parameters are read again only after one of them has changed. */
    const GlitchEngine::Settings& settingsForBlock() noexcept;

    void parameterValueChanged (int, float) override { parametersChanged.store (true, std::memory_order_release); }
    void parameterGestureChanged (int, bool) override {}

    const ParameterHandles handles;
    std::atomic<bool> parametersChanged{ true };
    GlitchEngine::Settings blockSettings;
    GlitchEngine glitchEngine;
    HostPosition hostPosition;
    ParameterGestureQueue midiGestures{ *this };
    ParameterEventQueue parameterEvents;
    MidiNoteControl midiControl;

    // Brings in the recording's memory when the tempo slows, off the audio thread.
    juce::TimedCallback memoryKeeper{ [this] { glitchEngine.keepRecordingResident(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrakkelAudioProcessor)
};
