#include "engine/SliceClock.h"

#include <cmath>

namespace
{
/** Following the host's bars, a bar is cut into at most this many slices (32/4 in sixteenths). */
constexpr int maxSlicesPerBar = 128;
} // namespace

double SliceClock::request (const Transport& transport, const GlitchSettings& settings, double sampleRate) noexcept
{
    const auto bpm = transport.bpm;

    followingHost = settings.followHostBars && transport.hasMusicalPosition && transport.timeSigNumerator > 0 &&
                    transport.timeSigDenominator > 0 && std::isfinite (transport.ppqPosition) &&
                    std::isfinite (transport.ppqOfLastBarStart);

    if (followingHost)
    {
        // The host's bar: as many quarter notes as its time signature says. Slices stay sixteenths (or
        // eighth-note triplets) wherever the bar holds a whole number of them; a bar that does not (5/32,
        // say) is cut into the nearest whole number of equal slices, so they always meet the bar line.
        barQuarters = quartersPerBar (transport.timeSigNumerator, transport.timeSigDenominator);
        const auto perQuarter = settings.tripletMode ? 3.0 : 4.0;
        slices = juce::jlimit (1, maxSlicesPerBar, (int) std::round (barQuarters * perQuarter));
        return sampleRate * 60.0 / bpm * barQuarters;
    }

    barQuarters = beatsPerBar;
    slices = slicesPerBarFor (settings.tripletMode);
    return sampleRate * 60.0 / bpm * beatsPerBar;
}

void SliceClock::commit (double newBarLength, int userLength) noexcept
{
    const auto newSlice = newBarLength / slices;

    // The repeat lengths change with the slice and the user length only, which most blocks keep.
    if (! juce::exactlyEqual (newSlice, slice) || userLength != repeatLengthSamples[userRepeatLength])
        repeatLengthSamples = repeatSamplesFor (newSlice, userLength);

    barLength = newBarLength;
    slice = newSlice;
}

void SliceClock::startBlock (const Transport& transport, std::int64_t blockStartTime, bool barCommitted) noexcept
{
    if (! (barCommitted && followingHost))
    {
        // Where the block starts within the bar and within its slice: both are host time modulo a length.
        recordIndex.start (blockStartTime, barLength);
        slicePhase.start (blockStartTime, slice);
        currentBar = std::llround (((double) blockStartTime - recordIndex.value()) / barLength);
        return;
    }

    // Where the block starts within the host's bar, in samples at the current tempo.
    // (To a 1024th of a sample: quarter notes as a host counts them carry rounding that would otherwise
    // put a sample that starts a slice a hair before its line.)
    const auto samplesPerQuarter = barLength / barQuarters;
    auto offset =
        std::round ((transport.ppqPosition - transport.ppqOfLastBarStart) * samplesPerQuarter * 1024.0) / 1024.0;
    auto barStart = transport.ppqOfLastBarStart;

    // A host whose bar start lags its position (or leads it) is brought back into one bar.
    if (offset < 0.0 || offset >= barLength)
    {
        const auto bars = std::floor (offset / barLength);
        offset -= bars * barLength;
        barStart += bars * barQuarters;
    }

    blockBarStartPpq = barStart;
    currentBar = std::llround (barStart / barQuarters);
    recordIndex.startAt (juce::jlimit (0.0, std::nextafter (barLength, 0.0), offset), barLength);
    slicePhase.startAt (std::fmod (recordIndex.value(), slice), slice);
}

void SliceClock::startPlaying() noexcept
{
    lastSliceKey =
        samplesBeforeBoundary() == 0 ? std::numeric_limits<std::int64_t>::min() : sliceKey (recordIndex.value());
}

bool SliceClock::advance() noexcept
{
    const auto offset = recordIndex.value();
    recordIndex.advance();

    // A slice boundary is the first sample less than one sample past a multiple of the slice length.
    // Following the host's bars, it is the first sample of each of the host's slices.
    auto onBoundary = slicePhase.value() < 1.0;
    slicePhase.advance();

    if (recordIndex.value() < offset)
        ++currentBar;

    if (followingHost)
    {
        const auto key = sliceKey (offset);
        onBoundary = key != lastSliceKey;
        lastSliceKey = key;

        if (recordIndex.value() < offset)
            blockBarStartPpq += barQuarters; // the bar line passed within the block
    }

    return onBoundary;
}

int SliceClock::samplesBeforeBoundary() const noexcept
{
    // slicePhase stands at the current sample. A boundary is a time less than one sample past a multiple
    // of the slice length, so the next one is where the phase next drops below 1.
    const auto phase = slicePhase.value();
    return phase < 1.0 ? 0 : (int) std::ceil (slice - phase);
}

std::int64_t SliceClock::sliceKey (double offsetInBar) const noexcept
{
    // Where the slice starts, in quarter notes, counted in 1/65536ths: the same slice has the same key in
    // every block, whatever the tempo.
    const auto sliceQuarters = barQuarters / slices;
    return std::llround ((blockBarStartPpq + sliceAt (offsetInBar) * sliceQuarters) * 65536.0);
}
