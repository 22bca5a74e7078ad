#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>

/** How the shaping settings change cycle k of a beat repeat (0 is the first pass, which plays its source as
    it is): the engine plays these values and the pictures draw them. */
namespace RepeatCycle
{
/** A beat repeat's cycles are transposed by at most four octaves either way. */
inline constexpr double maxTransposition = 48.0;

/** Where the gate of a cycle that never closes stands. */
inline constexpr int neverCloses = std::numeric_limits<int>::max();

/** Semitones cycle k lies above the source: k steps of `pitch`, within four octaves. */
inline double semitones (float pitch, int cycle) noexcept
{
    return juce::jlimit (-maxTransposition, maxTransposition, (double) pitch * cycle);
}

/** How fast cycle k reads the recording, as a tape played faster or slower (keeping the cycle's length in
    time): 1 is the source's own speed. */
inline double readStep (float pitch, int cycle) noexcept
{
    const auto shift = semitones (pitch, cycle);
    return juce::exactlyEqual (shift, 0.0) ? 1.0 : std::exp2 (shift / 12.0);
}

/** Cycle k's level: each cycle loses `decay` percent of the one before's, (1 - decay)^k. */
inline double level (float decay, int cycle) noexcept
{
    return cycle == 0 || decay <= 0.0f ? 1.0 : std::pow (1.0 - decay / 100.0, cycle);
}

/** The sample of a cycle of `length` at which a gate of `gate` percent closes (neverCloses when it stays
    open). */
inline int gateCloses (float gate, int length) noexcept
{
    return gate < 100.0f ? juce::jmax (1, (int) std::round (length * (double) gate / 100.0)) : neverCloses;
}
} // namespace RepeatCycle
