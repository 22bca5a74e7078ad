#pragma once

#include <juce_core/juce_core.h>

namespace render
{
/** One glitch as the renderer saw it: where it sounded in the output and what the engine chose. */
struct GlitchSpan
{
    juce::int64 start = 0, end = 0; // output samples, end exclusive
    bool forward = true;
    bool repeat = false;
    int repeatLength = 0;     // samples per cycle
    bool randomSlice = false; // it plays a random slice of the recorded bar
};

/** A slice boundary as the engine took it: its sample and the slice of the bar it starts. */
struct SliceBoundary
{
    juce::int64 time = 0;
    int slice = 0;
    juce::int64 bar = 0; // counted from the song's start, as the engine counts it
};

} // namespace render
