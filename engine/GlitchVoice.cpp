#include "engine/GlitchVoice.h"
#include "engine/RepeatCycle.h"
#include "engine/SampleCounter.h"
#include "engine/TimeModulo.h"

#include <cmath>

namespace
{
/** The filter's cutoff glides to a new cycle's value over this long, so a sweep moves without zipper. */
constexpr double cutoffGlideSeconds = 0.01;

/** Resonance 0 % is a Butterworth response (Q 0.707); 100 % a Q of 10, ringing but stable. */
double filterQ (float resonancePercent) noexcept
{
    constexpr double lowest = 0.70710678118654752, highest = 10.0;
    return lowest * std::pow (highest / lowest, juce::jlimit (0.0, 1.0, resonancePercent / 100.0));
}

} // namespace

void GlitchVoice::prepare (double rate) noexcept
{
    sampleRate = rate;

    if (rate > 0.0 && std::isfinite (rate))
        filter.prepare (rate, cutoffGlideSeconds);
}

void GlitchVoice::start (bool live) noexcept
{
    // The filter shapes glitched sound only: a live glitch is the input itself. It starts afresh when it
    // comes in, under the glitch's fade-in.
    isLive = live;
    const auto wasFiltering = filtering;
    filtering = settings.filterMode != 0 && ! live;
    cycleIndex = 0;

    if (filtering)
    {
        updateFilterSettings();

        if (! wasFiltering)
            filter.reset();
    }

    startCycle();

    if (filtering && ! wasFiltering)
        retargetCutoff (true);
}

void GlitchVoice::followSettings() noexcept
{
    if (filtering)
    {
        updateFilterSettings();
        retargetCutoff (false);
    }
}

void GlitchVoice::startCycle() noexcept
{
    // Cycle k of a beat repeat: k times the transposition (as a tape played faster or slower, keeping the
    // cycle's length in time), (1 - decay)^k of the level, and a gate that closes part way through.
    const auto k = repeatActive ? cycleIndex : 0;
    readStep = RepeatCycle::readStep (settings.repeatPitch, k);
    cycleLevel = RepeatCycle::level (settings.repeatDecay, k);
    gateCloses = repeatActive ? RepeatCycle::gateCloses (settings.repeatGate, repeatLength) : RepeatCycle::neverCloses;

    if (filtering)
        retargetCutoff (false);
}

void GlitchVoice::retargetCutoff (bool jump) noexcept
{
    // The sweep moves the cutoff by octaves, cycle after cycle; it stays within what the filter can hold.
    const auto k = repeatActive ? cycleIndex : 0;
    const auto hertz = juce::jlimit (10.0, 0.45 * sampleRate,
                                     (double) settings.filterFrequency * std::exp2 ((double) settings.filterSweep * k));
    filter.setCutoff (hertz, jump);
}

void GlitchVoice::updateFilterSettings() noexcept
{
    using Response = GlitchFilter::Response;

    if (settings.filterMode != filterType && settings.filterMode != 0)
    {
        filterType = settings.filterMode;
        filter.setResponse (filterType == 1   ? Response::lowPass
                            : filterType == 2 ? Response::bandPass
                                              : Response::highPass);
    }

    if (! juce::exactlyEqual (settings.filterResonance, filterResonance))
    {
        filterResonance = settings.filterResonance;
        filter.setQ (filterQ (filterResonance));
    }
}

void GlitchVoice::advance (double bar) noexcept
{
    // The read head wraps at the bar's length exactly as the record head does, fraction and all.
    auto r = readPosition + (forward ? readStep : -readStep);

    if (r >= bar)
        r = std::fmod (r, bar); // just past the bar's end (or past a bar that has since become shorter)
    else if (r < 0.0)
        r += bar;

    SampleCounter::countUp (cycleElapsed);
    SampleCounter::countDown (glitchRemaining);
    SampleCounter::countDown (cycleRemaining);

    if (cycleRemaining == 0)
    {
        r = cycleStartReadPosition;
        cycleRemaining = repeatLength;
        cycleElapsed = 0;
        SampleCounter::countUp (cycleIndex);
        startCycle();
    }

    readPosition = r;
}

void GlitchVoice::advanceBy (int n) noexcept
{
    if (juce::exactlyEqual (readStep, 1.0))
        readPosition += forward ? (double) n : (double) -n;
    else
        for (int j = 0; j < n; ++j)
            readPosition += forward ? readStep : -readStep;

    cycleElapsed = (int) juce::jmin ((std::int64_t) std::numeric_limits<int>::max(), (std::int64_t) cycleElapsed + n);
    glitchRemaining =
        (int) juce::jmax ((std::int64_t) std::numeric_limits<int>::min(), (std::int64_t) glitchRemaining - n);
    cycleRemaining -= n;
}

GlitchVoice::Fades GlitchVoice::fades() const noexcept
{
    const auto out = ! settings.enableEnvelope ? 100 : (settings.envelopeIsLong ? 1000 : 500);
    return { out, out / 5 };
}

GlitchVoice::Ramp GlitchVoice::ramp() const noexcept
{
    const auto [out, in] = fades();

    if (cycleRemaining < out)
        return { cycleRemaining, out, -1 };
    if (glitchRemaining < out)
        return { glitchRemaining, out, -1 };
    if (cycleElapsed < in)
        return { cycleElapsed, in, 1 };
    return {};
}

void GlitchVoice::readFourAroundTheBarsEnd (int base, Reach reach, double* left, double* right) const noexcept
{
    // Around the bar's end the samples wrap to its start; what is not resident is silence.
    const auto indices = (int) std::ceil (reach.bar);

    for (int i = 0; i < 4; ++i)
    {
        auto index = (base - 1 + i) % indices;
        index += index < 0 ? indices : 0;
        const auto frame = index < reach.recordLength ? recording.readFrame (index) : StereoFrame{};
        left[i] = frame.left;
        right[i] = frame.right;
    }
}

StereoFrame GlitchVoice::sound (StereoFrame x, double wet, Reach reach) noexcept
{
    StereoFrame s;

    if (playInput)
    {
        s = x;
    }
    else if (isTransposed())
    {
        s = readBetween (readPosition, reach);
    }
    else
    {
        const auto r = (int) readPosition;
        s = r >= 0 && r < reach.recordLength ? recording.readFrame (r) : StereoFrame{};
    }

    const auto gain = (double) ramp().gainAfter (0);
    return filtering ? mix<true> (x, s, gain, shapeAfter (0), wet) : mix<false> (x, s, gain, shapeAfter (0), wet);
}

template <bool filtered, typename SampleType, typename Levels>
void GlitchVoice::renderSource (SampleType* left, SampleType* right, int n, double wet, Reach reach,
                                Levels&& levels) noexcept
{
    if (playInput)
    {
        renderSpan<filtered> (
            left, right, 0, n, wet, [left, right] (int j) { return StereoFrame{ (double) left[j], (double) right[j] }; },
            levels);
        return;
    }

    if (isTransposed())
    {
        // Between samples, the head moving by its step as it does sample by sample.
        auto head = readPosition;
        const auto step = forward ? readStep : -readStep;
        const auto between = [&] (int)
        {
            const auto s = readBetween (head, reach);
            head += step;
            return s;
        };

        renderSpan<filtered> (left, right, 0, n, wet, between, levels);
        return;
    }

    // Sample by sample through the recording, a chunk of it at a time: a chunk this take has not written
    // plays silence.
    const auto r = (int) readPosition;
    const auto* const __restrict recordedLeft = recording.channelData (0);
    const auto* const __restrict recordedRight = recording.channelData (1);

    for (int from = 0; from < n;)
    {
        const auto index = forward ? r + from : r - from;
        const auto to = juce::jmin (n, from + Recording::chunkRun (index, ! forward));

        if (! recording.holdsTake (index))
            renderSpan<filtered> (left, right, from, to, wet, [] (int) { return StereoFrame{}; }, levels);
        else if (forward)
            renderSpan<filtered> (
                left, right, from, to, wet,
                [=] (int j) { return StereoFrame{ recordedLeft[r + j], recordedRight[r + j] }; }, levels);
        else
            renderSpan<filtered> (
                left, right, from, to, wet,
                [=] (int j) { return StereoFrame{ recordedLeft[r - j], recordedRight[r - j] }; }, levels);

        from = to;
    }
}

template <typename SampleType>
void GlitchVoice::renderRun (SampleType* left, SampleType* right, int n, double wet, Reach reach) noexcept
{
    // Sample for sample what sound() gives, as the heads and counters would stand at each: a run keeps
    // within one ramp of the envelope and one stretch of the gate, and its read head never wraps. Where
    // neither the envelope nor the gate moves through the run, their levels at its first sample hold for all.
    const auto envelope = ramp();
    const auto untilCloses = (std::int64_t) gateCloses - cycleElapsed;
    const auto gateStill = untilCloses - (n - 1) >= juce::jmin (gateFade, gateCloses) || untilCloses <= 0;
    const auto moving = [this, envelope] (int j)
    { return std::pair{ (double) envelope.gainAfter (j), shapeAfter (j) }; };

    if (envelope.step == 0 && gateStill)
    {
        const auto still = [levels = moving (0)] (int) { return levels; };

        if (filtering)
            renderSource<true> (left, right, n, wet, reach, still);
        else
            renderSource<false> (left, right, n, wet, reach, still);
    }
    else if (filtering)
    {
        renderSource<true> (left, right, n, wet, reach, moving);
    }
    else
    {
        renderSource<false> (left, right, n, wet, reach, moving);
    }
}

template void GlitchVoice::renderRun (float*, float*, int, double, Reach) noexcept;
template void GlitchVoice::renderRun (double*, double*, int, double, Reach) noexcept;

std::int64_t GlitchVoice::limitRun (std::int64_t n, Reach reach, bool glitching, std::int64_t recordHead) const noexcept
{
    const auto transposed = isTransposed();

    // The read head neither wraps at the bar's end nor crosses its start.
    if (transposed)
        n = juce::jmin (n, (std::int64_t) std::floor ((forward ? reach.bar - readPosition : readPosition) / readStep) - 2);
    else if (forward)
        n = juce::jmin (n, (std::int64_t) std::ceil (reach.bar - readPosition) - 1);
    else
        n = juce::jmin (n, (std::int64_t) std::floor (readPosition));

    if (n <= 0)
        return 0;

    if (glitching && ! playInput && transposed)
    {
        // Every sample the interpolation reads lies in the memory, within the bar, apart from what the run
        // records.
        const auto reachOfRun = readStep * (double) n;
        const auto lowest = (std::int64_t) std::floor (forward ? readPosition : readPosition - reachOfRun) - 2;
        const auto highest = (std::int64_t) std::ceil (forward ? readPosition + reachOfRun : readPosition) + 3;
        const auto limit = juce::jmin ((std::int64_t) std::ceil (reach.bar), (std::int64_t) reach.recordLength);

        if (lowest < 1 || highest + 2 >= limit)
            return 0;

        if (recordHead >= 0 && highest >= recordHead && lowest < recordHead + n)
            return 0;
    }
    else if (glitching && ! playInput)
    {
        const auto r = (std::int64_t) readPosition;

        // A read head ahead of the record head must not meet what the run records after it reads: one by
        // one, a sample is read before a later one is written there.
        if (recordHead >= 0 && r > recordHead)
            n = juce::jmin (n, forward ? r - recordHead : (r - recordHead + 1) / 2);

        const auto first = forward ? r : r - n + 1, last = forward ? r + n - 1 : r;

        if (first < 0 || last >= reach.recordLength)
            return 0;
    }

    // The envelope and the gate keep one shape through the run.
    const auto [out, in] = fades();
    const std::int64_t cycleLeft = cycleRemaining, glitchLeft = glitchRemaining, elapsed = cycleElapsed;

    if (cycleLeft >= out)
    {
        n = juce::jmin (n, cycleLeft - out + 1);

        if (glitchLeft >= out)
        {
            n = juce::jmin (n, glitchLeft - out + 1);

            if (elapsed < in)
                n = juce::jmin (n, in - elapsed);
        }
    }

    if (gateCloses != RepeatCycle::neverCloses)
    {
        const std::int64_t untilCloses = gateCloses - elapsed;

        if (untilCloses >= gateFade)
            n = juce::jmin (n, untilCloses - gateFade + 1);
        else if (untilCloses > 0)
            n = juce::jmin (n, untilCloses);
    }

    // The read head moves by whole samples: exactly, where it stays within one power of two or has no
    // fraction. (A transposed one moves sample by sample in the run.)
    if (! transposed)
        n = juce::jmin (n, TimeModulo::exactSteps (readPosition, forward));

    return n;
}
