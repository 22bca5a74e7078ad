#include "editor/PreviewStrip.h"
#include "editor/PanelStyle.h"
#include "editor/PreviewLayout.h"
#include "state/ParameterTable.h"
#include "vrm/uikit/FocusRing.h"

#include <BinaryData.h>

namespace
{
/** The value bubble opens this far from the switch, in panel units, as from the filter type switch. */
constexpr float bubbleDistance = 10.0f;
} // namespace

PreviewStrip::PreviewStrip (const EditorConnection& connection)
    : FoldingStrip ("Show glitch preview", connection.flags.showPreview, PreviewLayout::height,
                    juce::ImageCache::getFromMemory (BinaryData::preview_png, BinaryData::preview_pngSize))
    , pattern (std::make_unique<vrm::UIKit::ParameterWidget> (connection.parameters, ParameterIDs::patternBars,
                                                              vrm::UIKit::WidgetType::horizontalMultiSwitch))
    , preview (connection)
{
    if (auto* control = pattern->getComponent())
    {
        addAndMakeVisible (control);
        control->setExplicitFocusOrder (1);

        // The focus ring hugs the track as closely as it does the filter type switch's, clear of the
        // position names printed over it.
        vrm::UIKit::FocusRing::setShape (*control, -3.0f / PreviewLayout::patternWidth, true);
    }

    // The span of a pattern in bars over each position of the switch's thumb, Free on the left: the
    // parameter says how many positions there are.
    if (const auto* row = findParameterRow (ParameterIDs::patternBars))
    {
        juce::StringArray spans;

        for (auto i = (int) row->minimum; i <= (int) row->maximum; ++i)
            spans.add (patternBars (i) == 0 ? juce::String ("FREE") : juce::String (patternBars (i)));

        namePositions (pattern->slider.get(), spans, PreviewLayout::positionsY);
    }

    if (pattern->slider != nullptr)
        pattern->slider->setTooltip ("Loop the glitches: every span of this many bars plays the same glitches, from "
                                     "the seed. Free never repeats.");

    addAndMakeVisible (preview);
}

PreviewStrip::~PreviewStrip() = default;

std::vector<std::pair<juce::Slider*, float>> PreviewStrip::getSliders() const
{
    if (pattern->slider == nullptr)
        return {};

    return { { pattern->slider.get(), bubbleDistance } };
}

void PreviewStrip::resized()
{
    namespace L = PreviewLayout;
    placeSwitchByCentre (pattern->slider.get(), L::patternX, L::rowY, L::patternWidth, L::patternHeight);
    preview.setBounds (PanelStyle::byCorner (getScale(), L::laneX, L::laneY, L::laneWidth, L::laneHeight));
    preview.setScale (getScale());
}
