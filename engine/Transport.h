#pragma once

#include <cstdint>

/** What a host tells of its bars: nothing yet, no time signature (its bars cannot be followed), or a time
    signature (and so bars, counted from its bar lines or from the song's start). */
enum class HostBars
{
    unknown,
    none,
    given
};

/** Quarter notes in a bar of `numerator`/`denominator` time. */
constexpr double quartersPerBar (int numerator, int denominator) noexcept
{
    return numerator * 4.0 / denominator;
}

/** What the host's play head said about a block, as the engine reads it. */
struct Transport
{
    double bpm = 120.0;
    std::int64_t timeInSamples = 0;
    bool isPlaying = false;

    /** The position in quarter notes, where the host gives one (0 otherwise). A host's pre-roll may
        report a time of 0 but a negative position. */
    double ppqPosition = 0.0;

    /** The host's musical position: where its current bar started, in quarter notes, and its time
        signature. Only read when the host gives all of them and the engine follows the host's bars. */
    bool hasMusicalPosition = false;
    double ppqOfLastBarStart = 0.0;
    int timeSigNumerator = 4;
    int timeSigDenominator = 4;
};
