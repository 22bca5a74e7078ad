#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vrm::UIKit
{
/** A two-state switch: a pill-shaped track with a round metal thumb that sits right when on. It toggles
    when the left button is released over it, and notifies its listeners before the release returns. */
class HorizontalSwitch : public juce::Button
{
public:
    HorizontalSwitch();

    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

    /** When set, the track shows its light pictures while the switch is on. */
    bool lightWhenOn = false;

private:
    juce::Image trackStartOffImage, trackMiddleOffImage, trackEndOffImage;
    juce::Image trackStartOnImage, trackMiddleOnImage, trackEndOnImage;
    juce::Image thumbImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalSwitch)
};

/** The vertical two-state switch: the same as HorizontalSwitch turned upright, on is up. */
class VerticalSwitch : public juce::Button
{
public:
    VerticalSwitch();

    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

    /** When set, the track shows its light pictures while the switch is on. */
    bool lightWhenOn = false;

private:
    juce::Image trackStartOffImage, trackMiddleOffImage, trackEndOffImage;
    juce::Image trackStartOnImage, trackMiddleOnImage, trackEndOnImage;
    juce::Image thumbImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalSwitch)
};

//==============================================================================
/** A multi-position switch: a slider whose thumb slides along a switch track, range start at the left.
    Dragging changes the value relative to where the drag started; a click never jumps it. */
class HorizontalMultiSwitch : public juce::Slider
{
public:
    HorizontalMultiSwitch();

    /** Called at the start of every mouse press and release that reaches the switch. */
    std::function<void()> onMouseDown, onMouseUp;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

private:
    juce::Image trackStartImage, trackMiddleImage, trackEndImage, thumbImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalMultiSwitch)
};

/** The vertical multi-position switch, range start at the bottom. */
class VerticalMultiSwitch : public juce::Slider
{
public:
    VerticalMultiSwitch();

    /** Called at the start of every mouse press and release that reaches the switch. */
    std::function<void()> onMouseDown, onMouseUp;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

private:
    juce::Image trackStartImage, trackMiddleImage, trackEndImage, thumbImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalMultiSwitch)
};
} // namespace vrm::UIKit
