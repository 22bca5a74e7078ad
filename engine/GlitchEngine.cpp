// The per-sample glitch engine of BrakkelAudioProcessor: the slice clock, the transport sync, recording,
// playback with its envelope and mix, the glitch decisions and MIDI note control.

#include "engine/BrakkelAudioProcessor.h"
#include "engine/TimeModulo.h"

#include <cmath>
#include <limits>

namespace
{
/** engageLevel moves by this much per sample, so a full fade in or out takes 99 samples. */
constexpr float engageStep = 0.010203f;

/** The recording fades in and out over this many samples at the bar's edges while the reverse guard is on,
    so a backwards glitch never starts on a cut. */
constexpr int barEdgeFade = 1000;

/** Bars shorter than this (tens of thousands of beats per minute) are not music; the engine holds off
    rather than cutting slices of a sample or two. Keeps a 1/128 repeat at least one sample long. */
constexpr double shortestBar = 256.0;

/** A bar is four beats, whatever the host's time signature. */
constexpr double beatsPerBar = 4.0;

/** Repeat lengths as multiples of a slice, from three quarters of a bar down to 1/128. */
constexpr double repeatMultiples[] = { 12.0, 8.0, 4.0, 3.0, 2.0, 1.0, 0.5, 0.25, 0.125 };

/** A chance in percent passes a draw from [0, 1) when it is above a hundred times the draw. */
bool chancePasses (float chance, float draw)
{
    return chance > 100.0f * draw;
}

/** Brings a slice number into 0 ..< slices; reversed and guarded glitches can step below the first slice. */
int wrapSlice (int slice, int slices)
{
    slice %= slices;
    return slice < 0 ? slice + slices : slice;
}

void countDown (int& counter)
{
    // Saturates: with the transport held in a pre-roll the counters may run for days without a decision.
    if (counter > std::numeric_limits<int>::min())
        --counter;
}
} // namespace

void BrakkelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processSamples (buffer, midi);
}

void BrakkelAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    processSamples (buffer, midi);
}

void BrakkelAudioProcessor::takePositionSnapshot (int numSamples)
{
    const auto* host = getPlayHead();

    if (const auto position =
            host != nullptr ? host->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>{})
    {
        positionInfo.resetToDefault();

        if (const auto sig = position->getTimeSignature())
        {
            positionInfo.timeSigNumerator = sig->numerator;
            positionInfo.timeSigDenominator = sig->denominator;
        }

        if (const auto loop = position->getLoopPoints())
        {
            positionInfo.ppqLoopStart = loop->ppqStart;
            positionInfo.ppqLoopEnd = loop->ppqEnd;
        }

        if (const auto frameRate = position->getFrameRate())
            positionInfo.frameRate = *frameRate;

        if (const auto seconds = position->getTimeInSeconds())
            positionInfo.timeInSeconds = *seconds;

        if (const auto lastBarStart = position->getPpqPositionOfLastBarStart())
            positionInfo.ppqPositionOfLastBarStart = *lastBarStart;

        if (const auto ppq = position->getPpqPosition())
            positionInfo.ppqPosition = *ppq;

        if (const auto origin = position->getEditOriginTime())
            positionInfo.editOriginTime = *origin;

        if (const auto bpm = position->getBpm())
            positionInfo.bpm = *bpm;

        if (const auto samples = position->getTimeInSamples())
            positionInfo.timeInSamples = *samples;

        positionInfo.isPlaying = position->getIsPlaying();
        positionInfo.isRecording = position->getIsRecording();
        positionInfo.isLooping = position->getIsLooping();
    }
    else if (positionInfo.isPlaying)
    {
        // Some hosts (LV2 ones among them) report the position only when it changes. While the transport
        // runs, a block without a position follows the previous one, as the host's own clock does.
        positionInfo.timeInSamples += previousBlockLength;

        if (currentSampleRate > 0.0)
            positionInfo.timeInSeconds += previousBlockLength / currentSampleRate;
    }

    previousBlockLength = numSamples;
}

bool BrakkelAudioProcessor::updateClock()
{
    slicesPerBar = tripletModeParam->get() ? 12 : 16;

    const auto barLength = currentSampleRate * 60.0 / positionInfo.bpm * beatsPerBar;

    // A tempo of zero, below 4 beats per minute (a bar longer than the recording), negative or not a
    // number leaves the clock where it was; the block then runs as if the transport were stopped.
    if (! (barLength >= shortestBar && barLength <= (double) recordBuffer.getNumSamples()))
        return false;

    samplesPerBar.store (barLength, std::memory_order_relaxed);
    sliceLength = barLength / slicesPerBar;

    for (size_t row = 0; row < std::size (repeatMultiples); ++row)
        repeatLengths[row] = (int) (repeatMultiples[row] * sliceLength);

    repeatLengths[9] = userLengthParam->get();
    return true;
}

void BrakkelAudioProcessor::clearRecording()
{
    if (highestWrittenIndex < 0)
        return;

    for (int channel = 0; channel < recordBuffer.getNumChannels(); ++channel)
    {
        auto* samples = recordBuffer.getWritePointer (channel);

        for (int i = 0; i <= highestWrittenIndex; ++i)
            storeRecorded (samples[i], 0.0);
    }

    highestWrittenIndex = -1;
}

void BrakkelAudioProcessor::synchroniseTransport (bool hostPlaying)
{
    const auto bar = samplesPerBar.load (std::memory_order_relaxed);

    if (hostPlaying)
    {
        if (resyncPending)
        {
            // A negative start (a pre-roll) keeps waiting until the host time reaches 0.
            if (blockStartTime >= 0)
            {
                resyncPending = false;
                playing = true;
                const auto position = (int) std::fmod ((double) blockStartTime, bar - 1.0);
                writePosition = position;
                readPosition = position;
                slicesUntilDecision = 0;
                clearRecording();

                if (deterministicParam->get())
                {
                    random.setSeed (randomSeedParam->get());

                    // Until the first boundary decides, the previous glitch's counters run on, and while
                    // stopped those came from decisions of the unseeded generator. A seeded playback
                    // starts from a clean glitch instead, so it sounds the same to the very first sample.
                    cycleRemaining = glitchRemaining = cycleElapsed = 0;
                    forward = true;
                }
            }
        }
        else if (previousBlockStartTime > blockStartTime)
        {
            // The host jumped back (a loop): both heads follow, the glitch and the recording stay.
            auto position = (int) std::fmod ((double) blockStartTime, bar - 1.0);

            if (position < 0)
                position += (int) bar;

            writePosition = position;
            readPosition = position;
        }

        previousBlockStartTime = blockStartTime;
    }
    else if (playing)
    {
        playing = false;
        resyncPending = true;
        clearRecording();
    }
}

float BrakkelAudioProcessor::envelopeGain() const
{
    const auto fadeOut = ! enableEnvelopeParam->get() ? 100 : (envelopeLengthParam->get() ? 1000 : 500);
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

template <typename SampleType>
void BrakkelAudioProcessor::processSamples (juce::AudioBuffer<SampleType>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    for (auto channel = getTotalNumInputChannels(); channel < juce::jmin (getTotalNumOutputChannels(), numChannels);
         ++channel)
        buffer.clear (channel, 0, numSamples);

    takePositionSnapshot (numSamples);
    blockStartTime = positionInfo.timeInSamples;

    const auto clockRuns = updateClock();
    synchroniseTransport (positionInfo.isPlaying && clockRuns);

    // An empty block still moves the mix on: the next block starts from the new value.
    const auto mixTarget = mixAmountParam->get();
    mixRamp.reset (numSamples);
    mixRamp.setCurrentAndTargetValue ((float) lastMix);
    mixRamp.setTargetValue (mixTarget);
    lastMix = mixTarget;

    if (numChannels < 2)
        return;

    auto* out0 = buffer.getWritePointer (0);
    auto* out1 = buffer.getWritePointer (1);
    const auto recordLength = recordBuffer.getNumChannels() == 2 ? recordBuffer.getNumSamples() : 0;
    auto* rec0 = recordLength > 0 ? recordBuffer.getWritePointer (0) : nullptr;
    auto* rec1 = recordLength > 0 ? recordBuffer.getWritePointer (1) : nullptr;

    if (recordLength > 0)
        recordBufferCleared.store (false, std::memory_order_relaxed);

    auto midiEvent = midi.cbegin();
    const auto midiEnd = midi.cend();

    const auto bar = samplesPerBar.load (std::memory_order_relaxed);
    const auto wholeBar = (int) bar;
    const auto isPlaying = playing.load();
    const auto guardEdges = reverseGuard.load();

    // The record head's index and the slice-boundary test are both host time modulo a length.
    TimeModulo recordIndex, slicePhase;
    recordIndex.start (blockStartTime, bar - 1.0);
    slicePhase.start (blockStartTime, sliceLength);

    for (int i = 0; i < numSamples; ++i)
    {
        for (; midiEvent != midiEnd; ++midiEvent)
        {
            const auto event = *midiEvent;

            if (event.samplePosition > i)
                break;

            if (event.samplePosition == i && useMidi.load (std::memory_order_relaxed))
                handleMidiEvent (event.data, event.numBytes);
        }

        const auto x0 = out0[i];
        const auto x1 = out1[i];

        // Recording. writePosition was set at the end of the previous sample, so input sample i lands
        // at the index of host time blockStartTime + i - 1. Negative host times are not recorded.
        if (isPlaying && ! preserveBufferParam->get())
        {
            const auto w = writePosition.load (std::memory_order_relaxed);

            if (w >= 0 && w < recordLength)
            {
                if (guardEdges && (w < barEdgeFade || w >= bar - barEdgeFade))
                {
                    const auto gain = w <= barEdgeFade - 1 ? w / (double) barEdgeFade : (bar - w) / barEdgeFade;
                    storeRecorded (rec0[w], (double) x0 * gain);
                    storeRecorded (rec1[w], (double) x1 * gain);
                }
                else
                {
                    storeRecorded (rec0[w], (double) x0);
                    storeRecorded (rec1[w], (double) x1);
                }

                highestWrittenIndex = juce::jmax (highestWrittenIndex, w);
            }
        }

        const auto engaged = engageParam->get();

        if (isPlaying)
        {
            if (engaged)
                engageLevel = engageLevel < 1.0f ? engageLevel + engageStep : 1.0f;
            else
                engageLevel = engageLevel > 0.0f ? engageLevel - engageStep : 0.0f;
        }

        const auto wet = ((double) mixRamp.getNextValue() - 1.0) / 100.0;

        if (isPlaying && engaged)
        {
            const auto wetEffective = (double) engageLevel * wet;
            const auto gain = (double) envelopeGain();
            const auto r = readPosition.load (std::memory_order_relaxed);
            const auto inRange = r >= 0 && r < recordLength;
            const auto s0 = inRange ? rec0[r] : 0.0;
            const auto s1 = inRange ? rec1[r] : 0.0;

            out0[i] = (SampleType) (s0 * gain * wetEffective + (double) x0 * (1.0 - wetEffective));
            out1[i] = (SampleType) (s1 * gain * wetEffective + (double) x1 * (1.0 - wetEffective));
        }
        else if (! passThruParam->get())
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

        writePosition.store ((int) recordIndex.value(), std::memory_order_relaxed);
        recordIndex.advance();

        // Read head and repeat cycle. The read head wraps at the bar length; the record head one
        // sample earlier, so the two drift by a sample at the bar's end.
        auto r = readPosition.load (std::memory_order_relaxed) + (forward.load (std::memory_order_relaxed) ? 1 : -1);

        if (r >= bar)
            r -= wholeBar;
        else if (r < 0)
            r += wholeBar;

        ++cycleElapsed;
        countDown (glitchRemaining);
        countDown (cycleRemaining);

        if (cycleRemaining == 0)
        {
            r = cycleStartReadPosition;
            cycleRemaining = repeatLength.load (std::memory_order_relaxed);
            cycleElapsed = 0;
        }

        readPosition.store (r, std::memory_order_relaxed);

        // Slice boundary: the first sample less than one sample past a multiple of the slice length.
        const auto onBoundary = slicePhase.value() < 1.0;
        slicePhase.advance();

        if (blockStartTime >= 0 && onBoundary)
        {
            const auto remaining = slicesUntilDecision;
            slicesUntilDecision = remaining - 1;

            if (remaining <= 1)
                startNextGlitch (time);
        }
    }
}

void BrakkelAudioProcessor::startNextGlitch (juce::int64 time)
{
    const auto bar = samplesPerBar.load (std::memory_order_relaxed);

    // The draws come in a fixed order, so a seed always gives the same sequence of glitches.
    const auto isForward = ! chancePasses (reverseChanceParam->get(), random.nextFloat());
    forward.store (isForward, std::memory_order_relaxed);

    const auto lo = minGlitchLengthParam->get();
    const auto hi = maxGlitchLengthParam->get();
    const auto length = lo < hi ? lo + random.nextInt (hi - lo + 1) : hi;

    slicesUntilDecision = length;
    glitchSlices.store (length, std::memory_order_relaxed);

    int slice = 0, position = 0;

    if (chancePasses (randomChanceParam->get(), random.nextFloat()))
    {
        slice = random.nextInt (slicesPerBar);
        position = (int) (slice * sliceLength - 1.0);

        if (position < 0)
            position += (int) bar;

        if (reverseGuard.load (std::memory_order_relaxed))
        {
            // Keep the glitch away from the record head, so it never plays across the seam between
            // fresh and bar-old audio.
            const auto span = (length + 1) * sliceLength;
            const auto write = writePosition.load (std::memory_order_relaxed);
            auto ahead = write + span;
            auto behind = position - span;

            if (ahead >= bar)
                ahead -= bar;

            if (behind < 0.0)
                behind += bar;

            if (write >= behind || ahead >= position)
            {
                slice = wrapSlice (slice - length, slicesPerBar);
                position = (int) (slice * sliceLength);
            }
        }
    }
    else
    {
        position = (int) std::fmod ((double) time, bar - 1.0);
        slice = (int) std::round (position / sliceLength);
    }

    chosenSlice.store (slice, std::memory_order_relaxed);
    glitchStartSlice.store (isForward ? slice : wrapSlice (slice - length, slicesPerBar), std::memory_order_relaxed);
    readPosition.store (position, std::memory_order_relaxed);

    cycleStartReadPosition = position;
    cycleRemaining = glitchRemaining = (int) (length * sliceLength);
    cycleElapsed = 0;
    repeatActive.store (false, std::memory_order_relaxed);

    // The repeat draw is taken even when the repeat is forced.
    if (chancePasses (repeatChanceParam->get(), random.nextFloat()) || forceRepeatParam->get())
        pickRepeatLength();
    else
        repeatLength.store (cycleRemaining, std::memory_order_relaxed);
}

void BrakkelAudioProcessor::pickRepeatLength()
{
    // A cascade: a row is only reached when every longer row has failed its draw.
    const juce::AudioParameterFloat* const rows[] = { repeat3QuartersParam,  repeatHalfBarParam, repeat1BeatParam,
                                                      repeatThree16thsParam, repeat8thParam,     repeat16thParam,
                                                      repeat32ndParam,       repeat64thParam,    repeat128thParam,
                                                      repeatUserParam };

    for (size_t row = 0; row < std::size (rows); ++row)
    {
        if (chancePasses (rows[row]->get(), random.nextFloat()))
        {
            cycleRemaining = repeatLengths[row];
            repeatActive.store (true, std::memory_order_relaxed);
            repeatLength.store (cycleRemaining, std::memory_order_relaxed);
            return;
        }
    }

    repeatLength.store (cycleRemaining, std::memory_order_relaxed);
}

void BrakkelAudioProcessor::handleMidiEvent (const juce::uint8* data, int numBytes)
{
    // Read straight from the buffer's bytes: building a MidiMessage could allocate for long messages.
    if (numBytes < 3)
        return;

    const auto status = data[0];

    if (status < 0x80 || status > 0x9f)
        return;

    const auto isNoteOn = (status & 0xf0) == 0x90;
    handleMidiNote (data[1] & 0x7f, isNoteOn && (data[2] & 0x7f) > 0);
}

void BrakkelAudioProcessor::handleMidiNote (int note, bool press)
{
    if (note < 60 || note > 82)
        return;

    const auto& target = noteTargets[(size_t) (note - 60)];

    const auto set = [] (juce::RangedAudioParameter& parameter, float normalised)
    {
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (normalised);
        parameter.endChangeGesture();
    };

    if (target.gate != nullptr)
    {
        set (*target.gate, press ? 1.0f : 0.0f);

        if (note == 60 && press)
            engageNoteReceived = true;
    }
    else if (target.momentary != nullptr)
    {
        auto& saved = savedNoteValues[(size_t) target.slot];

        if (press)
        {
            saved = target.momentary->get();
            set (*target.momentary, 1.0f);
        }
        else
        {
            set (*target.momentary, target.momentary->convertTo0to1 ((float) saved));
        }
    }
}
