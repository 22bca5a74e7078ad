#pragma once

#include "RenderOptions.h"
#include "RenderTrace.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace render
{
/** What a render did. */
struct Summary
{
    double sampleRate = 0.0;
    juce::int64 numSamples = 0;
    std::vector<double> barLengths; // the engine's bar, in samples, at each tempo the render reached
    int slicesPerBar = 16;
    std::vector<SliceBoundary> boundaries; // every slice boundary the engine took, in order
    int patternBars = 0;                   // the bars a pattern spans (0: free)
    int seed = 0;
    bool seedWasChosen = false; // no seed was given, so the renderer picked one
    juce::String programName;
    std::vector<GlitchSpan> glitches;
    double renderSeconds = 0.0; // wall-clock time of the render loop, file writing included
    double engineSeconds = 0.0; // the part of it spent inside processBlock
    juce::StringArray warnings;

    double secondsOfAudio() const { return (double) numSamples / sampleRate; }
    double speed() const { return renderSeconds > 0.0 ? secondsOfAudio() / renderSeconds : 0.0; }
};

/** Called during a render with the fraction done, 0 to 1. */
using ProgressCallback = std::function<void (double)>;

/** Renders as the options say and writes the output WAV (and the plot, if asked for). Throws Failure. */
Summary render (const Options& options, const ProgressCallback& progress = {});

} // namespace render
