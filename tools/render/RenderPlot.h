#pragma once

#include "RenderTrace.h"
#include "TempoMap.h"

#include "picture/GlitchLanePainter.h"

#include <juce_graphics/juce_graphics.h>

namespace render
{
/** Collects the lowest and highest sample (over both channels) of each pixel column of a plot while the
    audio streams past, so a render of any length needs only a column's worth of memory per pixel. */
class PeakColumns final
{
public:
    PeakColumns (int numColumns, juce::int64 totalSamples);

    /** Adds `numSamples` samples of two channels that start at output sample `start`. */
    void add (const float* const* channels, juce::int64 start, int numSamples);

    struct Range
    {
        float low = 0.0f, high = 0.0f;
    };

    const std::vector<Range>& get() const { return columns; }

private:
    juce::int64 columnStart (int column) const;

    std::vector<Range> columns;
    juce::int64 total;
};

/** Everything the picture of a render shows. */
struct PlotContent
{
    juce::String title;
    juce::int64 numSamples = 0;

    /** The host's timeline: its bar lines and tempo changes. */
    const TempoMap* tempoMap = nullptr;

    /** The engine's slices: every boundary it took, and how many slices its bars hold. */
    const std::vector<SliceBoundary>* boundaries = nullptr;
    int slicesPerBar = 16;
    bool followHostBars = false;

    const std::vector<PeakColumns::Range>* input = nullptr;
    const std::vector<PeakColumns::Range>* output = nullptr;
    const std::vector<GlitchSpan>* glitches = nullptr;

    /** How the repeats' cycles are shaped. */
    CycleShape shape;

    /** The bars a pattern spans (0: free): each span's start is marked. */
    int patternBars = 0;
};

/** Size of the picture and of its plotting area, in pixels. */
struct PlotLayout
{
    static constexpr int width = 1600, height = 640;
    static constexpr int left = 80, right = 20; // room for the lane names on the left
    static constexpr int plotWidth = width - left - right;
};

/** Draws the input and output waveforms over time, on the engine's slice grid and the host's bar lines,
    with each glitch's region coloured by what it played: forwards, reversed, a random slice, and the
    repeated cycles of a beat repeat; in a pattern, a line and a label where each span starts. */
juce::Image drawPlot (const PlotContent& content);

} // namespace render
