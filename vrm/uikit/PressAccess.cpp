/*
 * Keyboard and accessibility support for a single-action control. The same press function runs
 * from Return or Space in keyPressed and from a screen reader's press action in the button-role
 * handler.
 */
#include "PressAccess.h"

namespace vrm::UIKit
{
PressAccess::PressAccess (juce::String titleToUse, std::function<void()> pressAction)
    : title (std::move (titleToUse))
    , press (std::move (pressAction))
{
}

void PressAccess::applyTo (juce::Component& control) const
{
    control.setTitle (title);
    control.setWantsKeyboardFocus (true);
    control.setMouseClickGrabsKeyboardFocus (true);
}

bool PressAccess::keyPressed (const juce::KeyPress& key) const
{
    // Any other key returns false, so the control can pass it on to other handlers.
    if (key != juce::KeyPress::returnKey && key != juce::KeyPress::spaceKey)
        return false;

    press();
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> PressAccess::createAccessibilityHandler (juce::Component& control) const
{
    // The press action is the same function the keys call, so both routes act alike.
    return std::make_unique<juce::AccessibilityHandler> (
        control, juce::AccessibilityRole::button,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, press));
}
} // namespace vrm::UIKit
