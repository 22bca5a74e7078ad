#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "PressAccess.h"

#include <functional>

namespace vrm::UIKit
{
/** A momentary round push button: on exactly while the mouse button is held on it. */
class PushButton : public juce::Button
{
public:
    PushButton();

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

private:
    juce::Image upImage, downImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PushButton)
};

/** A close cross drawn with two lines; it brightens under the mouse and calls onClick on release. */
class XButton : public juce::Component
{
public:
    XButton();

    std::function<void()> onClick;

    /** The cross colour normally (index 0) and while the mouse is over it (index 1). */
    juce::Colour colours[2]{ juce::Colours::white, juce::Colours::white.darker() };

    /** Line thickness in pixels; the cross keeps this far from the edges. */
    float thickness = 2.0f;

    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** Titled "Close" (an owner may give it a title of its own); Return, Space and the screen reader's press
        call onClick. */
    PressAccess access{ "Close", [this]
                        {
                            if (onClick)
                                onClick();
                        } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XButton)
};
} // namespace vrm::UIKit
