/*
 * Converts between a render's samples and its bars, quarter notes and sixteenths under one meter
 * and a list of tempo changes. The constructor turns the changes, which must start at bar 0 and
 * rise, into segments. Each segment's start in samples, quarters and sixteenths is added up from
 * the segment before it. Every lookup uses a binary search to find the last segment starting at or
 * before a position, then works linearly from that segment's start. Sample lookups go by each
 * segment's rounded first sample. The other conversions go by its unrounded start.
 */
#include "TempoMap.h"

#include <algorithm>
#include <cmath>

namespace render
{
namespace
{
    /** A change that falls within this many samples above a whole sample takes effect on that sample: the
        sums that place it carry rounding, never a real fraction this small. */
    constexpr double sampleTolerance = 1.0e-6;

    /** A position within this fraction of a bar of a bar line is on it. */
    constexpr double barTolerance = 1.0e-9;
} // namespace

TempoMap::TempoMap (const std::vector<TempoChange>& changes, Meter meterToUse, double rate)
    : meter (meterToUse)
    , sampleRate (rate)
{
    jassert (! changes.empty() && changes.front().bar == 0);
    const auto quartersPerBar = meter.quartersPerBar();

    for (const auto& change : changes)
    {
        Segment segment;
        segment.firstBar = change.bar;
        segment.bpm = change.bpm;
        // Samples in one bar at this tempo: at 48000 Hz and 120 bpm with 4 quarters to the bar,
        // 48000 * 60 / 120 * 4 = 96000.
        segment.samplesPerBar = sampleRate * 60.0 / change.bpm * quartersPerBar;

        if (! segments.empty())
        {
            const auto& previous = segments.back();
            jassert (change.bar > previous.firstBar);
            const auto bars = change.bar - previous.firstBar;
            // Each start builds on the one before, so a change at bar 2 after 96000 samples per
            // bar starts at sample 192000, quarter 8 and sixteenth 32.
            segment.startSample = previous.startSample + bars * previous.samplesPerBar;
            segment.startQuarter = previous.startQuarter + bars * quartersPerBar;
            segment.startSixteenth = previous.startSixteenth + bars * quartersPerBar * 4.0;
            // A start of 192000.0000004 gives ceil (191999.9999994) = 192000, while 192000.5 gives
            // 192001; the first segment keeps firstSample 0.
            segment.firstSample = (juce::int64) std::ceil (segment.startSample - sampleTolerance);
        }

        segments.push_back (segment);
    }
}

TempoMap::TempoMap (double bpm, Meter meterToUse, double rate)
    : TempoMap ({ { 0, bpm } }, meterToUse, rate)
{
}

template <typename Value, typename StartOf>
const TempoMap::Segment& TempoMap::lastSegmentFrom (Value position, StartOf startOf) const noexcept
{
    // The search begins at the second segment, so the first one answers any position before every
    // later start, negative positions included; this needs at least one segment.
    const auto after = std::upper_bound (segments.begin() + 1, segments.end(), position,
                                         [&] (Value p, const Segment& segment) { return p < startOf (segment); });
    return *(after - 1);
}

const TempoMap::Segment& TempoMap::segmentAt (juce::int64 time) const noexcept
{
    // Goes by the rounded first sample, so a sample just before a change that falls between two
    // samples still plays at the old tempo.
    return lastSegmentFrom (time, [] (const Segment& s) { return s.firstSample; });
}

std::optional<juce::int64> TempoMap::nextChangeAfter (juce::int64 time) const noexcept
{
    // Strictly after: at a change's own first sample, the answer is the change that follows it.
    const auto next = std::upper_bound (segments.begin() + 1, segments.end(), time,
                                        [] (juce::int64 t, const Segment& s) { return t < s.firstSample; });

    if (next == segments.end())
        return {};

    return next->firstSample;
}

bool TempoMap::changesAt (juce::int64 time) const noexcept
{
    // Segment 0 also has firstSample 0, so time 0 is kept out.
    return time > 0 && segmentAt (time).firstSample == time;
}

double TempoMap::sampleAtBar (double bar) const noexcept
{
    const auto& s = lastSegmentFrom (bar, [] (const Segment& segment) { return (double) segment.firstBar; });
    return s.startSample + (bar - s.firstBar) * s.samplesPerBar;
}

double TempoMap::sampleAtQuarter (double quarters) const noexcept
{
    const auto& s = lastSegmentFrom (quarters, [] (const Segment& segment) { return segment.startQuarter; });
    // One quarter lasts 60 / bpm * sampleRate samples: 24000 at 120 bpm and 48000 Hz.
    return s.startSample + (quarters - s.startQuarter) * 60.0 / s.bpm * sampleRate;
}

double TempoMap::sampleAtSixteenth (double sixteenths) const noexcept
{
    const auto& s = lastSegmentFrom (sixteenths, [] (const Segment& segment) { return segment.startSixteenth; });
    // One sixteenth is a quarter of a quarter note: 6000 samples at 120 bpm and 48000 Hz.
    return s.startSample + (sixteenths - s.startSixteenth) * (sampleRate * 60.0 / s.bpm * 4.0 / 16);
}

TempoMap::Position TempoMap::positionAt (juce::int64 time) const noexcept
{
    const auto& s = segmentAt (time);
    const auto quartersPerBar = meter.quartersPerBar();

    // Quarter notes since the change; a change that took effect on the sample after it counts from the
    // change itself.
    const auto sinceChange = juce::jmax (0.0, ((double) time - s.startSample) * s.bpm / 60.0 / sampleRate);
    // The tolerance lets a position a rounding hair short of a bar line count as on it:
    // 7.9999999999 quarters at 4 to the bar gives floor (1.999999999975 + 1e-9) = 2.
    const auto barsSinceChange = std::floor (sinceChange / quartersPerBar + barTolerance);
    const auto lastBarStart = s.startQuarter + barsSinceChange * quartersPerBar;

    Position position;
    position.bpm = s.bpm;
    // Keeps ppq from falling below the bar line that the tolerance chose; in that case ppq becomes
    // the bar start, 8 quarters past the change, not 7.9999999999.
    position.ppq = juce::jmax (lastBarStart, s.startQuarter + sinceChange);
    position.ppqOfLastBarStart = lastBarStart;
    return position;
}

} // namespace render
