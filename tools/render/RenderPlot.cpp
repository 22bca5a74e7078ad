/*
 * Draws the render's picture: a title, an input lane and an output lane, the engine's glitch
 * blocks, slice, bar and pattern-start lines, bar and tempo labels, and a legend. PeakColumns
 * gathers each waveform as audio passes through, keeping one low/high range per pixel column.
 * drawPlot paints from a PlotContent in a fixed order, so the waveforms land on top of the
 * glitches and lines. Every x position is the sample's share of the render's total length, spread
 * across the plot's width.
 */
#include "RenderPlot.h"
#include "RenderSupport.h"

#include "engine/GlitchEngine.h"
#include "engine/PatternSpan.h"
#include "picture/GlitchLanePainter.h"
#include "picture/ScopeColours.h"

namespace render
{
namespace
{
    // The plug-in's scope colours, so the picture reads like the editor's display.
    const juce::Colour background (ScopeColours::background);
    const juce::Colour forwardColour (ScopeColours::forward);
    const juce::Colour reverseColour (ScopeColours::reverse);
    const juce::Colour repeatColour (ScopeColours::repeat);
    const juce::Colour gridColour (ScopeColours::grid);
    const juce::Colour waveColour (ScopeColours::waveform);

    // The lanes stack under the title with a gap between them; the axis sits below them and the
    // legend below that. This gives axisTop = 44 + 500 + 16 + 4 = 564 and legendTop = 598.
    constexpr int titleTop = 10, laneTop = 44, laneHeight = 250, laneGap = 16;
    constexpr int axisTop = laneTop + 2 * laneHeight + laneGap + 4;
    constexpr int legendTop = axisTop + 34;

    /** Grid lines closer than this many pixels are left out; the next coarser grid is drawn instead. */
    constexpr float minimumGridSpacing = 4.0f;

    // Linear in the sample: with total 48000, sample 24000 falls half the plot's width from the
    // left edge. drawPlot only calls the drawing steps that use this when the total is above zero.
    float xOf (juce::int64 sample, juce::int64 total)
    {
        return (float) PlotLayout::left + (float) ((double) sample / (double) total * PlotLayout::plotWidth);
    }

    /** The sample of the `index`th of `parts` equal parts of the bar that starts at `barStart`. */
    juce::int64 partOf (double barStart, double barLength, juce::int64 index, int parts)
    {
        // Rounds up to the first whole sample at or after the fractional position. For barStart 0,
        // barLength 1000, index 1 and 3 parts, ceil(333.33) gives 334.
        return (juce::int64) std::ceil (barStart + (double) index * (barLength / parts));
    }

    /** The engine's slices, as thin lines where they fall: where there is no room for them, only the slices
        that start its beats (triplet slices come three to two beats), or only those that start its bars. */
    void drawSlices (juce::Graphics& g, const PlotContent& content, juce::Rectangle<int> lane)
    {
        if (content.boundaries == nullptr || content.boundaries->empty())
            return;

        const auto& boundaries = *content.boundaries;
        // A bar's length in quarters comes from the meter when the effect follows host bars, and
        // from the engine's fixed SliceClock::beatsPerBar otherwise. For example, 16 slices over 4
        // quarters give 4 slices per beat, and 12 give 3 for triplets; the floor of 1 keeps the
        // step from being zero.
        const auto barQuarters =
            content.followHostBars ? content.tempoMap->getMeter().quartersPerBar() : SliceClock::beatsPerBar;
        const auto slicesPerBeat = juce::jmax (1, (int) std::round (content.slicesPerBar / barQuarters));
        const auto pixelsPerSample = (double) PlotLayout::plotWidth / (double) content.numSamples;

        g.setColour (gridColour);

        for (size_t k = 0; k < boundaries.size(); ++k)
        {
            // The slice's width here: to the next boundary (from the previous one for the last).
            const auto next = k + 1 < boundaries.size() ? k + 1 : k;
            // The last boundary has no next one, so its width is measured from the one before it.
            // A lone boundary gets zero width and step 1.
            const auto previous = next == k && k > 0 ? k - 1 : k;
            const auto samples = (double) (boundaries[next].time - boundaries[previous].time);
            const auto pixelsPerSlice = (float) (samples * pixelsPerSample);
            // Every slice is drawn when slices are at least 4 px wide. Otherwise every
            // slicesPerBeat-th slice is drawn if a beat is that wide, and otherwise one per bar:
            // at 2 px per slice and 4 slices per beat, a beat is 8 px, so the step is 4.
            const auto step = pixelsPerSlice >= minimumGridSpacing || samples <= 0.0         ? 1
                              : pixelsPerSlice * (float) slicesPerBeat >= minimumGridSpacing ? slicesPerBeat
                                                                                             : content.slicesPerBar;

            if (boundaries[k].slice % step == 0)
                g.drawVerticalLine ((int) xOf (boundaries[k].time, content.numSamples), (float) lane.getY(),
                                    (float) lane.getBottom());
        }
    }

    /** The host's bar lines, brighter. */
    void drawBarLines (juce::Graphics& g, const PlotContent& content, juce::Rectangle<int> lane)
    {
        const auto& segments = content.tempoMap->getSegments();
        g.setColour (gridColour.brighter());

        // Each tempo segment draws bars from its own start at its own bar length, up to the next
        // segment's first sample or the render's end. Segments that start after the end are never
        // reached.
        for (size_t k = 0; k < segments.size() && segments[k].firstSample < content.numSamples; ++k)
        {
            const auto to = k + 1 < segments.size() ? juce::jmin (segments[k + 1].firstSample, content.numSamples)
                                                    : content.numSamples;

            // A bar line is the first of its bar's slices (the same sum as the slices', so they meet).
            for (juce::int64 bar = 0;; ++bar)
            {
                const auto sample = partOf (segments[k].startSample, segments[k].samplesPerBar,
                                            bar * content.slicesPerBar, content.slicesPerBar);

                // The first line at or past `to` ends the segment, so no segment draws over the
                // next one.
                if (sample >= to)
                    break;

                g.drawVerticalLine ((int) xOf (sample, content.numSamples), (float) lane.getY(),
                                    (float) lane.getBottom());
            }
        }
    }

    void drawWave (juce::Graphics& g, const std::vector<PeakColumns::Range>& columns, juce::Rectangle<int> lane)
    {
        const auto centre = (float) lane.getCentreY();
        const auto halfHeight = (float) lane.getHeight() * 0.5f;
        g.setColour (waveColour);

        for (size_t column = 0; column < columns.size(); ++column)
        {
            const auto x = PlotLayout::left + (int) column;
            // Screen y grows downwards, so the high value is subtracted to reach the top. Values
            // are clamped to ±1 so loud peaks stay inside the lane.
            const auto top = centre - juce::jlimit (-1.0f, 1.0f, columns[column].high) * halfHeight;
            const auto bottom = centre - juce::jlimit (-1.0f, 1.0f, columns[column].low) * halfHeight;
            // Always at least 1 px tall, so silent columns still show a line.
            g.drawVerticalLine (x, top, juce::jmax (bottom, top + 1.0f));
        }
    }

    void drawGlitches (juce::Graphics& g, const PlotContent& content, juce::Rectangle<int> lane)
    {
        // The painter spans the whole render, from 0 to numSamples, and each glitch is passed with
        // its start, end, repeat length and flags.
        const GlitchLanePainter painter (lane.toFloat(), 0.0, (double) content.numSamples);

        for (const auto& glitch : *content.glitches)
            painter.paint (g,
                           { (double) glitch.start, (double) glitch.end, (double) glitch.repeatLength, glitch.forward,
                             glitch.repeat, glitch.randomSlice },
                           content.shape);
    }

    /** A line across both lanes where each span of a pattern starts, the generator starting again from the
        seed, labelled "pattern" above the lanes where there is room. */
    void drawPatternStarts (juce::Graphics& g, const PlotContent& content, int top, int bottom)
    {
        // With no pattern length nothing is drawn; drawLegend also leaves out the "pattern starts
        // again" entry.
        if (content.patternBars <= 0 || content.boundaries == nullptr)
            return;

        constexpr int labelWidth = 56;
        // Starting a full image width to the left makes sure the first line and label are always
        // drawn.
        auto lastLine = -PlotLayout::width, freeFrom = -PlotLayout::width;
        g.setFont (juce::FontOptions (12.0f));

        for (const auto& boundary : *content.boundaries)
        {
            if (! PatternSpan::ofBars (content.patternBars, 1).startsAt (boundary.bar, boundary.slice))
                continue;

            const auto x = (int) xOf (boundary.time, content.numSamples);

            // A start closer than 4 px to the last drawn line is skipped. A label is drawn only
            // once the last one's 56 px have passed.
            if (x - lastLine < (int) minimumGridSpacing)
                continue;

            g.setColour (juce::Colour (ScopeColours::patternStart));
            g.fillRect (x, top, 2, bottom - top);
            lastLine = x;

            if (x >= freeFrom)
            {
                g.drawText ("pattern", x + 4, top - 14, labelWidth, 13, juce::Justification::centredLeft);
                freeFrom = x + labelWidth;
            }
        }
    }

    /** Bar numbers, from 1 as a host counts them, and the tempo wherever it changes. */
    void drawAxis (juce::Graphics& g, const PlotContent& content)
    {
        g.setColour (waveColour);
        g.setFont (juce::FontOptions (13.0f));

        const auto& map = *content.tempoMap;
        // Finds the narrowest bar, in pixels, among segments that begin inside the render. Labels
        // then go every labelEvery bars so they stay at least 40 px apart: 15 px bars give
        // ceil(40/15) = 3, which labels bars 1, 4, 7 and so on. The 0.001 floor avoids dividing by
        // zero.
        auto pixelsPerBar = std::numeric_limits<float>::max();

        for (const auto& segment : map.getSegments())
            if (segment.firstSample < content.numSamples)
                pixelsPerBar = juce::jmin (pixelsPerBar, (float) (segment.samplesPerBar / (double) content.numSamples *
                                                                  PlotLayout::plotWidth));

        const auto labelEvery = juce::jmax (1, (int) std::ceil (40.0f / juce::jmax (pixelsPerBar, 0.001f)));

        for (int bar = 0;; bar += labelEvery)
        {
            // Rounded up, the same way partOf places bar lines, so each label starts at its line.
            const auto sample = (juce::int64) std::ceil (map.sampleAtBar (bar));

            if (sample >= content.numSamples)
                break;

            const auto x = (int) xOf (sample, content.numSamples);
            g.drawText (juce::String (bar + 1), x + 2, axisTop, 40, 16, juce::Justification::centredLeft);
        }

        g.drawText ("bar", 0, axisTop, PlotLayout::left - 10, 16, juce::Justification::centredRight);

        // A steady tempo gets no tempo row at all.
        if (map.isSteady())
            return;

        // Changes too close to the last one labelled go without a label of their own.
        constexpr int labelWidth = 72;
        auto freeFrom = std::numeric_limits<int>::min();

        for (const auto& segment : map.getSegments())
        {
            if (segment.firstSample >= content.numSamples)
                break;

            const auto x = (int) xOf (segment.firstSample, content.numSamples);

            if (x < freeFrom)
                continue;

            g.drawText (plain (segment.bpm) + " BPM", x + 2, axisTop + 15, labelWidth, 16,
                        juce::Justification::centredLeft);
            freeFrom = x + labelWidth;
        }

        g.drawText ("tempo", 0, axisTop + 15, PlotLayout::left - 10, 16, juce::Justification::centredRight);
    }

    void drawLegend (juce::Graphics& g, const PlotContent& content)
    {
        const std::pair<juce::Colour, const char*> entries[] = {
            { forwardColour, "forwards" },
            { reverseColour, "reversed" },
            { repeatColour, "beat repeat (cycles after the first)" },
            { GlitchLanePainter::footColourOf ({}), "random slice (light foot)" },
            { juce::Colour (ScopeColours::patternStart), "pattern starts again" },
        };

        const juce::Font font (juce::FontOptions (14.0f));
        g.setFont (font);
        auto x = PlotLayout::left;

        for (const auto& [colour, text] : entries)
        {
            if (colour == juce::Colour (ScopeColours::patternStart) && content.patternBars <= 0)
                continue;

            g.setColour (colour);
            g.fillRect (x, legendTop + 2, 14, 14);
            g.setColour (waveColour);
            const auto textWidth = juce::GlyphArrangement::getStringWidthInt (font, text) + 4;
            g.drawText (text, x + 20, legendTop, textWidth, 18, juce::Justification::centredLeft);
            x += 20 + textWidth + 30;
        }
    }
} // namespace

// At least one column and a total of at least 1, so the divisions in columnStart and add never
// divide by zero.
PeakColumns::PeakColumns (int numColumns, juce::int64 totalSamples)
    : columns ((size_t) juce::jmax (1, numColumns))
    , total (juce::jmax ((juce::int64) 1, totalSamples))
{
}

juce::int64 PeakColumns::columnStart (int column) const
{
    // Column c covers [c·total/n, (c+1)·total/n): with total 1000 and 3 columns, the starts are 0,
    // 333, 666 and the end is 1000.
    return (juce::int64) column * total / (juce::int64) columns.size();
}

// Takes one block of two channels starting at sample `start`. It begins at the column holding
// `start` and works through each column the block overlaps.
void PeakColumns::add (const float* const* channels, juce::int64 start, int numSamples)
{
    const auto end = start + numSamples;
    auto column = (int) (start * (juce::int64) columns.size() / total);

    for (auto position = start; position < end && column < (int) columns.size(); ++column)
    {
        const auto columnEnd = juce::jmin (end, columnStart (column + 1));

        // When there are more columns than samples, some columns hold no samples; they are passed
        // over without moving position.
        if (columnEnd <= position)
            continue;

        const auto offset = (int) (position - start);
        const auto count = (int) (columnEnd - position);
        // A column's first sample resets its range on channel 0. Channel 1 and any later blocks
        // only widen it, so a column split across blocks still gets one range.
        const auto firstInColumn = position == columnStart (column);
        auto& range = columns[(size_t) column];

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto found = juce::FloatVectorOperations::findMinAndMax (channels[channel] + offset, count);

            if (firstInColumn && channel == 0)
                range = { found.getStart(), found.getEnd() };
            else
                range = { juce::jmin (range.low, found.getStart()), juce::jmax (range.high, found.getEnd()) };
        }

        position = columnEnd;
    }
}

juce::Image drawPlot (const PlotContent& content)
{
    // The image starts cleared, then filled with the scope background.
    juce::Image image (juce::Image::RGB, PlotLayout::width, PlotLayout::height, true);
    juce::Graphics g (image);
    g.fillAll (background);

    g.setColour (waveColour);
    g.setFont (juce::FontOptions (16.0f));
    g.drawText (content.title, PlotLayout::left, titleTop, PlotLayout::plotWidth, 22, juce::Justification::centredLeft);

    const juce::Rectangle<int> inputLane (PlotLayout::left, laneTop, PlotLayout::plotWidth, laneHeight);
    const auto outputLane = inputLane.translated (0, laneHeight + laneGap);

    // The glitches, grid and axis need a tempo map and a non-zero length. The waveforms and labels
    // below are drawn either way.
    if (content.numSamples > 0 && content.tempoMap != nullptr)
    {
        if (content.glitches != nullptr)
            drawGlitches (g, content, outputLane);

        for (const auto& lane : { inputLane, outputLane })
        {
            drawSlices (g, content, lane);
            drawBarLines (g, content, lane);
        }

        drawPatternStarts (g, content, inputLane.getY(), outputLane.getBottom());

        drawAxis (g, content);
    }

    if (content.input != nullptr)
        drawWave (g, *content.input, inputLane);

    if (content.output != nullptr)
        drawWave (g, *content.output, outputLane);

    g.setColour (waveColour);
    g.setFont (juce::FontOptions (15.0f));
    g.drawText ("input", 0, inputLane.getY(), PlotLayout::left - 10, laneHeight, juce::Justification::centredRight);
    g.drawText ("output", 0, outputLane.getY(), PlotLayout::left - 10, laneHeight, juce::Justification::centredRight);
    drawLegend (g, content);

    return image;
}

} // namespace render
