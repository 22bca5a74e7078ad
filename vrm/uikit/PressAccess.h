#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vrm::UIKit
{
/** Keyboard and screen-reader access for a control that does one thing when pressed (the dice, the
    options button, a close cross): a title, Return or Space presses it, and so does the press action of
    an accessibility client. The control forwards its keyPressed and createAccessibilityHandler here. */
class PressAccess final
{
public:
    PressAccess (juce::String title, std::function<void()> press);

    /** Gives the control its title and lets it take keyboard focus (from Tab and from a click). */
    void applyTo (juce::Component& control) const;

    bool keyPressed (const juce::KeyPress& key) const;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler (juce::Component& control) const;

    const juce::String title;
    const std::function<void()> press;

    JUCE_DECLARE_NON_COPYABLE (PressAccess)
};
} // namespace vrm::UIKit
