/*
 * Draws one glitch as filled bands on a lane, mapping positions in from..to linearly onto the
 * lane's width. paint is the entry point and decides how to draw. A beat repeat whose cycles are
 * at least minimumCycleWidth apart and whose shape is not neutral goes to paintShapedCycles.
 * Anything else is drawn as one flat band, with the repeated part and its cycle lines over it. In
 * both cases paint then adds the random-slice foot and the start line.
 */
#include "picture/GlitchLanePainter.h"
#include "engine/RepeatCycle.h"

#include <cmath>

double CycleShape::levelOf (int cycle) const noexcept
{
    return RepeatCycle::level (decay, cycle);
}

GlitchLanePainter::GlitchLanePainter (juce::Rectangle<float> laneToUse, double start, double end) noexcept
    : lane (laneToUse)
    , from (start)
    , to (end)
    , pixelsPerUnit (end > start ? (double) laneToUse.getWidth() / (end - start) : 0.0)
{
}

float GlitchLanePainter::xOf (double position) const noexcept
{
    // The result may fall outside the lane, so callers clip it themselves.
    return lane.getX() + (float) ((position - from) * pixelsPerUnit);
}

juce::Colour GlitchLanePainter::colourOf (const GlitchMark& glitch) noexcept
{
    return juce::Colour (glitch.forward ? ScopeColours::forward : ScopeColours::reverse);
}

juce::Colour GlitchLanePainter::footColourOf (const GlitchMark& glitch) noexcept
{
    return colourOf (glitch).brighter (0.8f);
}

void GlitchLanePainter::paint (juce::Graphics& g, const GlitchMark& glitch, const CycleShape& shape) const
{
    // Nothing is drawn for a glitch wholly outside the span or with no length.
    if (glitch.end <= from || glitch.start >= to || glitch.end <= glitch.start)
        return;

    const auto left = lane.getX(), right = lane.getRight();
    const auto y = lane.getY(), h = lane.getHeight();

    // A band of the lane from x a to x b, kept within the lane.
    const auto fill = [&] (float a, float b, float top, float height)
    {
        a = juce::jmax (a, left);
        b = juce::jmin (b, right);

        if (b > a && height > 0.0f)
            g.fillRect (juce::Rectangle<float> (a, top, b - a, height));
    };

    const auto x0 = xOf (glitch.start), x1 = xOf (glitch.end);
    // A repeat counts as having cycles only when a second cycle begins before the glitch ends.
    const auto hasCycles = glitch.repeat && glitch.cycle > 0.0 && glitch.start + glitch.cycle < glitch.end;
    const auto cycleWidth = (float) (glitch.cycle * pixelsPerUnit);

    if (hasCycles && cycleWidth >= minimumCycleWidth && ! shape.isNeutral())
    {
        paintShapedCycles (g, glitch, shape, x0, x1);
    }
    else
    {
        g.setColour (colourOf (glitch));
        fill (x0, x1, y, h);

        // The first cycle of a beat repeat plays its source; every later cycle is a repeat of it.
        if (hasCycles)
        {
            const auto repeatsFrom = xOf (glitch.start + glitch.cycle);
            g.setColour (juce::Colour (ScopeColours::repeat));
            fill (repeatsFrom, x1, y, h);

            if (cycleWidth >= minimumCycleWidth)
            {
                g.setColour (juce::Colour (ScopeColours::repeat).darker());

                // Steps through cycle starts in lane units, drawing a line only where one falls
                // inside the lane.
                for (auto cycle = glitch.start + glitch.cycle; cycle < glitch.end; cycle += glitch.cycle)
                    if (const auto x = xOf (cycle); x >= left && x < right)
                        g.drawVerticalLine ((int) x, y, y + h);
            }
        }
    }

    if (glitch.randomSlice)
    {
        // For example, a 60-pixel lane gives a 6-pixel foot, while a 10-pixel lane gives 2 pixels
        // rather than 1.
        const auto foot = juce::jmax (2.0f, h * randomFootShare);
        g.setColour (footColourOf (glitch));
        fill (x0, x1, y + h - foot, foot);
    }

    // Where each glitch begins, in a light line over the grid.
    if (x0 >= left && x0 < right)
    {
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.drawVerticalLine ((int) x0, y, y + h);
    }
}

void GlitchLanePainter::paintShapedCycles (juce::Graphics& g, const GlitchMark& glitch, const CycleShape& shape,
                                           float x0, float x1) const
{
    const auto left = lane.getX(), right = lane.getRight();
    const auto y = lane.getY(), h = lane.getHeight(), bottom = lane.getBottom();
    // The pitch tick is 4% of the lane's height, but never thinner than 1.5 pixels.
    const auto tick = juce::jmax (1.5f, h * 0.04f);
    // Gate is a percent, so 50 gives 0.5, and out-of-range values are clamped to 0..1.
    const auto gate = juce::jlimit (0.0, 1.0, (double) shape.gate / 100.0);

    // Only the cycles that reach into the lane.
    const auto first = juce::jmax (0, (int) std::floor ((from - glitch.start) / glitch.cycle));

    for (auto k = first;; ++k)
    {
        const auto cycleStart = glitch.start + k * glitch.cycle;

        // Stops at the glitch's end or at the lane's end, whichever comes first.
        if (cycleStart >= glitch.end || cycleStart >= to)
            break;

        const auto cycleEnd = juce::jmin (glitch.end, cycleStart + glitch.cycle);
        // The band runs from the latest of the lane's left edge, the glitch's start and the
        // cycle's start. It ends at the gated end, so a 3-unit cycle at gate 0.5 sounds for 1.5
        // units.
        const auto a = juce::jmax (left, juce::jmax (x0, xOf (cycleStart)));
        const auto sounding =
            juce::jmin (right, juce::jmin (x1, xOf (juce::jmin (cycleEnd, cycleStart + gate * glitch.cycle))));

        if (sounding > a)
        {
            // Each cycle as tall as its level, standing on the lane's floor.
            const auto height = (float) (h * shape.levelOf (k));
            // Cycle 0 is the source and keeps the glitch's direction colour.
            g.setColour (k == 0 ? colourOf (glitch) : juce::Colour (ScopeColours::repeat));
            g.fillRect (juce::Rectangle<float> (a, bottom - height, sounding - a, height));

            // Its pitch: the lane's middle for the source, a cycle four octaves up at the top.
            if (! juce::exactlyEqual (shape.pitch, 0.0f))
            {
                // A lift of 1 centres the tick one tick below the lane's top. Negative lifts put
                // it below the middle.
                const auto lift = (float) (RepeatCycle::semitones (shape.pitch, k) / RepeatCycle::maxTransposition);
                const auto centre = y + h * 0.5f - lift * (h * 0.5f - tick);
                g.setColour (juce::Colours::white.withAlpha (0.8f));
                g.fillRect (juce::Rectangle<float> (a, centre - tick * 0.5f, sounding - a, tick));
            }
        }

        // Cycle lines are drawn even where the gated band is empty.
        if (const auto x = xOf (cycleStart); k > 0 && x >= left && x < right)
        {
            g.setColour (juce::Colour (ScopeColours::repeat).darker());
            g.drawVerticalLine ((int) x, y, y + h);
        }
    }
}
