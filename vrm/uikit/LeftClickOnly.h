#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vrm::UIKit
{
/** Makes a widget react to the primary (left) mouse button only: presses, drags, releases and
    double-clicks of any other button are dropped before they reach it (a right double-click must not
    return a knob to its default). The wheel passes through. */
template <typename WidgetType>
class LeftClickOnly : public WidgetType
{
public:
    using WidgetType::WidgetType;

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.mods.isLeftButtonDown())
            WidgetType::mouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (e.mods.isLeftButtonDown())
            WidgetType::mouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (e.mods.isLeftButtonDown())
            WidgetType::mouseUp (e);
    }

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        if (e.mods.isLeftButtonDown())
            WidgetType::mouseDoubleClick (e);
    }
};
} // namespace vrm::UIKit

namespace vrm
{
/** The same filter, for the plug-in's own components outside the widget toolkit. */
template <typename ComponentType>
using LeftClickOnly = UIKit::LeftClickOnly<ComponentType>;
} // namespace vrm
