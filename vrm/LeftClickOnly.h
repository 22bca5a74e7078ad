#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vrm
{
/** Makes any component react to the primary (left) mouse button only, for the plug-in's own components
    outside the widget toolkit. Double-clicks and the wheel pass through. */
template <typename ComponentType>
class LeftClickOnly : public ComponentType
{
public:
    using ComponentType::ComponentType;

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.mods.isLeftButtonDown())
            ComponentType::mouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (e.mods.isLeftButtonDown())
            ComponentType::mouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (e.mods.isLeftButtonDown())
            ComponentType::mouseUp (e);
    }
};
} // namespace vrm
