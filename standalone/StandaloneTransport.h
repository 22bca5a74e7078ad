#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "vrm/uikit/FocusRing.h"

#include <atomic>
#include <functional>

/** The Standalone's own transport: a tempo and play/stop, reported to the processor through the play
    head exactly as a host's transport is (tempo, time in samples, playing), so the glitch runs without a
    DAW. Play always starts at bar 1; time moves on by each audio block while playing.

    The message thread sets tempo and play/stop; the audio thread reads the position and advances it. */
class TransportPlayHead final : public juce::AudioPlayHead
{
public:
    static constexpr double lowestTempo = 20.0, highestTempo = 999.0, defaultTempo = 120.0;

    void setTempo (double bpm);
    double getTempo() const { return tempo.load(); }

    /** Starts from bar 1. */
    void play();
    void stop();
    void togglePlay();
    bool isPlaying() const { return (state.load() & playingBit) != 0; }

    /** The device's rate, for the time in seconds and in beats. */
    void setSampleRate (double rate);

    /** Called after each audio block with its length: time moves on while the transport plays. */
    void advance (int numSamples);

    juce::int64 getTimeInSamples() const { return state.load() >> 1; }

    /** Bar and beat at the current time, both counted from 1; a bar is four beats. */
    struct BarAndBeat
    {
        juce::int64 bar;
        int beat;
    };

    BarAndBeat getBarAndBeat() const;

    juce::Optional<PositionInfo> getPosition() const override;

private:
    double beatsAt (juce::int64 samples) const;

    std::atomic<double> tempo{ defaultTempo };
    std::atomic<double> sampleRate{ 48000.0 };

    // Time and the playing flag in one atomic (time × 2, plus 1 while playing), so a block always sees a
    // pair that belongs together, however play and stop fall between the audio callbacks.
    static constexpr juce::int64 playingBit = 1;
    std::atomic<juce::int64> state{ 0 };

    // What the last getPosition() told the processor, so advance() moves on from exactly that: a play
    // pressed after the block was reported starts at time 0 in the next block, not one block late.
    mutable juce::int64 reported = 0;
    mutable bool hasReported = false;
};

/** Moves a TransportPlayHead on by every block the audio device runs. It is added to the device manager
    after the processor's own callback, so a block is reported at the time it starts. It adds no sound. */
class TransportClock final : public juce::AudioIODeviceCallback
{
public:
    explicit TransportClock (TransportPlayHead& transportToDrive)
        : transport (transportToDrive)
    {
    }

    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override {}

private:
    TransportPlayHead& transport;
};

/** The tempo control: one keyboard stop. The arrow keys move it; Return opens its field for typing a
    tempo, as a click on the field does, and Return or Tab then takes the typed tempo. The field and the
    - and + buttons are no stops of their own, so Tab goes from the typing straight on to the next control. */
class TempoSlider final : public juce::Slider
{
public:
    TempoSlider();

    bool keyPressed (const juce::KeyPress& key) override;

    /** The framework makes the field and the buttons afresh whenever the style or the look changes. */
    void lookAndFeelChanged() override;
};

/** The strip above the plug-in's editor: play/stop, the tempo, the bar and beat, and the audio settings.
    Without a running audio device nothing moves the transport on, so it does not start: Play stays Play
    and the strip says why, and a device that stops stops the transport. */
class TransportBar final : public juce::Component, private juce::Timer
{
public:
    /** `showSettings` opens the audio and MIDI device settings; `deviceRunning` says whether an audio
        device runs. */
    TransportBar (TransportPlayHead& transportToControl, std::function<void()> showSettings,
                  std::function<bool()> deviceRunning);
    ~TransportBar() override;

    static constexpr int height = 40;

    /** Play/stop; the window calls it for the space bar. */
    void togglePlay();

    /** What the strip shows in the middle: the bar and beat, "stopped", or why it cannot play. */
    juce::String getPositionText() const { return position.getText(); }
    bool showsPlaying() const { return playButton.getToggleState(); }

    /** Reads the transport and the device now; a timer does it often. */
    void refresh();

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;

    TransportPlayHead& transport;
    std::function<bool()> deviceRunning;
    juce::TextButton playButton;
    juce::Label tempoLabel{ {}, "Tempo" };
    TempoSlider tempoSlider;
    juce::Label position;
    juce::TextButton settingsButton{ "Audio/MIDI..." };

    /** The same ring the editor's controls wear, round the transport's. */
    vrm::UIKit::FocusRing focusRing;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransportBar)
};
