#include "editor/RecordingNotice.h"
#include "editor/Scope.h"
#include "vrm/uikit/Style.h"

RecordingNotice::RecordingNotice (const std::atomic<bool>& recordingUnavailable, const std::atomic<bool>& shown)
    : unavailable (recordingUnavailable)
    , scopeShown (shown)
{
    setInterceptsMouseClicks (false, false);
    setTitle (Scope::unavailableText);
    update();
    startTimerHz (4);
}

RecordingNotice::~RecordingNotice()
{
    stopTimer();
}

void RecordingNotice::update()
{
    setVisible (unavailable.load() && ! scopeShown.load());
}

void RecordingNotice::paint (juce::Graphics& g)
{
    // The scope's words on a dark plate of their own, in the free space of the panel; the text is a
    // third of the plate's height, two lines at most.
    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (ScopeColours::background).withAlpha (0.9f));
    g.fillRoundedRectangle (area, area.getHeight() * 0.12f);
    g.setColour (juce::Colour (ScopeColours::waveform));
    g.setFont (vrm::UIKit::Fonts::semiBold.withHeight (area.getHeight() / 3.0f));
    g.drawFittedText (Scope::unavailableText, getLocalBounds().reduced (getHeight() / 6), juce::Justification::centred,
                      2);
}
