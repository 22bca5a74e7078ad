#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

/** Says on the panel that there is no memory for the recording and brakkel passes the audio through,
    while the scope, which says so across the strip, is hidden: the notice shows wherever the window is.
    It follows both flags four times a second, and lets every click through. */
class RecordingNotice final : public juce::Component, private juce::Timer
{
public:
    RecordingNotice (const std::atomic<bool>& recordingUnavailable, const std::atomic<bool>& scopeShown);
    ~RecordingNotice() override;

    void paint (juce::Graphics& g) override;

    /** Shows the notice when the recording is unavailable and the scope hidden, and hides it otherwise. */
    void update();

private:
    void timerCallback() override { update(); }

    const std::atomic<bool>& unavailable;
    const std::atomic<bool>& scopeShown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecordingNotice)
};
