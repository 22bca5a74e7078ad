// Pressing play and stop as a musician does: the first bar after a start never drops out, a slow song's
// glitches do not wait for memory, and a stop fades the glitch out instead of clicking.

#include "../Noise.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** The samples of channel 0 in runs of at least `minimumRun` below -60 dB. */
int silentSamples (const juce::AudioBuffer<float>& audio, int from, int to, int minimumRun)
{
    int silent = 0, run = 0;

    const auto endRun = [&]
    {
        if (run >= minimumRun)
            silent += run;

        run = 0;
    };

    for (int i = from; i < to; ++i)
    {
        if (std::abs (audio.getSample (0, i)) < 0.001f)
            ++run;
        else
            endRun();
    }

    endRun();
    return silent;
}

void setSeed (Host& host, int seed)
{
    host.set ("deterministic", 1.0f);
    host.set ("random_seed", (float) seed);
}
} // namespace

TEST (StartAndStop, TheFirstBarAfterAStartNeverDropsOut)
{
    // Default settings at 120 BPM, 48 kHz, a bar of two seconds. Random slices, reverses and repeats
    // decided in the first bar would play audio not recorded since the start; they play the input instead.
    constexpr int bar = 96000, tenMilliseconds = 480;
    int worst = 0;

    for (int seed = 1; seed <= 10; ++seed)
    {
        Host host (48000.0, 512);
        setSeed (host, seed);
        const auto out = host.run (2 * bar, noiseAt);
        const auto silent = silentSamples (out, 0, bar, tenMilliseconds);
        worst = std::max (worst, silent);
        EXPECT_EQ (silent, 0) << "seed " << seed << ": " << silent / 48 << " ms silent in the first bar";
    }

    RecordProperty ("worst_silent_ms_in_first_bar", worst / 48);
}

TEST (StartAndStop, WithTheBufferPreservedFromTheStartTheInputIsHeard)
{
    // Preserve from the very start: nothing is ever recorded, so every glitch plays the input.
    Host host (48000.0, 512);
    setSeed (host, 3);
    host.set ("preserve_buffer", 1.0f);
    host.set ("random_chance", 100.0f);
    const auto out = host.run (3 * 96000, noiseAt);
    EXPECT_EQ (silentSamples (out, 0, out.getNumSamples(), 480), 0);
}

TEST (StartAndStop, ASlowSongPlaysTheSameGlitchesWhenTheMessageThreadIsLate)
{
    // 50 BPM at 48 kHz: a bar of 4.8 s, beyond the four seconds of memory resident after preparing. The
    // message thread brings in the rest; a busy host's may do so a few hundred milliseconds late. The
    // glitches must not wait for it: the decisions are those of an offline render of the same seed, and
    // once the memory is there and a bar has been recorded into it, so is the sound.
    constexpr double rate = 48000.0, bpm = 50.0;
    constexpr int block = 512, bar = 230400;

    struct Run
    {
        std::vector<juce::int64> decisions;
        juce::AudioBuffer<float> out;
    };

    // `residentAfter`: samples played before the message thread first runs (-1: offline).
    const auto play = [&] (juce::int64 start, int residentAfter)
    {
        Host host (rate, block);
        setSeed (host, 11);
        host.set ("pass_thru", 0.0f); // Block: a hold would be silence
        host.set ("random_chance", 80.0f);
        host.playHead.bpm = bpm;
        host.playHead.time = start;
        host.processor.setNonRealtime (residentAfter < 0);

        Run run;
        run.out.setSize (2, 3 * bar);
        const auto& display = host.processor.engine().display();
        auto seen = display.glitchCount.load();

        for (int done = 0; done < run.out.getNumSamples(); done += block)
        {
            if (residentAfter >= 0 && done >= residentAfter)
                host.processor.engine().keepRecordingResident();

            const auto piece = host.run (block, noiseAt);

            for (int ch = 0; ch < 2; ++ch)
                run.out.copyFrom (ch, done, piece, ch, 0, block);

            if (display.glitchCount.load() != seen)
            {
                seen = display.glitchCount.load();
                run.decisions.push_back (display.lastDecisionTime.load());
            }
        }

        return run;
    };

    // From the start of a bar, and from 4.5 s into one, where the record head starts beyond the memory
    // there is at first.
    for (const juce::int64 start : { (juce::int64) 0, (juce::int64) bar + 216000 })
    {
        SCOPED_TRACE (start);
        const auto offline = play (start, -1);
        const auto prompt = play (start, 0);
        const auto late = play (start, 14400); // 300 ms

        EXPECT_EQ (prompt.decisions, offline.decisions);
        EXPECT_EQ (late.decisions, offline.decisions);
        ASSERT_GT (offline.decisions.size(), 10u);

        for (int i = 0; i < offline.out.getNumSamples(); ++i)
            ASSERT_EQ (prompt.out.getSample (0, i), offline.out.getSample (0, i)) << i;

        // The late run may play the input where the memory was missing, for a bar after it came.
        const auto settled = 14400 + block + bar;

        for (int i = settled; i < offline.out.getNumSamples(); ++i)
            ASSERT_EQ (late.out.getSample (0, i), offline.out.getSample (0, i)) << i;

        EXPECT_EQ (silentSamples (late.out, 0, late.out.getNumSamples(), 480), 0) << "nothing goes silent";
    }
}

TEST (StartAndStop, AStopFadesTheGlitchOutInsteadOfClicking)
{
    // A 220 Hz sine at half scale: its own largest step from sample to sample is 0.0144. Stopped, the
    // input passes; the glitch sounding at the stop fades into it over 99 samples, which adds at most a
    // 99th of the difference between the two (at most 1) to a step.
    constexpr double rate = 48000.0;
    const auto sine = [] (juce::int64 t)
    { return 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * (double) t / 48000.0); };
    const auto ownStep = 0.5 * 2.0 * juce::MathConstants<double>::pi * 220.0 / rate;
    const auto fadeStep = 1.0 / 98.0;
    double worst = 0.0;

    for (int seed = 1; seed <= 8; ++seed)
    {
        Host host (rate, 256);
        setSeed (host, seed);
        host.set ("reverse_chance", 60.0f);
        host.set ("random_chance", 80.0f);

        // The sine goes on whatever the transport does.
        juce::int64 played = 0;
        std::vector<float> input;
        const auto live = [&] (juce::int64)
        {
            input.push_back (sine (played++));
            return input.back();
        };

        // Two and a half bars, then stopped: the host's time stands still and it keeps calling.
        const auto before = host.run (240000 + 1234, live);
        host.playHead.isPlaying = false;
        const auto stoppedFrom = (int) played;
        const auto after = host.run (2048, live);

        auto previous = (double) before.getSample (0, before.getNumSamples() - 1);
        double largest = 0.0;

        for (int i = 0; i < 400; ++i)
        {
            const auto sample = (double) after.getSample (0, i);
            largest = std::max (largest, std::abs (sample - previous));
            previous = sample;
        }

        worst = std::max (worst, largest);
        EXPECT_LE (largest, ownStep + fadeStep) << "seed " << seed;

        // Once faded, the stopped sound is the input itself.
        for (int i = 200; i < 2048; ++i)
            ASSERT_EQ (after.getSample (0, i), input[(size_t) (stoppedFrom + i)]) << i;
    }

    RecordProperty ("worst_step_at_stop_x10000", (int) (worst * 10000.0));
}
