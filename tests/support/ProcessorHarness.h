#pragma once

#include "plugin/BrakkelAudioProcessor.h"

#include <functional>
#include <vector>

/** One channel of the recording as the engine would play it back: [start, start + count). */
inline std::vector<double> recorded (const Recording& recording, int channel, int start, int count)
{
    std::vector<double> samples;

    for (int i = start; i < start + count; ++i)
        samples.push_back (recording.readForDisplay (channel, i));

    return samples;
}

/** The loudest sample of one channel of the recording in [start, start + count). */
inline double recordedPeak (const Recording& recording, int channel, int start, int count)
{
    double peak = 0.0;

    for (const auto sample : recorded (recording, channel, start, count))
        peak = std::max (peak, std::abs (sample));

    return peak;
}

/** A play head the test controls. With answerEvery > 1 it reports a position only in every n-th block,
    as hosts do that send their time only when it changes. */
struct TestPlayHead final : juce::AudioPlayHead
{
    double bpm = 120.0;
    juce::int64 time = 0;
    bool isPlaying = true;
    bool hasTempo = true;
    int answerEvery = 1;
    int calls = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        const auto call = const_cast<TestPlayHead*> (this)->calls++;

        if (answerEvery > 1 && call % answerEvery != 0)
            return {};

        PositionInfo info;
        info.setTimeInSamples (time);
        info.setIsPlaying (isPlaying);

        if (hasTempo)
            info.setBpm (bpm);

        return info;
    }
};

/** Drives a processor as a host does: prepare once, then blocks with a play head and MIDI. */
struct Host
{
    explicit Host (double rate = 44100.0, int size = 512)
        : sampleRate (rate)
        , blockSize (size)
    {
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    ~Host() { processor.setPlayHead (nullptr); }

    void set (const juce::String& id, float plainValue)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    /** Runs one block of `input` (two channels) at the play head's time, then moves the time on. */
    template <typename T>
    void process (juce::AudioBuffer<T>& block, juce::MidiBuffer& midi)
    {
        processor.processBlock (block, midi);

        if (playHead.isPlaying)
            playHead.time += block.getNumSamples();
    }

    /** Feeds `numSamples` of the signal `source(t)` in blocks and returns the output, channel 0 and 1. */
    juce::AudioBuffer<float> run (int numSamples, const std::function<float (juce::int64)>& source)
    {
        juce::AudioBuffer<float> out (2, numSamples);
        juce::MidiBuffer midi;

        for (int start = 0; start < numSamples; start += blockSize)
        {
            const auto n = std::min (blockSize, numSamples - start);
            juce::AudioBuffer<float> block (2, n);

            for (int i = 0; i < n; ++i)
            {
                const auto v = source (playHead.time + i);
                block.setSample (0, i, v);
                block.setSample (1, i, -v);
            }

            process (block, midi);

            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, start, block, ch, 0, n);
        }

        return out;
    }

    juce::AudioBuffer<float> run (int numSamples) { return run (numSamples, ramp); }

    /** A signal whose every sample tells the host time it was played at. */
    static float ramp (juce::int64 t) { return (float) ((t % 10007) + 1) / 10007.0f; }

    double sampleRate;
    int blockSize;
    TestPlayHead playHead;
    BrakkelAudioProcessor processor;
};
