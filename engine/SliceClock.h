#pragma once

#include "engine/GlitchSettings.h"
#include "engine/RepeatLengths.h"
#include "engine/TimeModulo.h"
#include "engine/Transport.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <limits>

/** The bar and its slices at the host's tempo, and where each sample of a block falls in them.

    By default a bar is four beats counted from the host's time 0, cut into 16 slices (12 in triplet
    mode). Following the host's bars, a bar is what the host's time signature says, counted from its bar
    lines, and slices stay sixteenths (or eighth-note triplets). The clock says, sample by sample, where
    the sample lies in the bar (the record head's place) and whether it starts a slice.
*/
class SliceClock final
{
public:
    /** A bar is four beats, unless the engine follows the host's bars. */
    static constexpr double beatsPerBar = 4.0;

    /** Sixteenth notes, or eighth-note triplets in triplet mode. */
    static constexpr int slicesPerBarFor (bool tripletMode) noexcept { return tripletMode ? 12 : 16; }

    /** The bar this block's transport asks for: the slices it is cut into are taken at once, and its
        length in samples is returned (it may be out of range, or not a number, for a host's odd tempo). */
    double request (const Transport& transport, const GlitchSettings& settings, double sampleRate) noexcept;

    /** Plays the requested bar from now on: its slice length and the repeat lengths that follow from it. */
    void commit (double barLength, int userLength) noexcept;

    /** Places the block's first sample in the bar and in its slice. A block whose bar could not be
        committed keeps counting time modulo the last bar. */
    void startBlock (const Transport& transport, std::int64_t blockStartTime, bool barCommitted) noexcept;

    /** At a playback start: following the host, the slice the start falls in has begun already, unless the
        start is its first sample. */
    void startPlaying() noexcept;

    /** Where the current sample lies in the bar, in samples (with the fraction a bar's length between two
        samples gives it). */
    double offsetInBar() const noexcept { return recordIndex.value(); }

    /** Moves on by one sample; returns true when the sample it leaves starts a slice. */
    bool advance() noexcept;

    /** Which bar the current sample lies in, counted from the song's start: from the host's time 0 at the
        current tempo, or in the host's meter from its bar lines. */
    std::int64_t bar() const noexcept { return currentBar; }

    /** The slice of the bar that holds a place in it. */
    int sliceAt (double offsetInBar) const noexcept { return juce::jmin (slices - 1, (int) (offsetInBar / slice)); }

    /** How many samples, from the current one, may move on at once (advanceBy): none of them starts a
        slice or ends the bar. 0 while following the host's bars. */
    std::int64_t samplesWithoutEvents() const noexcept
    {
        if (followingHost || slicePhase.value() < 1.0)
            return 0; // (the current sample starts a slice)

        return juce::jmin (recordIndex.stepsBeforeWrap(), slicePhase.stepsBeforeWrap());
    }

    /** Moves on by `steps` samples (no more than samplesWithoutEvents()), as that many advance() calls would;
        false, moving nothing, where that cannot be done exactly. */
    bool canAdvanceBy (std::int64_t steps) const noexcept
    {
        return ! followingHost && recordIndex.canAdvanceBy (steps) && slicePhase.canAdvanceBy (steps);
    }

    bool advanceBy (std::int64_t steps) noexcept
    {
        if (! canAdvanceBy (steps))
            return false;

        recordIndex.advanceBy (steps);
        slicePhase.advanceBy (steps);
        return true;
    }

    /** How many samples lie before the next slice boundary (0 when the current sample is one). */
    int samplesBeforeBoundary() const noexcept;

    double samplesPerBar() const noexcept { return barLength; }
    int slicesPerBar() const noexcept { return slices; }
    double sliceLength() const noexcept { return slice; }
    bool followsHost() const noexcept { return followingHost; }

    /** Each repeat length in samples at the current bar, in the order of repeatLengths. */
    const std::array<int, repeatLengths.size()>& repeatSamples() const noexcept { return repeatLengthSamples; }

private:
    std::int64_t sliceKey (double offsetInBar) const noexcept;

    double barLength = 100.0;
    int slices = 16;
    double slice = 100.0 / 16.0;
    std::array<int, repeatLengths.size()> repeatLengthSamples = repeatSamplesFor (slice, 0);

    // The record head's index and the slice-boundary test are both host time modulo a length, stepped
    // sample by sample.
    TimeModulo recordIndex, slicePhase;

    // Following the host's bars: where this block starts in the host's bar, the bar's length in quarter
    // notes, and the slice the last sample was in (slices are told apart by where they start, in quarter
    // notes, so a new tempo does not make a slice start twice).
    bool followingHost = false;
    double blockBarStartPpq = 0.0;
    double barQuarters = beatsPerBar;
    std::int64_t lastSliceKey = std::numeric_limits<std::int64_t>::min();
    std::int64_t currentBar = 0;
};
