#include "plugin/HostPosition.h"

#include <cmath>

namespace
{
/** Below this a host's quarter notes are its exact own: taken as they are, so a host that counts exactly
    is followed to the last bit. */
constexpr double exactly = 1.0e-9;
} // namespace

const Transport& HostPosition::read (juce::AudioPlayHead* playHead, int numSamples, double sampleRate)
{
    juce::Optional<double> hostPpq, hostBarStart;

    if (const auto position =
            playHead != nullptr ? playHead->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>{})
    {
        // What the host leaves out takes the defaults, not the previous block's values.
        transport = {};

        if (const auto sig = position->getTimeSignature(); sig && sig->numerator > 0 && sig->denominator > 0)
        {
            transport.timeSigNumerator = sig->numerator;
            transport.timeSigDenominator = sig->denominator;
            transport.hasMusicalPosition = true;
        }

        if (const auto bpm = position->getBpm())
            transport.bpm = *bpm;

        if (const auto samples = position->getTimeInSamples())
            transport.timeInSamples = *samples;

        transport.isPlaying = position->getIsPlaying();
        hostPpq = position->getPpqPosition();
        hostBarStart = position->getPpqPositionOfLastBarStart();
        hostBars.store (transport.hasMusicalPosition ? HostBars::given : HostBars::none, std::memory_order_relaxed);
        mendPositionThatStandsStill (hostPpq);
    }
    else if (transport.isPlaying)
    {
        // Some hosts (LV2 ones among them) report the position only when it changes. While the transport
        // runs, a block without a position follows the previous one, as the host's own clock does.
        transport.timeInSamples += previousBlockLength;
    }

    followMusicalPosition (hostPpq, hostBarStart, numSamples, sampleRate);
    previousBlockLength = numSamples;
    return transport;
}

void HostPosition::mendPositionThatStandsStill (juce::Optional<double>& hostPpq)
{
    const auto hostTime = transport.timeInSamples;
    const auto validPpq = hostPpq.hasValue() && std::isfinite (*hostPpq);
    const auto samePpq =
        validPpq == lastHostPpq.hasValue() && (! validPpq || juce::exactlyEqual (*hostPpq, *lastHostPpq));
    const auto moving = clockRuns && transport.isPlaying && wasPlaying && previousBlockLength > 0;

    // The same time and position block after block while the host plays: the first such block is a start
    // over (a host that reported its pre-roll at time 0 starts the song there), from the second on the host's
    // clock stands still, and brakkel's runs on instead of starting the bar again in every block.
    repeatsOfHostTime = moving && hostTime == lastHostTime && samePpq ? repeatsOfHostTime + 1 : 0;
    lastHostTime = hostTime;
    lastHostPpq = validPpq ? hostPpq : juce::Optional<double>{};
    wasPlaying = transport.isPlaying;

    if (repeatsOfHostTime >= 2 && (! validPpq || *hostPpq >= 0.0))
    {
        transport.timeInSamples = expectedTime;
        hostPpq = {};
        return;
    }

    // Quarter notes that stand still while the time moves on (a host that says quarter note 0 in every
    // block) tell nothing of where the music is: the musical clock runs on.
    if (moving && validPpq && samePpq && hostTime == expectedTime && hostTime != previousBlockTime)
        hostPpq = {};
}

double HostPosition::placeTempoChange (const juce::Optional<double>& hostPpq, double quartersPerSample) const
{
    // The last block ran `previousBlockLength` samples from `previousPpq`, all counted at the old tempo. The
    // change lay somewhere in it; hosts put tempo changes on the grid (a beat, a sixteenth, a triplet), so a
    // grid line within the block is where it most likely was. The host's own position, when it gives one,
    // says which (to its rounding); without one (LV2 hosts through the wrapper), the coarsest line wins, and
    // with no line in the block the change is taken at the block's end, as the clock has it.
    const auto q0 = previousQuartersPerSample, q1 = quartersPerSample;
    const auto from = previousPpq, to = previousPpq + previousBlockLength * q0;
    const auto hostGave = hostPpq.hasValue() && std::isfinite (*hostPpq);
    const auto beat = 4.0 / juce::jmax (1, transport.timeSigDenominator);

    auto best = to;
    auto bestDistance = hostGave ? std::abs (*hostPpq - to) : 0.0;

    for (const auto grid : { beat, 0.25, 1.0 / 3.0, 1.0 / 6.0 })
    {
        const auto line = std::floor (from / grid) * grid + grid; // the first line after the block's start

        if (line > to)
            continue;

        // From the line on, the rest of the block at the new tempo.
        const auto candidate = line + (to - line) / q0 * q1;

        if (! hostGave)
            return candidate;

        if (const auto distance = std::abs (*hostPpq - candidate); distance < bestDistance)
        {
            best = candidate;
            bestDistance = distance;
        }
    }

    if (! hostGave)
        return to;

    if (hostCountsExactly >= 3)
        return *hostPpq;

    // An exact host is taken to the last bit; one a tick off is corrected to the grid line; one further off
    // than its rounding moved somewhere else altogether.
    return bestDistance < exactly || bestDistance > rounding ? *hostPpq : best;
}

void HostPosition::followMusicalPosition (const juce::Optional<double>& hostPpq,
                                          const juce::Optional<double>& hostBarStart, int numSamples, double sampleRate)
{
    const auto usable = sampleRate > 0.0 && std::isfinite (transport.bpm) && transport.bpm > 0.0;
    const auto quartersPerSample = usable ? transport.bpm / 60.0 / sampleRate : 0.0;

    // Where the clock says this block starts: on from the last block, or (after a start, a jump of the
    // host's time or a tempo it could not use) from the song's start at the current tempo.
    const auto continues = clockRuns && transport.timeInSamples == expectedTime;
    const auto own = continues ? expectedPpq : (double) transport.timeInSamples * quartersPerSample;

    auto ppq = own;
    const auto tempoChanged = ! juce::exactlyEqual (transport.bpm, previousBpm);
    const auto hostGave = hostPpq.hasValue() && std::isfinite (*hostPpq);

    if (continues && usable && tempoChanged && previousQuartersPerSample > 0.0 && previousBlockLength > 0)
    {
        // The tempo changed somewhere in the last block, which the clock could not know.
        ppq = placeTempoChange (hostPpq, quartersPerSample);
    }
    else if (hostGave)
    {
        // The host's own count where it is exact, where it moved by more than its rounding, or where the clock
        // cannot count; the clock's where the host is merely a tick off.
        const auto difference = std::abs (*hostPpq - own);
        hostCountsExactly = difference < exactly ? hostCountsExactly + 1 : 0;

        if (difference < exactly || difference > rounding || tempoChanged || ! usable)
            ppq = *hostPpq;
    }

    transport.ppqPosition = ppq;
    previousBpm = transport.bpm;
    previousPpq = ppq;
    previousBlockTime = transport.timeInSamples;
    previousQuartersPerSample = transport.isPlaying ? quartersPerSample : 0.0;
    clockRuns = usable;
    expectedTime = transport.timeInSamples + (transport.isPlaying ? numSamples : 0);
    expectedPpq = ppq + (transport.isPlaying ? numSamples * quartersPerSample : 0.0);

    if (! transport.hasMusicalPosition)
    {
        transport.ppqOfLastBarStart = 0.0;
        return;
    }

    const auto numerator = transport.timeSigNumerator, denominator = transport.timeSigDenominator;
    const auto barQuarters = quartersPerBar (numerator, denominator);

    // A host bar line fits when the position lies within its bar (give or take the host's rounding).
    const auto hostGaveLine = hostBarStart.hasValue() && std::isfinite (*hostBarStart);
    const auto hostLine = hostGaveLine ? *hostBarStart : 0.0;
    const auto hostLineFits = hostGaveLine && hostLine <= ppq + rounding && ppq - hostLine < barQuarters + rounding;

    if (! gridSet || ! continues || numerator != gridNumerator || denominator != gridDenominator)
    {
        // A new grid: at a start or a jump, bars count from the song's start, unless the host gives a bar
        // line of its own that fits (it may have changed meter earlier in the song); at a change of meter
        // during play, from the host's bar line or from where the last bar in the old meter began.
        const auto oldBar = quartersPerBar (gridNumerator, gridDenominator);
        const auto meterChanged = gridSet && continues;

        anchorFromHost = hostLineFits && ! hostBarLinesRefused;
        gridAnchor = anchorFromHost ? hostLine
                     : meterChanged ? gridAnchor + std::floor ((ppq - gridAnchor) / oldBar) * oldBar
                                    : 0.0;
        gridNumerator = numerator;
        gridDenominator = denominator;
        gridSet = true;
    }

    const auto onGrid = [&] (double candidate)
    { return std::abs (std::remainder (candidate - gridAnchor, barQuarters)) <= rounding; };

    auto line = gridAnchor + std::floor ((ppq - gridAnchor) / barQuarters) * barQuarters;

    if (hostGaveLine && hostLineFits && onGrid (hostLine))
    {
        // The host agrees with the meter: its own bar line, to the last bit.
        line = hostLine;
    }
    else if (hostBarStart.hasValue() && ! hostBarLinesRefused)
    {
        // A bar line that cannot be right (one that ignores the meter, or lies outside the bar the position
        // is in): the host's are not used again, and bars count in its meter from the song's start.
        hostBarLinesRefused = true;

        if (anchorFromHost)
        {
            anchorFromHost = false;
            gridAnchor = 0.0;
            line = std::floor (ppq / barQuarters) * barQuarters;
        }
    }

    transport.ppqOfLastBarStart = line;
}
