#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vrm::UIKit
{
/** Which way a switch's track runs. */
enum class Orientation
{
    horizontal,
    vertical
};

/** The pictures of a switch track in one orientation and state: the start cap (left, or top when upright),
    the middle piece that is stretched, and the end cap. */
struct SwitchTrack
{
    juce::Image start, middle, end;

    /** Decodes the dark (off) or light (on) track of one orientation. */
    static SwitchTrack load (Orientation orientation, bool light);
};

//==============================================================================
/** A two-state switch: a pill-shaped track with a round metal thumb that sits at the on end (right, or
    top when upright). It toggles when the left button is released over it, and notifies its listeners
    before the release returns. */
class TwoStateSwitch : public juce::Button
{
public:
    explicit TwoStateSwitch (Orientation orientation);

    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

    /** When set, the track shows its light pictures while the switch is on. */
    bool lightWhenOn = false;

    const Orientation orientation;

private:
    SwitchTrack offTrack, onTrack;
    juce::Image thumbImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwoStateSwitch)
};

/** The horizontal two-state switch: on is right. */
class HorizontalSwitch : public TwoStateSwitch
{
public:
    HorizontalSwitch()
        : TwoStateSwitch (Orientation::horizontal)
    {
    }
};

/** The vertical two-state switch: the same turned upright, on is up. */
class VerticalSwitch : public TwoStateSwitch
{
public:
    VerticalSwitch()
        : TwoStateSwitch (Orientation::vertical)
    {
    }
};

//==============================================================================
/** A multi-position switch: a slider whose thumb slides along a switch track, the range start at the left
    (or at the bottom when upright). Dragging changes the value relative to where the drag started; a
    click never jumps it. */
class MultiPositionSwitch : public juce::Slider
{
public:
    explicit MultiPositionSwitch (Orientation orientation);

    /** Called at the start of every mouse press and release that reaches the switch. */
    std::function<void()> onMouseDown, onMouseUp;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

    /** Where the centre of the thumb's disc is drawn, in the switch's own pixels, when it shows `value`:
        a label printed beside the switch for each of its positions lines up with it. */
    juce::Point<float> getThumbCentre (double value) const;

    const Orientation orientation;

private:
    /** The top left of the thumb picture for a value, along and across the track. */
    std::pair<float, float> thumbOrigin (double value) const;

    SwitchTrack track;
    juce::Image thumbImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiPositionSwitch)
};

/** The horizontal multi-position switch, range start at the left. */
class HorizontalMultiSwitch : public MultiPositionSwitch
{
public:
    HorizontalMultiSwitch()
        : MultiPositionSwitch (Orientation::horizontal)
    {
    }
};

/** The vertical multi-position switch, range start at the bottom. */
class VerticalMultiSwitch : public MultiPositionSwitch
{
public:
    VerticalMultiSwitch()
        : MultiPositionSwitch (Orientation::vertical)
    {
    }
};
} // namespace vrm::UIKit
