#include "editor/FoldingStrip.h"
#include "editor/PanelStyle.h"
#include "vrm/uikit/FocusRing.h"
#include "vrm/uikit/Style.h"
#include "vrm/uikit/Switches.h"

namespace
{
/** The names over a switch's positions are never smaller than this, in pixels. */
constexpr float smallestNamePixels = 8.0f;

/** The strips' knobs carry 21 marks, one every twentieth of the range from end to end, as the panel's small
    knobs do. */
constexpr int knobMarks = 21;

/** Value bubbles open this far from the strips' controls, in panel units, as from the chance knobs. */
constexpr float bubbleDistance = 10.0f;
} // namespace

FoldingStrip::FoldingStrip (juce::String text, std::atomic<bool>& shownFlag, int height, juce::Image plateImage,
                            juce::AudioProcessorValueTreeState& parameters, std::span<const StripControl> table)
    : menuText (std::move (text))
    , shown (shownFlag)
    , baseHeight (height)
    , plate (std::move (plateImage))
{
    setOpaque (true);
    int focusOrder = 1;

    for (const auto& row : table)
    {
        auto widget = std::make_unique<vrm::UIKit::ParameterWidget> (parameters, row.parameterID, row.type);

        if (auto* component = widget->getComponent())
        {
            addAndMakeVisible (component);
            component->setExplicitFocusOrder (focusOrder++);

            if (auto* tooltip = dynamic_cast<juce::SettableTooltipClient*> (component))
                tooltip->setTooltip (row.tooltip);

            // The focus ring hugs the long track of a position switch as closely as it does the panel's
            // short switches (about 3 units out), clear of the names printed over its positions.
            if (dynamic_cast<vrm::UIKit::MultiPositionSwitch*> (component) != nullptr)
                vrm::UIKit::FocusRing::setShape (*component, -3.0f / row.place.width, true);
        }

        if (auto* knob = PanelStyle::knobOf (widget))
        {
            PanelStyle::styleKnob (*knob, knobMarks, row.marks);
            knob->pointerFollowsSkew = row.pointerFollowsSkew;
        }

        controls.push_back ({ row, std::move (widget) });
    }
}

FoldingStrip::~FoldingStrip() = default;

vrm::UIKit::ParameterWidget* FoldingStrip::getControl (std::string_view parameterID) const
{
    const auto found = std::find_if (controls.begin(), controls.end(),
                                     [&] (const auto& c) { return c.row.parameterID == parameterID; });
    return found != controls.end() ? found->widget.get() : nullptr;
}

std::vector<std::pair<juce::Slider*, float>> FoldingStrip::getSliders() const
{
    std::vector<std::pair<juce::Slider*, float>> sliders;

    for (const auto& [row, widget] : controls)
        if (widget->slider != nullptr)
            sliders.push_back ({ widget->slider.get(), bubbleDistance });

    return sliders;
}

void FoldingStrip::setScale (float newScale)
{
    scale = newScale;
    resized();
}

void FoldingStrip::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black); // under a picture that failed to load

    // The whole picture over the whole strip, whatever its number of pixels: with two a unit it is drawn
    // smaller than it is below double size.
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (plate, 0, 0, getWidth(), getHeight(), 0, 0, plate.getWidth(), plate.getHeight());

    g.setColour (juce::Colour (PanelStyle::stateInk));
    g.setFont (vrm::UIKit::Fonts::semiBold.withHeight (getPositionNameHeight())
                   .withExtraKerningFactor (PanelStyle::stateTextTracking));

    for (const auto& named : positionNames)
        for (int i = 0; i < named.names.size(); ++i)
            if (const auto area = getPositionNameArea (*named.control, i); ! area.isEmpty())
                g.drawText (named.names[i], area, juce::Justification::centred, false);
}

float FoldingStrip::getPositionNameHeight() const
{
    return std::max (PanelStyle::stateTextHeight * scale, smallestNamePixels);
}

juce::Rectangle<float> FoldingStrip::getPositionNameArea (const juce::Slider& control, int position) const
{
    const auto* type = dynamic_cast<const vrm::UIKit::MultiPositionSwitch*> (&control);
    const auto named = std::find_if (positionNames.begin(), positionNames.end(),
                                     [&] (const auto& n) { return n.control == &control; });

    if (type == nullptr || named == positionNames.end() || ! juce::isPositiveAndBelow (position, named->names.size()))
        return {};

    // As wide as the step between two positions, centred over the thumb's place for that position.
    const auto step = named->names.size() > 1 ? type->getThumbCentre (type->getMinimum() + type->getInterval()).x -
                                                    type->getThumbCentre (type->getMinimum()).x
                                              : (float) type->getWidth();
    const auto centre =
        type->getThumbCentre (type->getMinimum() + position * type->getInterval()).x + (float) type->getX();
    const auto height = getPositionNameHeight() * 1.4f;
    return { centre - step * 0.5f, named->y * scale - height * 0.5f, step, height };
}

void FoldingStrip::namePositions (juce::Slider* control, juce::StringArray names, float namesY)
{
    if (control != nullptr)
        positionNames.push_back ({ control, std::move (names), namesY });
}

void FoldingStrip::mouseUp (const juce::MouseEvent& e)
{
    // A click on a printed name, not the end of a drag that began there.
    if (! e.mouseWasClicked() || ! e.mods.isLeftButtonDown())
        return;

    for (const auto& named : positionNames)
        for (int i = 0; i < named.names.size(); ++i)
            if (getPositionNameArea (*named.control, i).contains (e.position))
            {
                auto& control = *named.control;
                control.setValue (control.getMinimum() + i * control.getInterval(), juce::sendNotificationSync);
                return;
            }
}

void FoldingStrip::resized()
{
    for (const auto& [row, widget] : controls)
    {
        auto* component = widget->getComponent();

        if (component == nullptr)
            continue;

        const auto& [x, y, width, height] = row.place;
        component->setBounds (PanelStyle::byCentre (scale, x, y, width, height));

        // A drag as long as a position switch's thumb's travel takes it from one end to the other, so the
        // thumb follows the pointer at every scale.
        if (auto* type = dynamic_cast<vrm::UIKit::MultiPositionSwitch*> (component))
        {
            const auto travel =
                type->getThumbCentre (type->getMaximum()).x - type->getThumbCentre (type->getMinimum()).x;
            type->setMouseDragSensitivity (juce::jmax (1, juce::roundToInt (travel)));
        }
    }
}
