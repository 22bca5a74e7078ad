#pragma once

#include "engine/GlitchSettings.h"
#include "engine/PatternSpan.h"
#include "engine/RepeatLengths.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

/** One glitch as a decision sets it up. */
struct Glitch
{
    bool forward = true;
    int slices = 1;              // how many slice boundaries it lasts
    int startSlice = 0;          // the first slice of the region it plays (for drawing)
    double readStart = 0.0;      // where in the bar it starts reading, in samples
    int samples = 0;             // its length in samples
    bool repeat = false;         // a beat repeat
    int cycleSamples = 0;        // samples per repeat cycle: the whole glitch when it is no repeat
    bool randomPosition = false; // from a random slice, not the live position

    friend bool operator== (const Glitch&, const Glitch&) = default;
};

/** What a decision needs to know of the clock and the heads at the boundary it is taken on. */
struct DecisionPoint
{
    int slicesPerBar = 16;
    double sliceLength = 0.0;
    double samplesPerBar = 0.0;
    const std::array<int, repeatLengths.size()>* repeatSamples = nullptr;
    double livePosition = 0.0; // where the record head is about to write, within the bar
    int writePosition = 0;     // where it wrote last
};

/** The glitch decisions: what plays next, drawn from the generator in a fixed order, so a seed always
    gives the same sequence of glitches. They depend on the settings, the clock and the generator alone,
    never on the audio, so they can be run without any. */
namespace GlitchDecision
{
/** Draws the next glitch: direction, length, start position and repeat, in that order. */
Glitch startNextGlitch (juce::Random& random, const GlitchSettings& settings, const DecisionPoint& point) noexcept;

/** What plays instead of a glitch when nothing was recorded for it to play: the input, as a live glitch of
    the same length (forwards and straight from the live position), with an envelope of its own. */
Glitch playedAsInput (Glitch drawn, const DecisionPoint& point) noexcept;

/** The repeat cascade: the first repeat length whose chance passes its draw, longest first. Returns its
    index in repeatLengths, or -1 when none passes (ten draws). */
int pickRepeatLength (juce::Random& random, const GlitchSettings& settings) noexcept;

/** A generator of its own for draws that a decision adds beyond direction, length, position and repeat
    (stream 1, 2, ... for each new kind of choice): seeded from where the decision's generator stands before
    the decision draws, it never moves that generator, so every seed keeps the glitches it always gave, and
    the extra draws are the same wherever the same decision is taken (the engine, the forecast, a render). */
juce::Random sideStream (const juce::Random& decisions, int stream) noexcept;

/** A chance in percent passes a draw from [0, 1) when it is above a hundred times the draw. */
constexpr bool chancePasses (float chance, float draw) noexcept
{
    return chance > 100.0f * draw;
}

/** Brings a slice number into 0 ..< slices; reversed and guarded glitches can step below the first slice. */
constexpr int wrapSlice (int slice, int slices) noexcept
{
    slice %= slices;
    return slice < 0 ? slice + slices : slice;
}
} // namespace GlitchDecision

namespace GlitchDecision
{
/** The count at a slice boundary: true when the boundary decides the next glitch. At the first boundary
    of every span of a pattern, the generator starts again from the pattern's seed and the glitch playing
    ends there. */
inline bool countBoundary (int& slicesUntilDecision, juce::Random& random, const PatternSpan& span, std::int64_t bar,
                           int slice, std::int64_t patternSeed) noexcept
{
    if (span.startsAt (bar, slice))
    {
        random.setSeed (patternSeed);
        slicesUntilDecision = 0;
    }

    const auto remaining = slicesUntilDecision;
    slicesUntilDecision = remaining - 1;
    return remaining <= 1;
}
} // namespace GlitchDecision
