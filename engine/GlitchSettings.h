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

    /** Keeps random slices away from the record head and fades the recording at the bar's edges. */
    bool reverseGuard = false;

    /** Bars, slices and the bar's length come from the host's musical position (its bar lines, time
        signature and tempo) instead of four beats counted from time 0 at the current tempo. */
    bool followHostBars = false;
};
