#include "editor/PreviewStrip.h"
#include "editor/PanelStyle.h"
#include "editor/PreviewLayout.h"
#include "state/ParameterTable.h"

#include <BinaryData.h>

PreviewStrip::PreviewStrip (const EditorConnection& connection)
    : FoldingStrip ("Show glitch preview", connection.flags.showPreview, PreviewLayout::height,
                    juce::ImageCache::getFromMemory (BinaryData::preview_png, BinaryData::preview_pngSize),
                    connection.parameters, PreviewLayout::controls)
    , preview (connection)
{
    // The span of a pattern in bars over each position of the switch's thumb, Free on the left: the
    // parameter says how many positions there are.
    const auto* row = findParameterRow (ParameterIDs::patternBars);
    auto* pattern = getControl (ParameterIDs::patternBars);

    if (row != nullptr && pattern != nullptr)
    {
        juce::StringArray spans;

        for (auto i = (int) row->minimum; i <= (int) row->maximum; ++i)
            spans.add (patternBars (i) == 0 ? juce::String ("FREE") : juce::String (patternBars (i)));

        namePositions (pattern->slider.get(), spans, PreviewLayout::positionsY);
    }

    addAndMakeVisible (preview);
}

PreviewStrip::~PreviewStrip() = default;

void PreviewStrip::resized()
{
    namespace L = PreviewLayout;
    FoldingStrip::resized();
    preview.setBounds (PanelStyle::byCorner (getScale(), L::laneX, L::laneY, L::laneWidth, L::laneHeight));
    preview.setScale (getScale());
}
