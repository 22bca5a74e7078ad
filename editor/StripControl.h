#pragma once

#include "vrm/uikit/Knobs.h"
#include "vrm/uikit/ParameterWidget.h"

/** Where a control sits on a strip's plate: its centre and its size, in units of the plate. */
struct StripPlace
{
    float x, y, width, height;
};

/** One control of a folding strip: a row of the strip's table, which its layout holds. The strip makes,
    dresses, places and orders its controls by their rows, and the artwork generator prints every row's
    label on the strip's plate under the control's place. */
struct StripControl
{
    /** The parameter it works. */
    const char* parameterID;

    vrm::UIKit::WidgetType type;
    StripPlace place;

    /** What the plate says it does, printed under it. */
    const char* label;

    const char* tooltip;

    /** A knob's ring of marks. */
    vrm::UIKit::MarkStyle marks = vrm::UIKit::MarkStyle::none;

    /** A knob whose pointer turns by the parameter's skew, as the ear hears, rather than by its raw value. */
    bool pointerFollowsSkew = false;

    /** One of the filter's knobs, which do nothing while the filter is off: they are dimmed then. */
    bool idleWhileFilterOff = false;
};
