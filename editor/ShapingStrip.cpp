/*
 * Builds the repeat shaping strip on FoldingStrip from ShapingLayout's rows. It then prints the
 * filter type's four position names over that switch, and follows the filter mode parameter.
 * Whenever the mode sits at its first position, the knobs marked idle while the filter is off are
 * dimmed and their tooltips say so.
 */
#include "editor/ShapingStrip.h"
#include "editor/ShapingLayout.h"
#include "state/ParameterTable.h"

#include <BinaryData.h>

ShapingStrip::ShapingStrip (juce::AudioProcessorValueTreeState& parameters, std::atomic<bool>& shownFlag)
    : FoldingStrip ("Show repeat shaping", shownFlag, ShapingLayout::height,
                    juce::ImageCache::getFromMemory (BinaryData::shaping_png, BinaryData::shaping_pngSize), parameters,
                    ShapingLayout::controls)
{
    // The names are counted: StringArray takes a bare array of texts as ending at a null one.
    if (auto* type = getControl (ParameterIDs::filterMode))
        namePositions (type->slider.get(),
                       juce::StringArray (ShapingLayout::typeNames, (int) std::size (ShapingLayout::typeNames)),
                       ShapingLayout::typeNamesY);

    // Presets, automation and the switch itself all switch the filter on and off.
    if (auto* parameter = parameters.getParameter (ParameterIDs::filterMode))
    {
        // getValue is normalised, so any position past the first reads above zero; the value
        // handed to the callback is ignored in favour of it.
        filterFollower = std::make_unique<juce::ParameterAttachment> (*parameter, [this, parameter] (float)
                                                                      { showFilterOn (parameter->getValue() > 0.0f); });
        // The attachment calls back only on later changes, so the state at opening is applied here
        // once.
        showFilterOn (parameter->getValue() > 0.0f);
    }
}

ShapingStrip::~ShapingStrip() = default;

void ShapingStrip::showFilterOn (bool on)
{
    for (const auto& [row, widget] : getControls())
        if (row.idleWhileFilterOff && widget->slider != nullptr)
        {
            auto& knob = *widget->slider;
            const juce::String tooltip (row.tooltip);
            knob.setAlpha (on ? 1.0f : offFilterAlpha);
            // The tooltip is rebuilt from the row's own text on each call, so the added sentence
            // never stacks up when the filter is switched off more than once.
            knob.setTooltip (on ? tooltip : tooltip + " The filter is off: choose Low, Band or High to hear it.");
        }
}
