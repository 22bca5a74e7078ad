#pragma once

#include "engine/Transport.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace render
{
/** A time signature: `numerator` beats of a `denominator`th note to the bar. */
struct Meter
{
    int numerator = 4, denominator = 4;

    double quartersPerBar() const noexcept { return ::quartersPerBar (numerator, denominator); }
    bool operator== (const Meter&) const = default;
};

/** From the start of bar `bar` (counted from 0 at the start of the render) on, the tempo is `bpm`. */
struct TempoChange
{
    int bar = 0;
    double bpm = 120.0;

    bool operator== (const TempoChange&) const = default;
};

/** The timeline of a render as a host would keep it: bars of one meter, counted from 0 at the render's
    start, with the tempo changing at the start of given bars.

    Between two changes the tempo is steady, so every position there follows from where its stretch of the
    timeline starts. A change rarely falls on a whole sample: it takes effect from the first sample at or
    after it, and the renderer starts a block there, so every block has one tempo. With a single tempo
    every length is worked out with the arithmetic the renderer has always used, so renders without a map
    keep their bytes.
*/
class TempoMap final
{
public:
    /** `changes` start at bar 0 and their bars rise. */
    TempoMap (const std::vector<TempoChange>& changes, Meter meter, double sampleRate);

    /** One steady tempo. */
    TempoMap (double bpm, Meter meter, double sampleRate);

    /** A stretch of the timeline at one tempo. */
    struct Segment
    {
        int firstBar = 0;
        double bpm = 120.0;
        double startSample = 0.0;  // where the change falls, in samples (not rounded)
        double startQuarter = 0.0; // where it falls in quarter notes from the render's start
        double startSixteenth = 0.0;
        double samplesPerBar = 0.0;
        juce::int64 firstSample = 0; // the first sample at the new tempo
    };

    const std::vector<Segment>& getSegments() const noexcept { return segments; }
    const Meter& getMeter() const noexcept { return meter; }
    double getSampleRate() const noexcept { return sampleRate; }
    bool isSteady() const noexcept { return segments.size() == 1; }

    /** The stretch that sample `time` plays in. */
    const Segment& segmentAt (juce::int64 time) const noexcept;

    /** The first sample of the next tempo change after `time`, or nothing. */
    std::optional<juce::int64> nextChangeAfter (juce::int64 time) const noexcept;

    /** True when `time` is the first sample of a tempo change (not the render's start). */
    bool changesAt (juce::int64 time) const noexcept;

    /** Where bar `bar` (a fraction of a bar allowed) starts, in samples. */
    double sampleAtBar (double bar) const noexcept;

    /** Where a position in quarter notes falls, in samples. */
    double sampleAtQuarter (double quarters) const noexcept;

    /** Where a position in sixteenth notes falls, in samples. */
    double sampleAtSixteenth (double sixteenths) const noexcept;

    /** What a host's play head says at sample `time`. */
    struct Position
    {
        double bpm = 120.0;
        double ppq = 0.0;               // quarter notes since the render's start
        double ppqOfLastBarStart = 0.0; // the bar line at or before it
    };

    Position positionAt (juce::int64 time) const noexcept;

private:
    /** The last segment whose start (as `startOf` measures it) is at or before `position`. */
    template <typename Value, typename StartOf>
    const Segment& lastSegmentFrom (Value position, StartOf startOf) const noexcept;

    Meter meter;
    double sampleRate;
    std::vector<Segment> segments;
};

} // namespace render
