#include "standalone/DeviceNotice.h"

namespace
{
juce::String messageFor (DeviceNotice::Status status)
{
    if (! status.deviceRunning)
        return "No audio device is running, so the transport cannot play.";

    if (status.inputMuted)
        return "The audio input is muted (to avoid a feedback loop), so the glitch records silence.";

    return {};
}

// The transport strip's dark grey, warmed: a notice, not an alarm.
const juce::Colour background{ 0xff3d3019 };
const juce::Colour edge{ 0xffcc8822 };
} // namespace

DeviceNotice::DeviceNotice (std::function<Status()> statusReader, std::function<void()> showSettings)
    : readStatus (std::move (statusReader))
{
    setOpaque (true);

    message.setColour (juce::Label::textColourId, juce::Colours::white);
    message.setFont (juce::FontOptions (14.0f));
    message.setMinimumHorizontalScale (0.8f);
    addAndMakeVisible (message);

    // The space bar plays and stops from anywhere in the window; the button must not take it.
    settingsButton.setWantsKeyboardFocus (false);
    settingsButton.onClick = std::move (showSettings);
    addAndMakeVisible (settingsButton);

    setVisible (false);
    refresh();
    startTimerHz (4); // soon enough after a device stops or the settings close
}

DeviceNotice::~DeviceNotice()
{
    stopTimer();
}

void DeviceNotice::refresh()
{
    const auto text = messageFor (readStatus());
    message.setText (text, juce::dontSendNotification);

    const auto show = text.isNotEmpty();

    if (show == isVisible())
        return;

    setVisible (show);

    if (onShowOrHide != nullptr)
        onShowOrHide();
}

void DeviceNotice::paint (juce::Graphics& g)
{
    g.fillAll (background);
    g.setColour (edge);
    g.fillRect (getLocalBounds().removeFromBottom (1));
}

void DeviceNotice::resized()
{
    auto area = getLocalBounds().reduced (6, 3);
    settingsButton.setBounds (area.removeFromRight (160));
    area.removeFromRight (6);
    message.setBounds (area);
}

void DeviceNotice::timerCallback()
{
    refresh();
}
