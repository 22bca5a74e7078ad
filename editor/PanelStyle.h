#pragma once

#include "vrm/uikit/Knobs.h"
#include "vrm/uikit/ParameterWidget.h"

#include <memory>

/** What the window's plates share: how a control is placed from panel units, how a knob is dressed, and
    the lettering of the names a switch's positions carry. */
namespace PanelStyle
{
/** The names of a switch's positions, printed on the plates and drawn by the strips: semi-bold, 13.5 units
    high, a little spaced, in a light grey. */
inline constexpr float stateTextHeight = 13.5f, stateTextTracking = 0.04f;
inline constexpr juce::uint32 stateInk = 0xffb2b2b6;

/** A control placed by its centre (cx, cy) with size w × h, all in panel units, at the window's scale:
    positions and sizes are truncated to whole pixels after scaling, and so is the half size taken off
    the centre, so that controls line up alike at every scale. */
juce::Rectangle<int> byCentre (float scale, float cx, float cy, float w, float h);

/** A control placed by its top left corner (x, y) with size w × h, in panel units, at the window's scale. */
juce::Rectangle<int> byCorner (float scale, float x, float y, float w, float h);

/** The component of a parameter widget, or null when there is no widget. */
juce::Component* componentOf (const std::unique_ptr<vrm::UIKit::ParameterWidget>& widget);

/** The knob of a parameter widget, or null when it holds none. */
vrm::UIKit::KnobSlider* knobOf (const std::unique_ptr<vrm::UIKit::ParameterWidget>& widget);

/** Gives a knob the panel's sweep (from lower left clockwise over the top to lower right, 270 degrees,
    pointer and ring alike) and a ring of `numMarks` marks drawn in `markStyle`. */
void styleKnob (vrm::UIKit::KnobSlider& knob, int numMarks, vrm::UIKit::MarkStyle markStyle);
} // namespace PanelStyle
