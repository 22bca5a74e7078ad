#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A strip under the Standalone's transport that says plainly why nothing can be heard: no audio device
    is running (so the transport cannot move either), or the audio input is muted (so the glitch records
    silence). Its button opens the Audio/MIDI settings. It hides itself while the device runs with its
    input open. */
class DeviceNotice final : public juce::Component, private juce::Timer
{
public:
    /** How the audio side stands. */
    struct Status
    {
        bool deviceRunning = false;
        bool inputMuted = false;
    };

    /** `readStatus` is asked a few times a second; `showSettings` opens the Audio/MIDI settings. */
    DeviceNotice (std::function<Status()> readStatus, std::function<void()> showSettings);
    ~DeviceNotice() override;

    static constexpr int height = 30;

    /** Reads the status now and shows, rewords or hides the strip. The timer calls it too. */
    void refresh();

    /** What the strip says; empty while nothing is wrong. */
    juce::String getMessage() const { return message.getText(); }

    /** Called after the strip appears or disappears, so the window can make room for it. */
    std::function<void()> onShowOrHide;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;

    std::function<Status()> readStatus;
    juce::Label message;
    juce::TextButton settingsButton{ "Audio/MIDI Settings..." };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceNotice)
};
