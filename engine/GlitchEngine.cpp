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

    voice.prepare (currentSampleRate);
    warmUp();
}

void GlitchEngine::warmUp()
{
    // A bar of busy glitching on a small engine of its own, in both sample types: the first real block
    // after preparing then finds the engine's code in memory instead of faulting it in on the audio thread.
    GlitchEngine scratch;
    scratch.prepareRecording (8000.0);
    scratch.voice.prepare (8000.0);
    Settings busy;
    busy.randomChance = busy.repeatChance = busy.reverseChance = 50.0f;
    setEveryRepeatLengthChance (busy, 30.0f);
    busy.minGlitchLength = busy.maxGlitchLength = 1;
    busy.reverseGuard = true;
    busy.repeatPitch = -1.0f;
    busy.repeatDecay = 30.0f;
    busy.repeatGate = 50.0f;
    busy.filterMode = 1;
    busy.filterSweep = -0.5f;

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
    // resident at once. Live, the clock and the glitches run on as if it were there, while the message
    // thread makes it resident (keepRecordingResident); what falls beyond it meanwhile is not recorded,
    // and a glitch that would play it plays the input instead.
    if (offline && barLength > (double) recordBuffer.residentSize())
        recordBuffer.makeResident (residentTarget (barLength));

    clock.commit (barLength, current.userLength);
    published.samplesPerBar.store (barLength, std::memory_order_relaxed);
    return true;
}

void GlitchEngine::startPlaying() noexcept
{
    published.recordHeadJumps.fetch_add (1, std::memory_order_relaxed);
    resyncPending = false;
    playing = true;
    startedThisBlock = true;
    slicesUntilDecision = 0; // the first boundary decides
    recordBuffer.clear();

    if (current.deterministic)
        random.setSeed (current.randomSeed);

    // A pattern keeps one seed for every span of this play: the deterministic one, or one drawn now.
    if (! PatternSpan (current.pattern, clock.slicesPerBar()).isFree())
    {
        patternSeed = current.deterministic ? (std::int64_t) current.randomSeed : random.nextInt64();
        startPattern (clock.bar(), clock.sliceAt (clock.offsetInBar()), clock.samplesBeforeBoundary() == 0);
    }

    // Until the first boundary decides, a start plays a live glitch: forwards, straight, reading the
    // sample as it is recorded, so the input is heard from the very first sample. (Whatever glitch ran
    // before a stop would otherwise play on over the cleared recording, in silence.) It is no decision:
    // nothing is drawn, so a seeded start stays the same to the sample.
    clock.startPlaying();

    voice.readPosition = clock.offsetInBar();
    voice.cycleStartReadPosition = voice.readPosition;
    voice.forward = true;
    voice.repeatActive = false;
    voice.cycleRemaining = voice.glitchRemaining = voice.repeatLength = samplesToDecision(); // to the boundary that decides
    voice.cycleElapsed = std::numeric_limits<int>::max() / 2; // past any fade-in: the input does not fade in
    glitchSlices = 1;
    glitchStartSlice = GlitchDecision::wrapSlice ((int) (voice.readPosition / clock.sliceLength()), clock.slicesPerBar());

    // With the buffer preserved, or no memory for this part of the bar yet, nothing is recorded to read
    // back: the input itself is heard.
    Glitch live;
    live.readStart = voice.readPosition;
    live.samples = live.cycleSamples = voice.glitchRemaining;
    voice.playInput = ! isRecordedInTime (live);
    voice.start (true);

    stopFade = 0.0f;
    clearAfterStopFade = false;
    glitch = live;
    glitch.startSlice = glitchStartSlice;
    publishGlitch();
    publishDecisions (blockStartTime, clock.bar(), clock.sliceAt (clock.offsetInBar()), false);
}

void GlitchEngine::startPattern (std::int64_t bar, int slice, bool onBoundary) noexcept
{
    // A start within a span takes the decisions the span's boundaries before it would have taken (they
    // need no audio), so the rest of the span plays as it does in every other pass of the pattern.
    const auto slices = clock.slicesPerBar();
    const PatternSpan span (current.pattern, slices);
    const auto here = bar * slices + slice + (onBoundary ? 0 : 1);
    const auto spanStart = span.startOf (bar * slices + slice);

    const auto point = decisionPoint();
    slicesUntilDecision = 0;

    for (auto index = spanStart; index < here; ++index)
        if (GlitchDecision::countBoundary (slicesUntilDecision, random, span, index / slices, (int) (index % slices),
                                           patternSeed))
            slicesUntilDecision = GlitchDecision::startNextGlitch (random, current, point).slices;

    if (here == spanStart)
        random.setSeed (patternSeed);
}

int GlitchEngine::boundariesToDecision (std::int64_t nextBoundary) const noexcept
{
    // How many boundaries, from the next (slice `nextBoundary` counted from the song's start), until one
    // decides: the count's, or in a pattern the next span's start, where the glitch playing ends.
    const auto count = (std::int64_t) juce::jmax (1, slicesUntilDecision);
    const PatternSpan span (current.pattern, clock.slicesPerBar());

    if (span.isFree())
        return (int) count;

    return (int) juce::jmin (count, span.slicesToStartFrom (nextBoundary) + 1);
}

int GlitchEngine::samplesToDecision() const noexcept
{
    // From the clock's current sample, to the boundary that decides, that sample included: a glitch lasts
    // exactly this long when it ends where the next one begins.
    const auto untilBoundary = clock.samplesBeforeBoundary();
    const auto nextBoundary =
        clock.bar() * clock.slicesPerBar() + clock.sliceAt (clock.offsetInBar()) + (untilBoundary == 0 ? 0 : 1);
    const auto rest = (boundariesToDecision (nextBoundary) - 1) * clock.sliceLength();
    return (int) juce::jlimit (1.0, (double) (std::numeric_limits<int>::max() / 2),
                               untilBoundary + 1 + std::round (rest));
}

void GlitchEngine::followTheClock() noexcept
{
    // A host that jumped, looped or stands still, and a tempo (a meter, the triplet switch) that changed
    // since the glitch was decided, move the boundary that ends it. A live glitch reads what the record head
    // writes now, and every glitch is timed again to end on the boundary that decides the next one: neither
    // silence while it waits for that boundary nor a cut where it comes early.
    const auto bar = clock.samplesPerBar();
    const auto apart = std::fmod (std::abs (clock.offsetInBar() - expectedOffset), bar);
    const auto jumped = juce::jmin (apart, bar - apart) >= 1.0;
    const auto resliced = ! juce::exactlyEqual (clock.sliceLength(), previousSliceLength);

    if (jumped && voice.isLive)
        voice.readPosition = voice.cycleStartReadPosition = clock.offsetInBar();

    if (jumped || resliced)
        aimAtDecision (jumped);
}

void GlitchEngine::aimAtDecision (bool jumped) noexcept
{
    const auto samples = samplesToDecision();
    const auto grows = samples > voice.glitchRemaining;

    // A straight glitch that grows reads on past what was decided, and a live one that jumped reads where
    // the record head is now: where that was never recorded (or lies in memory not made resident yet), it
    // plays the input from here. (A beat repeat only reads its first cycle again.)
    if ((grows || jumped) && ! voice.playInput && ! voice.repeatActive)
    {
        Glitch rest;
        rest.forward = voice.forward;
        rest.readStart = voice.readPosition;
        rest.samples = rest.cycleSamples = samples;
        voice.playInput = ! isRecordedInTime (rest);
    }

    if (samples == voice.glitchRemaining)
        return;

    // One in its fade-out comes back in from the level it had reached.
    if (const auto fades = voice.fades(); grows && voice.glitchRemaining < fades.out)
        voice.cycleElapsed = juce::jmin (voice.cycleElapsed, juce::jmax (0, voice.glitchRemaining) * fades.in / fades.out);

    voice.glitchRemaining = samples;

    if (! voice.repeatActive)
        voice.cycleRemaining = voice.repeatLength = samples; // a straight glitch is one cycle
}

void GlitchEngine::bridgeToDecision() noexcept
{
    // The glitch has run its length but the boundary that decides the next one has not come (the host
    // changed its position within a block, or loops short of the boundary). Until it comes the input plays,
    // fading in, rather than silence. Nothing is drawn.
    voice.playInput = true;
    voice.forward = true;
    voice.repeatActive = false;
    voice.readPosition = voice.cycleStartReadPosition = clock.offsetInBar();
    voice.glitchRemaining = voice.cycleRemaining = voice.repeatLength = samplesToDecision();
    voice.cycleElapsed = 0;
    voice.start (true);
    publishGlitch();
}

void GlitchEngine::publishDecisions (std::int64_t time, std::int64_t bar, int slice, bool decided) noexcept
{
    DecisionState state;
    state.seed = random.getSeed();
    state.slicesUntilDecision = slicesUntilDecision;
    state.time = time;
    state.bar = bar;
    state.slice = slice;
    state.patternSeed = patternSeed;
    state.slicesPerBar = clock.slicesPerBar();
    state.sliceLength = clock.sliceLength();
    state.samplesPerBar = clock.samplesPerBar();
    state.repeatSamples = clock.repeatSamples();
    state.settings = current;
    state.glitch = decided ? lastDecision : glitch;
    state.decided = decided;
    state.playsInput = voice.playInput;
    state.playing = playing;
    decisionState.write (state);
}

void GlitchEngine::stopPlaying() noexcept
{
    // A glitch that sounds as the transport stops fades into the stopped sound, as engaging fades in; the
    // recording it plays is cleared once the fade is over.
    if (current.engage && engage > 0.0f)
    {
        stopFade = 1.0f;
        clearAfterStopFade = true;
    }
    else
    {
        recordBuffer.clear();
    }
}

bool GlitchEngine::isRecordedInTime (const Glitch& candidate) const noexcept
{
    // The bar's samples lie at indices 0 ..< indices; a glitch reads `span` of them (a repeat reads its
    // first cycle again and again), forwards or backwards from where it starts.
    const auto indices = (int) std::ceil (clock.samplesPerBar());
    auto span = juce::jmin (candidate.repeat ? candidate.cycleSamples : candidate.samples, indices);
    const auto start = juce::jlimit (0, indices - 1, (int) candidate.readStart);
    const auto next = juce::jlimit (0, indices - 1, (int) clock.offsetInBar()); // the record head's next index
    const auto resident = recordBuffer.residentSize();
    const auto transposed = candidate.repeat && ! juce::exactlyEqual (current.repeatPitch, 0.0f);
    auto recording = playing && ! current.preserveBuffer;

    if (transposed)
    {
        // A transposed repeat reads faster in its higher cycles, and never waits for the record head.
        const auto cycles = (candidate.samples + candidate.cycleSamples - 1) / juce::jmax (1, candidate.cycleSamples);
        const auto highest = juce::jlimit (0.0, RepeatCycle::maxTransposition, (double) current.repeatPitch * (cycles - 1));
        span = juce::jmin (indices, (int) std::ceil (candidate.cycleSamples * std::exp2 (highest / 12.0)) + 2);
        recording = false;
    }

    // Whether every index of [from, from + count), wrapping at the bar's end, was recorded in this take
    // (or, with `writable`, lies in memory the record head may write).
    const auto all = [&] (int from, int count, bool writable)
    {
        for (int part = 0; part < 2 && count > 0; ++part)
        {
            const auto end = juce::jmin (indices, from + count);

            if (writable ? end > resident : (end > resident || ! recordBuffer.isRecorded (from, end)))
                return false;

            count -= end - from;
            from = 0;
        }

        return true;
    };

    if (candidate.forward)
    {
        // Reading forwards, the read head trails the record head: what lies between them must be recorded
        // already, and what the record head writes from here on is written just before it is read.
        const auto trailing = recording ? (next - start + indices) % indices : span;
        const auto behind = juce::jmin (span, trailing);
        return all (start, behind, false) && (behind == span || all (next, span - behind, true));
    }

    // Reading backwards, only the sample under the record head (a live start) is written in time.
    const auto liveFirst = recording && start == next;
    const auto first = (start - span + 1 + indices) % indices;
    return all (first, span - (liveFirst ? 1 : 0), false) && (! liveFirst || all (start, 1, true));
}

void GlitchEngine::publishGlitch() noexcept
{
    published.forward.store (voice.forward, std::memory_order_relaxed);
    published.glitchSlices.store (glitchSlices, std::memory_order_relaxed);
    published.glitchStartSlice.store (glitchStartSlice, std::memory_order_relaxed);
    published.repeatActive.store (voice.repeatActive, std::memory_order_relaxed);
    published.repeatLength.store (voice.repeatLength, std::memory_order_relaxed);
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
                stopPlaying();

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
            voice.readPosition = clock.offsetInBar();
        }

        previousBlockStartTime = blockStartTime;
    }
    else if (playing)
    {
        playing = false;
        resyncPending = true;
        stopPlaying();
    }

    published.playing.store (playing, std::memory_order_relaxed);
}

void GlitchEngine::beginBlock (const Transport& transport, const Settings& settings, int numSamples) noexcept
{
    current = settings;
    blockStartTime = transport.timeInSamples;
    startedThisBlock = false;

    clockRuns = updateClock (transport);
    clock.startBlock (transport, blockStartTime, clockRuns);

    synchroniseTransport (transport.isPlaying && clockRuns, blockStartTime < 0 || transport.ppqPosition < 0.0);

    if (playing && ! startedThisBlock)
        followTheClock();

    if (playing)
        previousBlockSamples = numSamples;

    // A new setting of the filter counts from this block, gliding where it is the cutoff.
    voice.followSettings();

    // The mix glides to its new value across the block. An empty block still moves the mix on: the next
    // block starts from the new value.
    const auto mixTarget = current.mixAmount;
    mixRamp.reset (numSamples);
    mixRamp.setCurrentAndTargetValue ((float) lastMix);
    mixRamp.setTargetValue (mixTarget);
    lastMix = mixTarget;

    blockLength = numSamples;
    renderedTo = 0;
}

void GlitchEngine::setSettings (const Settings& settings) noexcept
{
    current = settings;

    // A mix changed inside the block glides from where the mix is to the block's end, as it would across a
    // block of its own; at the block's very end the next block glides instead.
    const auto remaining = blockLength - renderedTo;

    if (remaining > 0 && ! juce::exactlyEqual ((double) current.mixAmount, lastMix))
    {
        const auto from = mixRamp.getCurrentValue();
        mixRamp.reset (remaining);
        mixRamp.setCurrentAndTargetValue (from);
        mixRamp.setTargetValue (current.mixAmount);
        lastMix = current.mixAmount;
    }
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

    const Piece piece{ recordLength, bar, isPlaying, guardEdges, barEndsBetweenSamples, topIndex };
    renderedTo = end;

    for (int i = start; i < end; ++i)
    {
        // Between the events (a slice boundary, a cycle's end, the bar's end, the edges of an envelope or a
        // fade), every sample does the same: such a run goes at once. The samples at the events go one by
        // one, below, and so does everything while the mix or the engage level moves.
        if (const auto n = runLength (i, end, piece); n > 0)
        {
            processRun (out0, out1, i, n, piece);
            i += n - 1;
            continue;
        }

        const StereoFrame x{ (double) out0[i], (double) out1[i] };

        // Recording: input sample i is the audio of its own place in the bar, host time modulo the bar's
        // length, so index p always holds bar offset p. Negative host times are not recorded.
        writePosition = (int) clock.offsetInBar();

        if (isPlaying && ! current.preserveBuffer)
        {
            const auto w = writePosition;

            if (w >= 0 && w < recordLength)
            {
                auto r0 = x.left, r1 = x.right;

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
            const auto y = voice.sound (x, (double) engage * wet, reach (piece));
            out0[i] = (SampleType) y.left;
            out1[i] = (SampleType) y.right;
        }
        else
        {
            // "Block": only the dry share of the input sounds. "Pass" leaves the input as it is: its wet and
            // dry shares add up to the whole signal.
            const auto dry = (SampleType) 1 - (SampleType) wet;
            const auto stopped0 = current.passThru ? out0[i] : out0[i] * dry;
            const auto stopped1 = current.passThru ? out1[i] : out1[i] * dry;

            if (stopFade > 0.0f)
            {
                const auto y = voice.sound (x, (double) engage * wet, reach (piece));
                const auto fade = (double) stopFade;
                out0[i] = (SampleType) (y.left * fade + (double) stopped0 * (1.0 - fade));
                out1[i] = (SampleType) (y.right * fade + (double) stopped1 * (1.0 - fade));
                stopFade = juce::jmax (0.0f, stopFade - engageStep);

                if (stopFade <= 0.0f && clearAfterStopFade)
                {
                    clearAfterStopFade = false;
                    recordBuffer.clear();
                }
            }
            else if (! current.passThru)
            {
                out0[i] = stopped0;
                out1[i] = stopped1;
            }
        }

        if (! clockRuns)
            continue;

        const auto time = blockStartTime + i;
        const auto offsetInBar = clock.offsetInBar();
        const auto barOfSample = clock.bar();
        const auto onBoundary = clock.advance();

        voice.advance (bar);

        if (blockStartTime >= 0 && onBoundary)
        {
            const auto slice = clock.sliceAt (offsetInBar);
            published.lastBoundaryTime.store (time, std::memory_order_relaxed);
            published.lastBoundarySlice.store (slice, std::memory_order_relaxed);
            published.boundaryCount.fetch_add (1, std::memory_order_relaxed);

            const auto decides =
                GlitchDecision::countBoundary (slicesUntilDecision, random, PatternSpan (current.pattern, clock.slicesPerBar()),
                                               barOfSample, slice, patternSeed);

            if (decides)
                startNextGlitch (time, barOfSample, slice);

            publishDecisions (time, barOfSample, slice, decides);
        }

        // (A glitch's length in samples is rounded down from its slices: ending a sample or two before the
        // boundary is no run-out.)
        if (isPlaying && voice.glitchRemaining <= 0 && samplesToDecision() > 2)
            bridgeToDecision();
    }

    if (isPlaying && ! current.preserveBuffer && clockRuns)
        published.samplesRecorded.store (published.samplesRecorded.load (std::memory_order_relaxed) + (end - start),
                                         std::memory_order_relaxed); // the audio thread is its only writer

    published.writePosition.store (writePosition, std::memory_order_release);
    published.readPosition.store ((int) voice.readPosition, std::memory_order_relaxed);

    if (clockRuns)
        publishNextBoundary (blockStartTime + end);

    expectedOffset = clock.offsetInBar();
    previousSliceLength = clock.sliceLength();
}

int GlitchEngine::runLength (int i, int end, const Piece& piece) const noexcept
{
    if (! runsEnabled)
        return 0;

    // Runs are worth it from a few samples on; anything that changes from sample to sample other than by
    // one step of a counter, a head or the clock leaves the samples to go one by one.
    constexpr std::int64_t shortest = 8;

    if (! clockRuns || mixRamp.isSmoothing() || stopFade > 0.0f)
        return 0;

    const auto glitching = piece.isPlaying && current.engage;

    if (glitching ? engage < 1.0f : (piece.isPlaying && engage > 0.0f))
        return 0;

    std::int64_t n = juce::jmin ((std::int64_t) (end - i), clock.samplesWithoutEvents());

    // The cycle ends, and the read head wraps, after the run; so does the glitch while playing.
    n = juce::jmin (n, (std::int64_t) voice.cycleRemaining - 1);

    if (piece.isPlaying)
        n = juce::jmin (n, (std::int64_t) voice.glitchRemaining - 1);

    if (n < shortest)
        return 0;

    // The recording: within the memory, away from the faded edges of the bar and from the sample kept twice.
    const auto recording = piece.isPlaying && ! current.preserveBuffer;
    const auto w = (std::int64_t) clock.offsetInBar();

    if (recording)
    {
        if (w < 0 || w + n > piece.recordLength)
            return 0;

        if (piece.guardEdges && (w < barEdgeFade || (double) (w + n - 1) >= piece.bar - barEdgeFade))
            return 0;

        if (piece.barEndsBetweenSamples && w <= piece.topIndex - 1)
            n = juce::jmin (n, (std::int64_t) piece.topIndex - 1 - w);
    }

    n = voice.limitRun (n, reach (piece), glitching, recording ? w : -1);

    if (n < shortest || ! clock.canAdvanceBy (n))
        return 0;

    return (int) n;
}

template <typename SampleType>
void GlitchEngine::processRun (SampleType* out0, SampleType* out1, int i, int n, const Piece& piece) noexcept
{
    const auto w = (int) clock.offsetInBar();

    clock.advanceBy (n); // runLength offers only what the clock can take exactly

    if (piece.isPlaying && ! current.preserveBuffer)
        recordBuffer.writeRun (w, out0 + i, out1 + i, n);

    const auto wet = MixAmount::wetShare ((double) mixRamp.getNextValue());

    if (piece.isPlaying && current.engage)
    {
        voice.renderRun (out0 + i, out1 + i, n, (double) engage * wet, reach (piece));
    }
    else if (! current.passThru)
    {
        // "Block": only the dry share of the input.
        const auto dry = (SampleType) 1 - (SampleType) wet;

        for (int j = i; j < i + n; ++j)
        {
            out0[j] = out0[j] * dry;
            out1[j] = out1[j] * dry;
        }
    }

    writePosition = w + n - 1;
    voice.advanceBy (n);
}

void GlitchEngine::publishNextBoundary (std::int64_t time) noexcept
{
    // slicePhase now stands at `time`.
    published.nextBoundaryTime.store (juce::jmax (std::int64_t{ 0 }, time + clock.samplesBeforeBoundary()),
                                      std::memory_order_relaxed);
}

DecisionPoint GlitchEngine::decisionPoint() const noexcept
{
    DecisionPoint point;
    point.slicesPerBar = clock.slicesPerBar();
    point.sliceLength = clock.sliceLength();
    point.samplesPerBar = clock.samplesPerBar();
    point.repeatSamples = &clock.repeatSamples();
    return point;
}

void GlitchEngine::startNextGlitch (std::int64_t time, std::int64_t bar, int slice) noexcept
{
    auto point = decisionPoint();
    point.livePosition = clock.offsetInBar();
    point.writePosition = writePosition;

    auto decided = GlitchDecision::startNextGlitch (random, current, point);
    lastDecision = decided;

    // A glitch never plays what was never recorded (after a start, or where there was no memory for it):
    // it plays the input instead, as a live glitch of the same length with an envelope of its own. The
    // draws are taken all the same, so the glitches that follow are the ones the seed always gives.
    voice.playInput = ! isRecordedInTime (decided);

    if (voice.playInput)
        decided = GlitchDecision::playedAsInput (decided, point);

    glitch = decided;
    voice.forward = decided.forward;
    slicesUntilDecision = glitchSlices = decided.slices;
    glitchStartSlice = decided.startSlice;
    voice.readPosition = voice.cycleStartReadPosition = decided.readStart;
    voice.glitchRemaining = decided.samples;

    // In a pattern, a glitch that would run past the start of the next span ends there, under its fade.
    const PatternSpan span (current.pattern, point.slicesPerBar);

    if (const auto played = span.slicesPlayedFrom (bar * point.slicesPerBar + slice, decided.slices);
        played < decided.slices)
        voice.glitchRemaining = (int) ((double) played * point.sliceLength);

    voice.cycleRemaining = voice.repeatLength = decided.cycleSamples;
    voice.cycleElapsed = 0;
    voice.repeatActive = decided.repeat;
    voice.start (decided.forward && ! decided.repeat && ! decided.randomPosition);

    publishGlitch();
    published.lastDecisionTime.store (time, std::memory_order_relaxed);
    published.glitchCount.fetch_add (1, std::memory_order_relaxed);
}
