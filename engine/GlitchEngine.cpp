#include "engine/GlitchEngine.h"
#include "engine/SampleCounter.h"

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

/** Following the host's bars, a bar is cut into at most this many slices (32/4 in sixteenths). */
constexpr int maxSlicesPerBar = 128;

/** Rates above this are not audio (interfaces stop at 768 kHz). */
constexpr double highestSampleRate = 1.0e6;

/** The recording always keeps this much resident, so tempos down to 60 BPM never wait for memory. */
constexpr double minimumResidentSeconds = 4.0;

/** A chance in percent passes a draw from [0, 1) when it is above a hundred times the draw. */
bool chancePasses (float chance, float draw) noexcept
{
    return chance > 100.0f * draw;
}

/** Brings a slice number into 0 ..< slices; reversed and guarded glitches can step below the first slice. */
int wrapSlice (int slice, int slices) noexcept
{
    slice %= slices;
    return slice < 0 ? slice + slices : slice;
}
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
    busy.repeatChances.fill (30.0f);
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
    const auto bpm = transport.bpm;

    followingHost = current.followHostBars && transport.hasMusicalPosition && transport.timeSigNumerator > 0 &&
                    transport.timeSigDenominator > 0 && std::isfinite (transport.ppqPosition) &&
                    std::isfinite (transport.ppqOfLastBarStart);

    double barLength = 0.0;

    if (followingHost)
    {
        // The host's bar: as many quarter notes as its time signature says. Slices stay sixteenths (or
        // eighth-note triplets) wherever the bar holds a whole number of them; a bar that does not (5/32,
        // say) is cut into the nearest whole number of equal slices, so they always meet the bar line.
        barQuarters = transport.timeSigNumerator * 4.0 / transport.timeSigDenominator;
        const auto perQuarter = current.tripletMode ? 3.0 : 4.0;
        slicesPerBar = juce::jlimit (1, maxSlicesPerBar, (int) std::round (barQuarters * perQuarter));
        barLength = currentSampleRate * 60.0 / bpm * barQuarters;
    }
    else
    {
        barQuarters = beatsPerBar;
        slicesPerBar = slicesPerBarFor (current.tripletMode);
        barLength = currentSampleRate * 60.0 / bpm * beatsPerBar;
    }

    published.slicesPerBar.store (slicesPerBar, std::memory_order_relaxed);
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

    samplesPerBar = barLength;
    published.samplesPerBar.store (barLength, std::memory_order_relaxed);
    sliceLength = barLength / slicesPerBar;

    for (size_t row = 0; row < repeatRows.size(); ++row)
        repeatLengths[row] = (int) (repeatRows[row].sliceMultiple * sliceLength);

    // The user length is counted in samples, whatever the tempo.
    repeatLengths[userRepeatRow] = current.userLength;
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
    const auto untilBoundary = samplesBeforeBoundary();

    // Following the host, the slice the start falls in has begun already, unless the start is its first
    // sample.
    lastSliceKey = untilBoundary == 0 ? std::numeric_limits<std::int64_t>::min() : sliceKey (recordIndex.value());

    readPosition = recordIndex.value();
    cycleStartReadPosition = readPosition;
    forward = true;
    repeatActive = false;
    cycleRemaining = glitchRemaining = repeatLength = untilBoundary + 1; // the boundary's own sample too
    cycleElapsed = std::numeric_limits<int>::max() / 2;                  // past any fade-in: the input does not fade in
    glitchSlices = 1;
    glitchStartSlice = wrapSlice ((int) (readPosition / sliceLength), slicesPerBar);
    publishGlitch();
}

int GlitchEngine::samplesBeforeBoundary() const noexcept
{
    // slicePhase stands at the current sample. A boundary is a time less than one sample past a multiple
    // of the slice length, so the next one is where the phase next drops below 1.
    const auto phase = slicePhase.value();
    return phase < 1.0 ? 0 : (int) std::ceil (sliceLength - phase);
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
            writePosition = (int) recordIndex.value();
            readPosition = recordIndex.value();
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

GlitchEngine::Settings GlitchEngine::withinRange (Settings s) noexcept
{
    const Settings defaults;

    // A chance is a percentage; a NaN would fail every draw anyway, but say so plainly.
    const auto chance = [] (float& value, float fallback)
    { value = std::isfinite (value) ? juce::jlimit (0.0f, 100.0f, value) : fallback; };

    chance (s.reverseChance, defaults.reverseChance);
    chance (s.randomChance, defaults.randomChance);
    chance (s.repeatChance, defaults.repeatChance);

    for (size_t row = 0; row < repeatRows.size(); ++row)
        chance (s.repeatChances[row], repeatRows[row].defaultChance);

    // 1 is fully dry, 101 fully wet; a mix that is not a number would turn the whole output into NaN.
    s.mixAmount = std::isfinite (s.mixAmount) ? juce::jlimit (1.0f, 101.0f, s.mixAmount) : defaults.mixAmount;

    // Glitch lengths are whole slices of one bar; the user length is 10 to 10000 samples.
    s.minGlitchLength = juce::jlimit (1, 16, s.minGlitchLength);
    s.maxGlitchLength = juce::jlimit (1, 16, s.maxGlitchLength);
    s.userLength = juce::jlimit (10, 10000, s.userLength);
    return s;
}

void GlitchEngine::beginBlock (const Transport& transport, const Settings& settings, int numSamples) noexcept
{
    current = withinRange (settings);
    blockStartTime = transport.timeInSamples;

    clockRuns = updateClock (transport);

    if (clockRuns && followingHost)
    {
        // Where the block starts within the host's bar, in samples at the current tempo.
        // (To a 1024th of a sample: quarter notes as a host counts them carry rounding that would otherwise
        // put a sample that starts a slice a hair before its line.)
        const auto samplesPerQuarter = samplesPerBar / barQuarters;
        auto offset =
            std::round ((transport.ppqPosition - transport.ppqOfLastBarStart) * samplesPerQuarter * 1024.0) / 1024.0;
        auto barStart = transport.ppqOfLastBarStart;

        // A host whose bar start lags its position (or leads it) is brought back into one bar.
        if (offset < 0.0 || offset >= samplesPerBar)
        {
            const auto bars = std::floor (offset / samplesPerBar);
            offset -= bars * samplesPerBar;
            barStart += bars * barQuarters;
        }

        blockBarStartPpq = barStart;
        recordIndex.startAt (juce::jlimit (0.0, std::nextafter (samplesPerBar, 0.0), offset), samplesPerBar);
        slicePhase.startAt (std::fmod (recordIndex.value(), sliceLength), sliceLength);
    }
    else
    {
        // Where the block starts within the bar and within its slice: both are host time modulo a length.
        recordIndex.start (blockStartTime, samplesPerBar);
        slicePhase.start (blockStartTime, sliceLength);
    }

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
    const auto fadeOut = ! current.enableEnvelope ? 100 : (current.longEnvelope ? 1000 : 500);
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
    const auto bar = samplesPerBar;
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
        writePosition = (int) recordIndex.value();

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

        const auto wet = ((double) mixRamp.getNextValue() - 1.0) / 100.0;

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
        const auto offsetInBar = recordIndex.value();
        recordIndex.advance();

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

        // Slice boundary: the first sample less than one sample past a multiple of the slice length. Following
        // the host's bars, it is the first sample of each of the host's slices.
        auto onBoundary = slicePhase.value() < 1.0;
        slicePhase.advance();

        if (followingHost)
        {
            const auto key = sliceKey (offsetInBar);
            onBoundary = key != lastSliceKey;
            lastSliceKey = key;

            if (recordIndex.value() < offsetInBar)
                blockBarStartPpq += barQuarters; // the bar line passed within the block
        }

        if (blockStartTime >= 0 && onBoundary)
        {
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

std::int64_t GlitchEngine::sliceKey (double offsetInBar) const noexcept
{
    // Where the slice starts, in quarter notes, counted in 1/65536ths: the same slice has the same key in
    // every block, whatever the tempo.
    const auto slice = juce::jmin (slicesPerBar - 1, (int) (offsetInBar / sliceLength));
    const auto sliceQuarters = barQuarters / slicesPerBar;
    return std::llround ((blockBarStartPpq + slice * sliceQuarters) * 65536.0);
}

void GlitchEngine::publishNextBoundary (std::int64_t time) noexcept
{
    // slicePhase now stands at `time`.
    published.nextBoundaryTime.store (juce::jmax (std::int64_t{ 0 }, time + samplesBeforeBoundary()),
                                      std::memory_order_relaxed);
}

void GlitchEngine::startNextGlitch (std::int64_t time) noexcept
{
    const auto bar = samplesPerBar;

    // The draws come in a fixed order, so a seed always gives the same sequence of glitches.
    forward = ! chancePasses (current.reverseChance, random.nextFloat());

    const auto lo = current.minGlitchLength;
    const auto hi = current.maxGlitchLength;
    const auto length = lo < hi ? lo + random.nextInt (hi - lo + 1) : hi;

    slicesUntilDecision = length;
    glitchSlices = length;

    int chosenSlice = 0;
    double position = 0.0;

    if (chancePasses (current.randomChance, random.nextFloat()))
    {
        // A random slice of the recorded bar, from its first sample.
        chosenSlice = random.nextInt (slicesPerBar);
        position = chosenSlice * sliceLength;

        if (current.reverseGuard)
        {
            // Keep the glitch away from the record head, so it never plays across the seam between
            // fresh and bar-old audio.
            const auto span = (length + 1) * sliceLength;
            const auto write = writePosition;
            auto ahead = write + span;
            auto behind = position - span;

            if (ahead >= bar)
                ahead -= bar;

            if (behind < 0.0)
                behind += bar;

            if (write >= behind || ahead >= position)
            {
                chosenSlice = wrapSlice (chosenSlice - length, slicesPerBar);
                position = chosenSlice * sliceLength;
            }
        }
    }
    else
    {
        // The live position: the place in the bar of the next sample, which the record head is about to
        // write, exactly as the record head has it.
        position = recordIndex.value();
        chosenSlice = wrapSlice ((int) std::round (position / sliceLength), slicesPerBar);
    }

    glitchStartSlice = forward ? chosenSlice : wrapSlice (chosenSlice - length, slicesPerBar);
    readPosition = position;

    cycleStartReadPosition = position;
    cycleRemaining = glitchRemaining = (int) (length * sliceLength);
    cycleElapsed = 0;
    repeatActive = false;

    // The repeat draw is taken even when the repeat is forced.
    if (chancePasses (current.repeatChance, random.nextFloat()) || current.forceRepeat)
        pickRepeatLength();
    else
        repeatLength = cycleRemaining;

    publishGlitch();
    published.lastDecisionTime.store (time, std::memory_order_relaxed);
    published.glitchCount.fetch_add (1, std::memory_order_relaxed);
}

void GlitchEngine::pickRepeatLength() noexcept
{
    // A cascade: a row is only reached when every longer row has failed its draw.
    for (size_t row = 0; row < repeatRows.size(); ++row)
    {
        if (chancePasses (current.repeatChances[row], random.nextFloat()))
        {
            cycleRemaining = repeatLengths[row];
            repeatActive = true;
            repeatLength = cycleRemaining;
            return;
        }
    }

    repeatLength = cycleRemaining;
}
