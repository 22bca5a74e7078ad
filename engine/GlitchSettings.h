#pragma once

#include "engine/MixAmount.h"

/** Every setting the engine reads, as plain values: switches are on or off, whole-number settings are
    already rounded, chances are percentages.

    The values written here are a new instance's: the host parameters take their defaults from them, so
    a default is written once. */
struct GlitchSettings
{
    bool engage = true;
    bool tripletMode = false;
    bool passThru = true;
    bool preserveBuffer = false;
    int minGlitchLength = 1; // in slices
    int maxGlitchLength = 3;
    bool forceRepeat = false;
    float reverseChance = 13.0f;
    float randomChance = 50.0f;

    /** The chance that a glitch is a beat repeat at all. */
    float repeatChance = 33.3f;

    /** The chance of each repeat length, tried longest first (RepeatLengths.h lists them with their
        lengths). */
    float repeat3QuartersChance = 0.0f;
    float repeatHalfBarChance = 0.0f;
    float repeat1BeatChance = 0.0f;
    float repeatThree16thsChance = 0.0f;
    float repeat8thChance = 33.3f;
    float repeat16thChance = 42.0f;
    float repeat32ndChance = 50.0f;
    float repeat64thChance = 50.0f;
    float repeat128thChance = 50.0f;
    float repeatUserChance = 50.0f;

    int userLength = 777; // samples
    bool enableEnvelope = true;

    /** Long fades (1000 samples out, 200 in) instead of short ones (500 and 100). */
    bool envelopeIsLong = false;
    float mixAmount = MixAmount::fullyWet;
    bool deterministic = false;
    int randomSeed = 23;

    // Shaping of a beat repeat's cycles; cycle k is the k-th repetition, 0 the first pass. All of it
    // neutral by default.

    /** Semitones each cycle lies above the one before (a negative value falls), as a tape played faster
        or slower would, each cycle keeping its length in time. */
    float repeatPitch = 0.0f;

    /** Percent of its level each cycle loses against the one before: cycle k plays at (1 - decay)^k. */
    float repeatDecay = 0.0f;

    /** Percent of each cycle that sounds; the rest is silent. */
    float repeatGate = 100.0f;

    /** The filter on the glitched sound: 0 off, 1 low-pass, 2 band-pass, 3 high-pass. */
    int filterMode = 0;
    float filterFrequency = 1000.0f; // Hz
    float filterResonance = 0.0f;    // percent
    float filterSweep = 0.0f;        // octaves the cutoff moves with each cycle

    /** Pattern length: 0 free (the glitches never repeat), or 1 to 4 for spans of 1, 2, 4 or 8 bars, at
        the start of each of which the generator starts again from the seed. */
    int pattern = 0;

    /** Keeps random slices away from the record head and fades the recording at the bar's edges. */
    bool reverseGuard = false;

    /** Bars, slices and the bar's length come from the host's musical position (its bar lines, time
        signature and tempo) instead of four beats counted from time 0 at the current tempo. */
    bool followHostBars = false;
};

/** How many bars a pattern of `pattern` spans (0 when free). */
constexpr int patternBars (int pattern) noexcept
{
    return pattern <= 0 ? 0 : 1 << (pattern - 1);
}
