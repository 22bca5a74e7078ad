#include "engine/GlitchEngine.h"
#include "engine/SampleCounter.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>

namespace
{
/** The engage level moves by this much per sample, so a full fade in or out takes 99 samples. */
constexpr float engageStep = 0.010203f;

/** The recording fades in and out over this many samples at the bar's edges while the reverse guard is on,
    so a backwards glitch never starts on a cut. */
constexpr int barEdgeFade = 1000;

/** Bars shorter than this (tens of thousands of beats per minute) are not music; the engine holds off
    rather than cutting slices of a sample or two. Keeps a 1/128 repeat at least one sample long. */
constexpr double shortestBar = 256.0;

/** Rates above this are not audio (interfaces stop at 768 kHz). */
constexpr double highestSampleRate = 1.0e6;

/** The recording always keeps this much resident, so tempos down to 60 BPM never wait for memory. */
constexpr double minimumResidentSeconds = 4.0;

} // namespace

GlitchEngine::GlitchEngine() = default;

void GlitchEngine::prepare (double sampleRate)
{
    prepareRecording (sampleRate);
    warmUp();
}

void GlitchEngine::warmUp()
{
    // A bar of busy glitching on a small engine of its own, in both sample types: the first real block
    // after preparing then finds the engine's code in memory instead of faulting it in on the audio thread.
    GlitchEngine scratch;
    scratch.prepareRecording (8000.0);
    Settings busy;
    busy.randomChance = busy.repeatChance = busy.reverseChance = 50.0f;
    setEveryRepeatLengthChance (busy, 30.0f);
    busy.minGlitchLength = busy.maxGlitchLength = 1;
    busy.reverseGuard = true;

    std::array<float, 256> floats{};
    std::array<double, 256> doubles{};

    for (std::int64_t time = 0; time < 32000; time += 256)
    {
        scratch.beginBlock ({ 120.0, time, true }, busy, 256);

        if ((time / 256) % 2 == 0)
            scratch.process (floats.data(), floats.data(), 0, 256);
        else
            scratch.process (doubles.data(), doubles.data(), 0, 256);
    }
}

void GlitchEngine::prepareRecording (double sampleRate)
{
    currentSampleRate = sampleRate;

    // One minute of audio: a bar fits while the tempo is at least 4 beats per minute. A rate beyond any
    // audio interface's is not audio: there is no recording then, and the effect passes its input through.
    const auto usable = std::isfinite (sampleRate) && sampleRate > 0.0 && sampleRate <= highestSampleRate;
    const auto n = usable ? (int) (sampleRate * 60.0) : 0;
    const auto allocated = usable && recordBuffer.allocate (n, (int) std::ceil (minimumResidentSeconds * sampleRate));

    if (! usable)
        recordBuffer.allocate (0, 0);

    published.recordingUnavailable.store (! allocated, std::memory_order_relaxed);

    resyncPending = true;
    playing = false;
    published.playing.store (false, std::memory_order_relaxed);
}

int GlitchEngine::residentTarget (double barLength) const noexcept
{
    // A bar and a half of the host's tempo, and never less than four seconds: ordinary tempo changes
    // (down to 60 BPM, or to two thirds of the tempo) find their memory already there.
    const auto wanted = juce::jmax (minimumResidentSeconds * currentSampleRate, 1.5 * barLength);
    return (int) juce::jlimit (0.0, (double) recordBuffer.size(), std::ceil (wanted));
}

void GlitchEngine::keepRecordingResident()
{
    const auto bar = published.requestedSamplesPerBar.load (std::memory_order_relaxed);

    if (std::isfinite (bar) && bar > 0.0)
        recordBuffer.makeResident (residentTarget (bar));
}

bool GlitchEngine::updateClock (const Transport& transport) noexcept
{
    const auto barLength = clock.request (transport, current, currentSampleRate);

    published.slicesPerBar.store (clock.slicesPerBar(), std::memory_order_relaxed);
    published.requestedSamplesPerBar.store (barLength, std::memory_order_relaxed);

    // A tempo of zero, below 4 beats per minute (a bar longer than the recording), negative or not a
    // number leaves the clock where it was; the block then runs as if the transport were stopped.
    if (! (barLength >= shortestBar && barLength <= (double) recordBuffer.size()))
        return false;

    // A tempo so slow that the bar reaches memory that is not resident yet: offline the engine makes it
    // resident at once; live it holds off as if stopped, for the few blocks until the message thread has
    // made it resident (keepRecordingResident), and then starts afresh at the new tempo.
    if (barLength > (double) recordBuffer.residentSize())
    {
        if (! offline)
            return false;

        recordBuffer.makeResident (residentTarget (barLength));
    }

    clock.commit (barLength, current.userLength);
    published.samplesPerBar.store (barLength, std::memory_order_relaxed);
    return true;
}

void GlitchEngine::startPlaying() noexcept
{
    published.recordHeadJumps.fetch_add (1, std::memory_order_relaxed);
    resyncPending = false;
    playing = true;
    slicesUntilDecision = 0; // the first boundary decides
    recordBuffer.clear();

    if (current.deterministic)
        random.setSeed (current.randomSeed);

    // Until the first boundary decides, a start plays a live glitch: forwards, straight, reading the
    // sample as it is recorded, so the input is heard from the very first sample. (Whatever glitch ran
    // before a stop would otherwise play on over the cleared recording, in silence.) It is no decision:
    // nothing is drawn, so a seeded start stays the same to the sample.
    const auto untilBoundary = clock.samplesBeforeBoundary();
    clock.startPlaying();

    readPosition = clock.offsetInBar();
    cycleStartReadPosition = readPosition;
    forward = true;
    repeatActive = false;
    cycleRemaining = glitchRemaining = repeatLength = untilBoundary + 1; // the boundary's own sample too
    cycleElapsed = std::numeric_limits<int>::max() / 2;                  // past any fade-in: the input does not fade in
    glitchSlices = 1;
    glitchStartSlice = GlitchDecision::wrapSlice ((int) (readPosition / clock.sliceLength()), clock.slicesPerBar());
    publishGlitch();
}

void GlitchEngine::publishGlitch() noexcept
{
    published.forward.store (forward, std::memory_order_relaxed);
    published.glitchSlices.store (glitchSlices, std::memory_order_relaxed);
    published.glitchStartSlice.store (glitchStartSlice, std::memory_order_relaxed);
    published.repeatActive.store (repeatActive, std::memory_order_relaxed);
    published.repeatLength.store (repeatLength, std::memory_order_relaxed);
}

void GlitchEngine::synchroniseTransport (bool hostPlaying, bool preRoll) noexcept
{
    if (hostPlaying)
    {
        if (preRoll)
        {
            // A pre-roll (a time or position before the song's start) is not playing: the engine waits,
            // and starts when the song does.
            if (playing)
                recordBuffer.clear();

            playing = false;
            resyncPending = true;
        }
        else if (resyncPending)
        {
            startPlaying();
        }
        else if (blockStartTime == previousBlockStartTime && previousBlockSamples > 0)
        {
            // The host plays the same time again: it started over (as after a pre-roll it reported at
            // time 0), so the engine starts over too.
            startPlaying();
        }
        else if (previousBlockStartTime > blockStartTime)
        {
            // The host jumped back (a loop): both heads follow, the glitch and the recording stay.
            published.recordHeadJumps.fetch_add (1, std::memory_order_relaxed);
            writePosition = (int) clock.offsetInBar();
            readPosition = clock.offsetInBar();
        }

        previousBlockStartTime = blockStartTime;
    }
    else if (playing)
    {
        playing = false;
        resyncPending = true;
        recordBuffer.clear();
    }

    published.playing.store (playing, std::memory_order_relaxed);
}

void GlitchEngine::beginBlock (const Transport& transport, const Settings& settings, int numSamples) noexcept
{
    current = settings;
    blockStartTime = transport.timeInSamples;

    clockRuns = updateClock (transport);
    clock.startBlock (transport, blockStartTime, clockRuns);

    synchroniseTransport (transport.isPlaying && clockRuns, blockStartTime < 0 || transport.ppqPosition < 0.0);

    if (playing)
        previousBlockSamples = numSamples;

    // The mix glides to its new value across the block. An empty block still moves the mix on: the next
    // block starts from the new value.
    const auto mixTarget = current.mixAmount;
    mixRamp.reset (numSamples);
    mixRamp.setCurrentAndTargetValue ((float) lastMix);
    mixRamp.setTargetValue (mixTarget);
    lastMix = mixTarget;
}

float GlitchEngine::envelopeGain() const noexcept
{
    const auto fadeOut = ! current.enableEnvelope ? 100 : (current.envelopeIsLong ? 1000 : 500);
    const auto fadeIn = fadeOut / 5;

    int count = 0, divisor = 1;

    if (cycleRemaining < fadeOut)
        count = cycleRemaining, divisor = fadeOut;
    else if (glitchRemaining < fadeOut)
        count = glitchRemaining, divisor = fadeOut;
    else if (cycleElapsed < fadeIn)
        count = cycleElapsed, divisor = fadeIn;
    else
        return 1.0f;

    return juce::jlimit (0.0f, 1.0f, (1.0f / (float) divisor) * (float) count);
}

void GlitchEngine::process (float* left, float* right, int start, int end) noexcept
{
    processSamples (left, right, start, end);
}

void GlitchEngine::process (double* left, double* right, int start, int end) noexcept
{
    processSamples (left, right, start, end);
}

template <typename SampleType>
void GlitchEngine::processSamples (SampleType* out0, SampleType* out1, int start, int end) noexcept
{
    recordBuffer.markInUse();

    const auto recordLength = recordBuffer.residentSize();
    const auto bar = clock.samplesPerBar();
    const auto isPlaying = playing;
    const auto guardEdges = current.reverseGuard;

    // The highest index a bar reaches. When a bar ends between two samples, every other bar ends before
    // reaching it; the last sample of such a bar is kept there too, so the read head never finds
    // anything there older than the bar before.
    const auto topIndex = (int) std::ceil (bar) - 1;
    const auto barEndsBetweenSamples = ! juce::exactlyEqual (bar, std::floor (bar)) && topIndex < recordLength;

    for (int i = start; i < end; ++i)
    {
        const auto x0 = out0[i];
        const auto x1 = out1[i];

        // Recording: input sample i is the audio of its own place in the bar, host time modulo the bar's
        // length, so index p always holds bar offset p. Negative host times are not recorded.
        writePosition = (int) clock.offsetInBar();

        if (isPlaying && ! current.preserveBuffer)
        {
            const auto w = writePosition;

            if (w >= 0 && w < recordLength)
            {
                auto r0 = (double) x0, r1 = (double) x1;

                if (guardEdges && (w < barEdgeFade || w >= bar - barEdgeFade))
                {
                    const auto gain = w <= barEdgeFade - 1 ? w / (double) barEdgeFade : (bar - w) / barEdgeFade;
                    r0 *= gain;
                    r1 *= gain;
                }

                recordBuffer.write (w, r0, r1);

                if (barEndsBetweenSamples && w == topIndex - 1)
                    recordBuffer.write (topIndex, r0, r1);
            }
        }

        const auto engaged = current.engage;

        // The engaged sound fades in and out over 99 samples, never past full level or below silence.
        if (isPlaying)
        {
            if (engaged)
                engage = juce::jmin (1.0f, engage + engageStep);
            else
                engage = juce::jmax (0.0f, engage - engageStep);
        }

        const auto wet = MixAmount::wetShare ((double) mixRamp.getNextValue());

        if (isPlaying && engaged)
        {
            const auto wetEffective = (double) engage * wet;
            const auto gain = (double) envelopeGain();
            const auto r = (int) readPosition;
            const auto inRange = r >= 0 && r < recordLength;
            const auto s0 = inRange ? recordBuffer.read (0, r) : 0.0;
            const auto s1 = inRange ? recordBuffer.read (1, r) : 0.0;

            out0[i] = (SampleType) (s0 * gain * wetEffective + (double) x0 * (1.0 - wetEffective));
            out1[i] = (SampleType) (s1 * gain * wetEffective + (double) x1 * (1.0 - wetEffective));
        }
        else if (! current.passThru)
        {
            // "Block": only the dry share of the input sounds.
            const auto dry = (SampleType) 1 - (SampleType) wet;
            out0[i] = x0 * dry;
            out1[i] = x1 * dry;
        }
        // "Pass" leaves the input as it is: its wet and dry shares add up to the whole signal.

        if (! clockRuns)
            continue;

        const auto time = blockStartTime + i;
        const auto offsetInBar = clock.offsetInBar();
        const auto onBoundary = clock.advance();

        // Read head and repeat cycle. The read head wraps at the bar's length exactly as the record head
        // does, fraction and all.
        auto r = readPosition + (forward ? 1.0 : -1.0);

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
        }

        readPosition = r;

        if (blockStartTime >= 0 && onBoundary)
        {
            published.lastBoundaryTime.store (time, std::memory_order_relaxed);
            published.lastBoundarySlice.store (clock.sliceAt (offsetInBar), std::memory_order_relaxed);
            published.boundaryCount.fetch_add (1, std::memory_order_relaxed);

            const auto remaining = slicesUntilDecision;
            slicesUntilDecision = remaining - 1;

            if (remaining <= 1)
                startNextGlitch (time);
        }
    }

    if (isPlaying && ! current.preserveBuffer && clockRuns)
        published.samplesRecorded.fetch_add (end - start, std::memory_order_relaxed);

    published.writePosition.store (writePosition, std::memory_order_release);
    published.readPosition.store ((int) readPosition, std::memory_order_relaxed);

    if (clockRuns)
        publishNextBoundary (blockStartTime + end);
}

void GlitchEngine::publishNextBoundary (std::int64_t time) noexcept
{
    // slicePhase now stands at `time`.
    published.nextBoundaryTime.store (juce::jmax (std::int64_t{ 0 }, time + clock.samplesBeforeBoundary()),
                                      std::memory_order_relaxed);
}

void GlitchEngine::startNextGlitch (std::int64_t time) noexcept
{
    DecisionPoint point;
    point.slicesPerBar = clock.slicesPerBar();
    point.sliceLength = clock.sliceLength();
    point.samplesPerBar = clock.samplesPerBar();
    point.repeatSamples = &clock.repeatSamples();
    point.livePosition = clock.offsetInBar();
    point.writePosition = writePosition;

    const auto glitch = GlitchDecision::startNextGlitch (random, current, point);

    forward = glitch.forward;
    slicesUntilDecision = glitchSlices = glitch.slices;
    glitchStartSlice = glitch.startSlice;
    readPosition = cycleStartReadPosition = glitch.readStart;
    glitchRemaining = glitch.samples;
    cycleRemaining = repeatLength = glitch.cycleSamples;
    cycleElapsed = 0;
    repeatActive = glitch.repeat;

    publishGlitch();
    published.lastDecisionTime.store (time, std::memory_order_relaxed);
    published.glitchCount.fetch_add (1, std::memory_order_relaxed);
}
