#include "editor/EngageButton.h"
#include "engine/BrakkelAudioProcessor.h"

#include <BinaryData.h>

EngageButton::EngageButton (BrakkelAudioProcessor& p)
    : juce::Button ({})
    , processor (&p)
    , offImage (juce::ImageCache::getFromMemory (BinaryData::off500_png, BinaryData::off500_pngSize))
    , onImage (juce::ImageCache::getFromMemory (BinaryData::on500_png, BinaryData::on500_pngSize))
    , latchedImage (juce::ImageCache::getFromMemory (BinaryData::onlatched500_png, BinaryData::onlatched500_pngSize))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

EngageButton::~EngageButton()
{
    stopTimer();
}

void EngageButton::mouseDown (const juce::MouseEvent&)
{
    if (latched)
        return;

    setToggleState (true, juce::sendNotificationSync);
    releaseDisengages = true;
    holdCountdown = ticksToLatch;
}

void EngageButton::mouseUp (const juce::MouseEvent&)
{
    holdCountdown = 0;

    if (releaseDisengages)
    {
        setToggleState (false, juce::sendNotificationSync);
        latched = false;
    }
    else
    {
        // The release that ends the latching press leaves the button on.
        releaseDisengages = true;
    }
}

bool EngageButton::hitTest (int x, int y)
{
    // Only the round face in the middle of the picture reacts: a square half the button's size.
    const auto left = (int) (getWidth() * 0.275);
    const auto top = (int) (getHeight() * 0.275);
    return x >= left && x < left + (int) (getWidth() * 0.5) && y >= top && y < top + (int) (getHeight() * 0.5);
}

void EngageButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto& image = ! getToggleState() ? offImage : (flashCountdown < 2 ? onImage : latchedImage);

    if (! image.isValid() || g.getClipBounds().isEmpty())
        return;

    const auto scale = (float) juce::jmin (getWidth(), getHeight()) / 500.0f; // the pictures are 500 × 500
    g.drawImageTransformed (image, juce::AffineTransform::scale (scale));
}

void EngageButton::timerCallback()
{
    if (flashCountdown > 0)
    {
        --flashCountdown;
        repaint();
    }

    if (holdCountdown-- == 1)
    {
        latched = true;
        releaseDisengages = false;
        flashCountdown = flashTicks;
        repaint();
    }

    if (processor->engageNoteReceived.exchange (false))
    {
        latched = false;
        repaint();
    }
}
