/*
 * Converts panel units to whole-pixel rectangles at the window's scale, gets a widget's component
 * or knob while tolerating a missing widget, and gives knobs the panel's shared sweep.
 */
#include "editor/PanelStyle.h"

namespace PanelStyle
{
namespace
{
    /** The knobs' ring and pointer sweep: from lower left clockwise over the top to lower right. */
    constexpr double markStart = 585.0, markEnd = 855.0;
} // namespace

juce::Rectangle<int> byCentre (float s, float cx, float cy, float w, float h)
{
    // Each product is truncated before halving, so for s = 1.5, cx = 100, w = 33 it gives 150 − 49
    // / 2 = 126 and a width of 49.
    return { (int) (cx * s) - (int) (w * s) / 2, (int) (cy * s) - (int) (h * s) / 2, (int) (w * s), (int) (h * s) };
}

juce::Rectangle<int> byCorner (float s, float x, float y, float w, float h)
{
    return { (int) (x * s), (int) (y * s), (int) (w * s), (int) (h * s) };
}

juce::Component* componentOf (const std::unique_ptr<vrm::UIKit::ParameterWidget>& widget)
{
    return widget != nullptr ? widget->getComponent() : nullptr;
}

vrm::UIKit::KnobSlider* knobOf (const std::unique_ptr<vrm::UIKit::ParameterWidget>& widget)
{
    // Null also when the widget's slider is not a KnobSlider, so callers must check.
    return widget != nullptr ? dynamic_cast<vrm::UIKit::KnobSlider*> (widget->slider.get()) : nullptr;
}

void styleKnob (vrm::UIKit::KnobSlider& knob, int numMarks, vrm::UIKit::MarkStyle markStyle)
{
    knob.markStartAngle = markStart;
    knob.markEndAngle = markEnd;
    knob.numMarks = numMarks;
    knob.markStyle = markStyle;
    // Called after all four fields are set, so the marks are redrawn from the new sweep, count and
    // style.
    knob.updateMarks();
}
} // namespace PanelStyle
