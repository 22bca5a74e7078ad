/*
 * Turns mouse, keyboard and screen-reader input into the engage button's on state, with a
 * hold-to-latch rule kept in a few fields. press and release set the toggle state, and each change
 * notifies listeners synchronously. timerCallback runs on each tick: it counts holdCountdown down
 * to latch the button, counts flashCountdown down for the green picture, and drops the latch when
 * the audio thread raises engageNoteReceived. releaseDisengages decides whether a release turns
 * the button off. latched makes press do nothing, so the release after it can end the latch.
 */
#include "editor/EngageButton.h"
#include "state/ParameterTable.h"

#include <BinaryData.h>

EngageButton::EngageButton (juce::AudioProcessorValueTreeState& parametersToUse, std::atomic<bool>& engageNoteFlag)
    : juce::Button ({})
    , parameters (parametersToUse)
    , engageNoteReceived (engageNoteFlag)
    , offImage (juce::ImageCache::getFromMemory (BinaryData::off500_png, BinaryData::off500_pngSize))
    , onImage (juce::ImageCache::getFromMemory (BinaryData::on500_png, BinaryData::on500_pngSize))
    , latchedImage (juce::ImageCache::getFromMemory (BinaryData::onlatched500_png, BinaryData::onlatched500_pngSize))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    if (auto* engage = parameters.getParameter (ParameterIDs::engage))
        setTitle (engage->getName (100));

    // Keyboard focus is what lets Return and Space reach keyPressed and keyStateChanged.
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);
}

EngageButton::~EngageButton()
{
    stopTimer();
}

void EngageButton::mouseDown (const juce::MouseEvent&)
{
    press();
}

void EngageButton::mouseUp (const juce::MouseEvent&)
{
    release();
}

void EngageButton::press()
{
    // While latched, a press changes nothing. releaseDisengages is already true, so the release
    // that follows turns the button off and clears the latch.
    if (latched)
        return;

    setToggleState (true, juce::sendNotificationSync);
    releaseDisengages = true;
    // timerCallback latches the button when this reaches 1. With 30, that happens on the thirtieth
    // tick after the press.
    holdCountdown = ticksToLatch;
}

void EngageButton::release()
{
    // Cancels a pending latch. From 0, timerCallback's post-decrement keeps it falling below zero
    // rather than reaching 1.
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
    // For example, at 200 pixels wide the face spans x from 55 up to, but not including, 155.
    const auto top = (int) (getHeight() * 0.275);
    return x >= left && x < left + (int) (getWidth() * 0.5) && y >= top && y < top + (int) (getHeight() * 0.5);
}

void EngageButton::paintButton (juce::Graphics& g, bool, bool)
{
    // The latched picture shows only while flashCountdown is 2 or more. With 9, that is from the
    // latch until the eighth tick after it; after that the on picture shows.
    const auto& image = ! getToggleState() ? offImage : (flashCountdown < 2 ? onImage : latchedImage);

    // With an empty clip nothing would appear, so the scaling and drawing are skipped.
    if (! image.isValid() || g.getClipBounds().isEmpty())
        return;

    // The square picture fills the button's square, whatever its number of pixels.
    const auto scale = (float) juce::jmin (getWidth(), getHeight()) / (float) image.getWidth();
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // For example, a 500-pixel picture in a 250 × 250 button scales by 0.5. The scale is taken
    // from the top-left corner, so in a non-square button the picture sits at the top and left.
    g.drawImageTransformed (image, juce::AffineTransform::scale (scale));
}

void EngageButton::timerCallback()
{
    if (flashCountdown > 0)
    {
        --flashCountdown;
        repaint();
    }

    // The post-decrement means the test sees the value from before this tick. A countdown of 1
    // therefore latches the button, then becomes 0.
    if (holdCountdown-- == 1)
    {
        latched = true;
        releaseDisengages = false;
        flashCountdown = flashTicks;
        repaint();
    }

    // exchange reads and clears the flag in one step, so a note that arrives between a read and a
    // clear is not lost. Only the latch drops; the button stays on until the next release.
    if (engageNoteReceived.exchange (false))
    {
        latched = false;
        repaint();
    }
}

void EngageButton::toggleLatched()
{
    if (getToggleState())
    {
        latched = false;
        releaseDisengages = true;
        setToggleState (false, juce::sendNotificationSync);
        return;
    }

    setToggleState (true, juce::sendNotificationSync);
    latched = true;
    releaseDisengages = true; // the next press and release let it go, as after a held click
    flashCountdown = flashTicks;
    repaint();
}

namespace
{
bool isTriggerKey (const juce::KeyPress& key)
{
    return key == juce::KeyPress::returnKey || key == juce::KeyPress::spaceKey;
}
} // namespace

bool EngageButton::keyPressed (const juce::KeyPress& key)
{
    if (! isTriggerKey (key))
        return false;

    // The key repeats while it is held; only its first press counts.
    if (! keyHeld)
    {
        keyHeld = true;
        press();
    }

    return true;
}

bool EngageButton::keyStateChanged (bool)
{
    // Both trigger keys must be up before the held press ends. Letting go of one while the other
    // is still down keeps the button pressed.
    if (keyHeld && ! juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::returnKey) &&
        ! juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::spaceKey))
    {
        keyHeld = false;
        release();
        return true;
    }

    return false;
}

std::unique_ptr<juce::AccessibilityHandler> EngageButton::createAccessibilityHandler()
{
    // Its value is the parameter's own text; its state whether it is on.
    struct StateText final : juce::AccessibilityTextValueInterface
    {
        explicit StateText (juce::RangedAudioParameter* p)
            : parameter (p)
        {
        }

        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override
        {
            // Without the engage parameter, the value reads as empty text.
            return parameter != nullptr ? parameter->getCurrentValueAsText() : juce::String();
        }
        void setValueAsString (const juce::String&) override {}

        juce::RangedAudioParameter* parameter;
    };

    struct Handler final : juce::AccessibilityHandler
    {
        explicit Handler (EngageButton& b)
            : juce::AccessibilityHandler (
                  b, juce::AccessibilityRole::toggleButton,
                  juce::AccessibilityActions()
                      .addAction (juce::AccessibilityActionType::press, [&b] { b.toggleLatched(); })
                      .addAction (juce::AccessibilityActionType::toggle, [&b] { b.toggleLatched(); }),
                  { std::make_unique<StateText> (b.parameters.getParameter (ParameterIDs::engage)) })
            , button (b)
        {
        }

        juce::AccessibleState getCurrentState() const override
        {
            // withCheckable lets a screen reader announce on or off. The checked state follows the
            // toggle state, not the latch.
            const auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
            return button.getToggleState() ? state.withChecked() : state;
        }

        EngageButton& button;
    };

    return std::make_unique<Handler> (*this);
}
