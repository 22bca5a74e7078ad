#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vrm
{
/** Blurs an image in place with Stack Blur: a horizontal pass over every row, then a vertical pass over
    every column, each replacing every channel of every pixel with the triangle-weighted average of its
    2 × radius + 1 neighbours along the pass (edge pixels repeated).

    The work per pixel does not depend on the radius: running sums are kept, and the division by the
    total weight is a multiplication followed by a shift.

    Radii below 3 act as 2 and radii above 254 as 254. Every channel of the image's pixel format is
    blurred (all four for ARGB); a null image is left alone.
*/
void applyStackBlur (juce::Image& image, int radius);

namespace StackBlur
{
    /** Smallest and largest radius the blur accepts. */
    inline constexpr int minRadius = 2;
    inline constexpr int maxRadius = 254;

    /** The fixed-point reciprocal of the total weight (radius + 1)² of one blur window:
        sum × multiplier >> shift equals sum / (radius + 1)², rounded down, for any sum of 8-bit values. */
    struct Divisor
    {
        std::uint32_t multiplier;
        int shift;
    };

    /** The multiplier and shift for a radius in 0…254. */
    Divisor divisorFor (int radius);
} // namespace StackBlur
} // namespace vrm
