#pragma once

#include "engine/Transport.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

/** The host's play head as the engine reads it, taken once per block, with a musical clock of its own.

    Sample time is exact in every host; quarter notes and bar lines are not. Some hosts round the position
    (to 1/1920 of a quarter, several samples), some report bar lines that ignore the meter, some (LV2 ones)
    give no position in quarter notes at all, and some report only when something changes. So the position
    runs on from sample time and tempo, block after block, and the host's quarter notes are taken only
    where they disagree by more than a host's rounding: a jump, a loop, a tempo map the clock could not
    know. Bar lines are counted in the host's meter from the song's start; the host's own are taken where
    they fit the position and the meter, and never again once it has given one that does not.
*/
class HostPosition final
{
public:
    /** Asks `playHead` (which may be null) where the block of `numSamples` at `sampleRate` starts. */
    const Transport& read (juce::AudioPlayHead* playHead, int numSamples, double sampleRate);

    const Transport& current() const noexcept { return transport; }

    /** What the host says of its bars. Written by the audio thread, read by the editor. */
    const std::atomic<HostBars>& bars() const noexcept { return hostBars; }

    /** A difference in quarter notes that is a host's rounding, not a move: a few of the 1/1920 quarters
        some hosts count in. */
    static constexpr double rounding = 1.0 / 480.0;

private:
    void mendPositionThatStandsStill (juce::Optional<double>& hostPpq);
    double placeTempoChange (const juce::Optional<double>& hostPpq, double quartersPerSample) const;
    void followMusicalPosition (const juce::Optional<double>& hostPpq, const juce::Optional<double>& hostBarStart,
                                int numSamples, double sampleRate);

    Transport transport;

    // Length of the previous block: a host that only reports its position when it changes is assumed to
    // have moved on by this much in the blocks where it says nothing.
    int previousBlockLength = 0;

    // The musical clock: where the next block should start, in samples and quarter notes.
    bool clockRuns = false;
    std::int64_t expectedTime = 0;
    double expectedPpq = 0.0;
    double previousBpm = 0.0;

    // The last block: where it started, in samples and quarter notes, and its tempo (0 when stopped).
    std::int64_t previousBlockTime = 0;
    double previousPpq = 0.0;
    double previousQuartersPerSample = 0.0;

    // What the host said last, and how many blocks in a row it has said the same time while playing.
    std::int64_t lastHostTime = 0;
    juce::Optional<double> lastHostPpq;
    bool wasPlaying = false;
    int repeatsOfHostTime = 0;

    // How many blocks in a row the host's quarter notes matched the clock's to the last bits: a host that
    // counts exactly, whose word is taken as it is even where the tempo changed within a block.
    int hostCountsExactly = 0;

    // The bar grid: a bar line and the meter it counts in; and whether the host's bar lines are refused.
    bool gridSet = false;
    double gridAnchor = 0.0;
    int gridNumerator = 4, gridDenominator = 4;
    bool anchorFromHost = false;
    bool hostBarLinesRefused = false;

    std::atomic<HostBars> hostBars{ HostBars::unknown };
};
