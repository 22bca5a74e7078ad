#include "editor/ShapingStrip.h"
#include "editor/PanelStyle.h"
#include "editor/ShapingLayout.h"
#include "state/ParameterTable.h"
#include "vrm/uikit/FocusRing.h"

#include <BinaryData.h>

namespace
{
using vrm::UIKit::MarkStyle;
using vrm::UIKit::WidgetType;

/** The panel's small knobs carry 21 marks, one every twentieth of the range from end to end. */
constexpr int knobMarks = 21;

/** Value bubbles open this far from the strip's controls, in panel units, as from the chance knobs. */
constexpr float bubbleDistance = 10.0f;
} // namespace

ShapingStrip::ShapingStrip (juce::AudioProcessorValueTreeState& parameters, std::atomic<bool>& shownFlag)
    : FoldingStrip ("Show repeat shaping", shownFlag, ShapingLayout::height,
                    juce::ImageCache::getFromMemory (BinaryData::shaping_png, BinaryData::shaping_pngSize))
{
    const auto make = [&] (const char* id, WidgetType type)
    {
        auto widget = std::make_unique<vrm::UIKit::ParameterWidget> (parameters, id, type);

        if (auto* component = widget->getComponent())
            addAndMakeVisible (component);

        return widget;
    };

    repeatPitch = make (ParameterIDs::repeatPitch, WidgetType::smallKnob);
    repeatDecay = make (ParameterIDs::repeatDecay, WidgetType::smallKnob);
    repeatGate = make (ParameterIDs::repeatGate, WidgetType::smallKnob);
    filterMode = make (ParameterIDs::filterMode, WidgetType::horizontalMultiSwitch);
    filterFrequency = make (ParameterIDs::filterFrequency, WidgetType::smallKnob);
    filterResonance = make (ParameterIDs::filterResonance, WidgetType::smallKnob);
    filterSweep = make (ParameterIDs::filterSweep, WidgetType::smallKnob);

    // Pitch and sweep light from their middle, zero, towards the side they move to; the gate's ring lights
    // what it cuts away, from the pointer to the end, so a gate wide open shows no lit mark. The frequency
    // knob turns as the ear hears, 1 kHz straight up.
    const std::pair<const Widget*, MarkStyle> rings[] = {
        { &repeatPitch, MarkStyle::bipolarOrange },     { &repeatDecay, MarkStyle::fillFromStart },
        { &repeatGate, MarkStyle::fillToEnd },          { &filterFrequency, MarkStyle::fillFromStart },
        { &filterResonance, MarkStyle::fillFromStart }, { &filterSweep, MarkStyle::bipolarOrange },
    };

    for (const auto& [widget, style] : rings)
        if (auto* knob = PanelStyle::knobOf (*widget))
            PanelStyle::styleKnob (*knob, knobMarks, style);

    if (auto* knob = PanelStyle::knobOf (filterFrequency))
        knob->pointerFollowsSkew = true;

    // The names are counted: StringArray takes a bare array of texts as ending at a null one.
    if (filterMode != nullptr)
        namePositions (filterMode->slider.get(),
                       juce::StringArray (ShapingLayout::typeNames, (int) std::size (ShapingLayout::typeNames)),
                       ShapingLayout::typeNamesY);

    // The focus ring hugs the long track of the type switch as closely as it does the panel's short
    // switches (about 3 units out), clear of the names printed over its positions.
    if (auto* type = filterMode->getComponent())
        vrm::UIKit::FocusRing::setShape (*type, -3.0f / ShapingLayout::typeWidth, true);

    const std::pair<const Widget*, const char*> tooltips[] = {
        { &repeatPitch, "Each cycle of a beat repeat plays this many semitones above the one before; below zero "
                        "the repeats fall." },
        { &repeatDecay, "Each cycle of a beat repeat plays this much quieter than the one before: a fading echo." },
        { &repeatGate, "How much of each cycle of a beat repeat sounds; the rest of it is silent." },
        { &filterMode, "Filter the glitched sound: off, low-pass, band-pass or high-pass." },
        { &filterFrequency, "The filter's cutoff, or the middle of its band, on the first cycle." },
        { &filterResonance, "How strongly the filter rings at its cutoff." },
        { &filterSweep, "Octaves the cutoff moves with each cycle of a beat repeat; below zero a low-pass closes "
                        "and the repeats darken." },
    };

    for (const auto& [widget, text] : tooltips)
        if (*widget != nullptr && (*widget)->slider != nullptr)
            (*widget)->slider->setTooltip (text);

    for (const auto* widget : { &filterFrequency, &filterResonance, &filterSweep })
        if (*widget != nullptr && (*widget)->slider != nullptr)
            filterTooltips.push_back ({ widget, (*widget)->slider->getTooltip() });

    // Presets, automation and the switch itself all switch the filter on and off.
    if (auto* parameter = parameters.getParameter (ParameterIDs::filterMode))
    {
        filterFollower = std::make_unique<juce::ParameterAttachment> (*parameter, [this, parameter] (float)
                                                                      { showFilterOn (parameter->getValue() > 0.0f); });
        showFilterOn (parameter->getValue() > 0.0f);
    }

    int position = 1;

    for (const auto* widget : controls())
        if (auto* component = (*widget)->getComponent())
            component->setExplicitFocusOrder (position++);
}

ShapingStrip::~ShapingStrip() = default;

void ShapingStrip::showFilterOn (bool on)
{
    for (const auto& [widget, tooltip] : filterTooltips)
    {
        auto& knob = *(*widget)->slider;
        knob.setAlpha (on ? 1.0f : offFilterAlpha);
        knob.setTooltip (on ? tooltip : tooltip + " The filter is off: choose Low, Band or High to hear it.");
    }
}

std::vector<const ShapingStrip::Widget*> ShapingStrip::controls() const
{
    return { &repeatPitch, &repeatDecay, &repeatGate, &filterMode, &filterFrequency, &filterResonance, &filterSweep };
}

std::vector<std::pair<juce::Slider*, float>> ShapingStrip::getSliders() const
{
    std::vector<std::pair<juce::Slider*, float>> sliders;

    for (const auto* widget : controls())
        if (*widget != nullptr && (*widget)->slider != nullptr)
            sliders.push_back ({ (*widget)->slider.get(), bubbleDistance });

    return sliders;
}

void ShapingStrip::resized()
{
    namespace L = ShapingLayout;
    const auto of = PanelStyle::componentOf;

    for (const auto& [widget, x] :
         { std::pair{ &repeatPitch, L::pitchX }, std::pair{ &repeatDecay, L::decayX },
           std::pair{ &repeatGate, L::gateX }, std::pair{ &filterFrequency, L::frequencyX },
           std::pair{ &filterResonance, L::resonanceX }, std::pair{ &filterSweep, L::sweepX } })
        placeByCentre (of (*widget), x, L::rowY, L::knobSize, L::knobSize);

    placeSwitchByCentre (filterMode != nullptr ? filterMode->slider.get() : nullptr, L::typeX, L::rowY, L::typeWidth,
                         L::typeHeight);
}
