#pragma once

#include "editor/BrakkelEditor.h"

#include <vector>

/** The printed lettering of the front plate: light label and state ink and orange title ink stand out from
    the dark brushed metal and its faint hairlines. */
inline bool isInk (juce::Colour c)
{
    return c.getBrightness() > 0.5f;
}

/** Pixels of the plates' lettering that the controls drawn over them change: each one is part of a label a
    control covers. The plates are the front plate and the strips that show under it. */
inline std::vector<juce::Point<int>> coveredLettering (BrakkelEditor& editor)
{
    juce::Image plates (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    std::vector<juce::Range<int>> rows{ { 0, juce::jmin (editor.getHeight(), (int) (368 * editor.scale)) } };
    {
        juce::Graphics g (plates);
        editor.paint (g);

        for (auto* strip : editor.strips)
        {
            if (! strip->isVisible())
                continue;

            const juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (strip->getPosition());
            strip->paint (g);
            rows.push_back ({ strip->getY(), strip->getBottom() });
        }
    }

    const auto whole = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    std::vector<juce::Point<int>> covered;

    for (const auto& range : rows)
        for (int y = range.getStart(); y < range.getEnd(); ++y)
            for (int x = 0; x < editor.getWidth(); ++x)
            {
                const auto before = plates.getPixelAt (x, y), after = whole.getPixelAt (x, y);

                if (! isInk (before))
                    continue;

                const auto change = std::max ({ std::abs (before.getRed() - after.getRed()),
                                                std::abs (before.getGreen() - after.getGreen()),
                                                std::abs (before.getBlue() - after.getBlue()) });
                if (change > 40)
                    covered.push_back ({ x, y });
            }

    return covered;
}
