#pragma once

#include "editor/BrakkelEditor.h"

#include <vector>

/** The printed lettering of the front plate: light label and state ink and orange title ink stand out from
    the dark brushed metal and its faint hairlines. */
inline bool isInk (juce::Colour c)
{
    return c.getBrightness() > 0.5f;
}

/** Pixels of the plate's lettering that the controls drawn over it change: each one is part of a label a
    control covers. */
inline std::vector<juce::Point<int>> coveredLettering (BrakkelEditor& editor)
{
    juce::Image plate (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    {
        juce::Graphics g (plate);
        editor.paint (g);
    }

    const auto whole = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    const auto plateHeight = juce::jmin (editor.getHeight(), (int) (368 * editor.scale));
    std::vector<juce::Point<int>> covered;

    for (int y = 0; y < plateHeight; ++y)
        for (int x = 0; x < editor.getWidth(); ++x)
        {
            const auto before = plate.getPixelAt (x, y), after = whole.getPixelAt (x, y);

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
