/*
 * A momentary push button drawn from two embedded pictures, and a close cross drawn with lines.
 * The push button sets its toggle state on at mouse-down and off at mouse-up, notifying listeners
 * each time, and paints the picture that matches that state; only a circle inside it takes clicks.
 * The cross repaints on hover, calls onClick on a left release, and hands keys and accessibility
 * to its PressAccess member.
 */
#include "Buttons.h"

#include "Images.h"

#include <UIKitImages.h>

namespace vrm::UIKit
{
PushButton::PushButton()
    : juce::Button ({})
    , upImage (loadImage (Images::pushButtonUp, Images::pushButtonUpSize))
    , downImage (loadImage (Images::pushButtonDown, Images::pushButtonDownSize))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void PushButton::mouseDown (const juce::MouseEvent&)
{
    setToggleState (true, juce::sendNotification);
}

void PushButton::mouseUp (const juce::MouseEvent&)
{
    setToggleState (false, juce::sendNotification);
}

bool PushButton::hitTest (int x, int y)
{
    // The cap fills the middle two thirds of the square artwork: a radius of a third of its size.
    const auto s = std::min (getWidth(), getHeight());
    const auto r = s / 2;
    // For example, a 90-pixel button has r = 45 and accepts points closer than 30 pixels to (45,
    // 45).
    return (double) (s / 3) > std::sqrt ((double) ((x - r) * (x - r) + (y - r) * (y - r)));
}

void PushButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto& image = getToggleState() ? downImage : upImage;

    // The square picture fills the button's square, whatever its number of pixels.
    if (image.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // The image is scaled by the button's side over the picture's width: 256-pixel artwork on
        // a 64-pixel button is drawn at 0.25.
        g.drawImageTransformed (image, juce::AffineTransform::scale ((float) std::min (getWidth(), getHeight()) /
                                                                     (float) image.getWidth()));
    }
}

//==============================================================================
XButton::XButton()
{
    setRepaintsOnMouseActivity (true);
    access.applyTo (*this);
}

void XButton::mouseUp (const juce::MouseEvent& e)
{
    // The modifiers of a mouse-up still name the button being released, so only a left release
    // clicks.
    if (e.mods.isLeftButtonDown() && onClick)
        onClick();
}

bool XButton::keyPressed (const juce::KeyPress& key)
{
    return access.keyPressed (key);
}

std::unique_ptr<juce::AccessibilityHandler> XButton::createAccessibilityHandler()
{
    return access.createAccessibilityHandler (*this);
}

void XButton::paint (juce::Graphics& g)
{
    g.setColour (colours[isMouseOver() ? 1 : 0]);

    const auto t = thickness;
    // The ends keep a margin of t. In a 20-wide box with t = 2, the lines run from 2 to 18; below
    // 2t in size, both ends stay at t.
    const auto a = t + std::max ((float) getWidth() - 2.0f * t, 0.0f);
    const auto b = t + std::max ((float) getHeight() - 2.0f * t, 0.0f);
    g.drawLine (t, t, a, b, t);
    g.drawLine (a, t, t, b, t);
}
} // namespace vrm::UIKit
