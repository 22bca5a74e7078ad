#include "ValueBubble.h"

namespace vrm::UIKit
{
namespace
{
    /** After the bubble has gone, the mouse must rest a moment before hovering brings it back: hiding it
        may itself send the slider a mouse movement. */
    constexpr double rehoverDelayMs = 250.0;
} // namespace

ValueBubble::ValueBubble (juce::Slider& sliderToFollow, juce::Component& parent)
    : slider (sliderToFollow)
{
    setAlwaysOnTop (true);
    parent.addChildComponent (this);
    slider.addListener (this);
    slider.addMouseListener (&follower, false);
}

ValueBubble::~ValueBubble()
{
    slider.removeMouseListener (&follower);
    slider.removeListener (this);
}

void ValueBubble::setDistance (int pixels)
{
    distance = std::max (0, pixels);

    if (isVisible())
        show();
}

void ValueBubble::show()
{
    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    text = slider.getTextFromValue (slider.getValue());
    const auto target = parent->getLocalArea (&slider, slider.getLocalBounds());

    // The side the look and feel asks for, unless the bubble would not fit there inside the window (a
    // control near its edge): then the other side, so no value is ever cut.
    auto placement = slider.getLookAndFeel().getSliderPopupPlacement (slider);
    int contentWidth = 0, contentHeight = 0;
    getContentSize (contentWidth, contentHeight);
    const auto needed = contentWidth + 2 * (distance + 1);

    if (placement == juce::BubbleComponent::left && target.getX() < needed)
        placement = juce::BubbleComponent::right;
    else if (placement == juce::BubbleComponent::right && parent->getWidth() - target.getRight() < needed)
        placement = juce::BubbleComponent::left;

    setAllowedPlacement (placement);

    // The arrow's tip touches the slider and the arrow is as long as the distance; the bubble's own
    // bounds reach a pixel further so the tip is never cut off.
    setPosition (target, distance + 1, distance);
    setVisible (true);
    repaint();
}

void ValueBubble::hide()
{
    stopTimer();

    if (isVisible())
    {
        setVisible (false);
        lastHidden = juce::Time::getMillisecondCounterHiRes();
    }
}

void ValueBubble::hover()
{
    if (dragging || ! slider.isEnabled())
        return;

    if (! isVisible() && juce::Time::getMillisecondCounterHiRes() - lastHidden < rehoverDelayMs)
        return;

    show();
    startTimer (hoverTimeoutMs);
}

void ValueBubble::sliderDragStarted (juce::Slider*)
{
    dragging = true;
    stopTimer();
    show();
}

void ValueBubble::sliderDragEnded (juce::Slider*)
{
    dragging = false;
    hide();
}

void ValueBubble::sliderValueChanged (juce::Slider*)
{
    if (isVisible())
        show();
}

void ValueBubble::timerCallback()
{
    hide();
}

juce::Font ValueBubble::getFont() const
{
    return slider.getLookAndFeel().getSliderPopupFont (slider);
}

void ValueBubble::getContentSize (int& width, int& height)
{
    // Room for the text with a margin either side, and a little above and below.
    const auto font = getFont();
    width = juce::GlyphArrangement::getStringWidthInt (font, text) + 18;
    height = (int) (font.getHeight() * 1.6f);
}

void ValueBubble::paintContent (juce::Graphics& g, int width, int height)
{
    g.setFont (getFont());
    g.setColour (slider.findColour (juce::TooltipWindow::textColourId, true));
    g.drawFittedText (text, juce::Rectangle<int> (width, height), juce::Justification::centred, 1);
}
} // namespace vrm::UIKit
