// The engine renders the stretches between events as runs; they must sound exactly as the same samples
// rendered one by one, whatever happens around them.

#include "engine/GlitchEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
/** A performance drawn from `seed`: settings that change now and then, tempo changes, stops, starts and
    jumps, blocks of any size cut into pieces as MIDI notes cut them. */
template <typename SampleType>
std::vector<SampleType> perform (std::int64_t seed, bool runs)
{
    // Both calls with one seed draw the same numbers in the same order, since no draw depends on
    // the engine's output, so the two performances differ only in whether runs are enabled.
    juce::Random dice (seed);
    GlitchEngine engine;
    engine.setRunsEnabled (runs);
    // The rate is drawn too, so a seed plays at either 48 kHz or 44.1 kHz.
    engine.prepare (dice.nextBool() ? 48000.0 : 44100.0);

    GlitchEngine::Settings settings;
    // With a fixed seed the engine's own random choices repeat between the two performances as
    // well.
    settings.deterministic = true;
    settings.randomSeed = (int) seed;
    std::vector<SampleType> out, left, right;
    std::int64_t time = 0;
    double bpm = 120.0;
    bool playing = true;

    for (int block = 0; block < 400; ++block)
    {
        // Now and then something changes, as a musician or the host would change it.
        switch (dice.nextInt (40))
        {
            case 0:
                settings.reverseChance = dice.nextFloat() * 100.0f;
                break;
            case 1:
                settings.randomChance = dice.nextFloat() * 100.0f;
                break;
            case 2:
                settings.repeatChance = dice.nextFloat() * 100.0f;
                break;
            case 3:
                setEveryRepeatLengthChance (settings, dice.nextFloat() * 60.0f);
                break;
            case 4:
                settings.preserveBuffer = ! settings.preserveBuffer;
                break;
            case 5:
                settings.reverseGuard = ! settings.reverseGuard;
                break;
            case 6:
                settings.tripletMode = ! settings.tripletMode;
                break;
            case 7:
                settings.enableEnvelope = ! settings.enableEnvelope;
                break;
            case 8:
                settings.envelopeIsLong = ! settings.envelopeIsLong;
                break;
            case 9:
                settings.passThru = ! settings.passThru;
                break;
            case 10:
                settings.engage = ! settings.engage;
                break;
            case 11:
                settings.mixAmount = 1.0f + dice.nextFloat() * 100.0f;
                break;
            case 12:
                settings.repeatDecay = dice.nextFloat() * 60.0f;
                break;
            case 13:
                settings.repeatGate = 20.0f + dice.nextFloat() * 80.0f;
                break;
            case 14:
                settings.filterMode = dice.nextInt (4);
                break;
            case 15:
                settings.filterSweep = dice.nextFloat() * 2.0f - 1.0f;
                break;
            case 16:
                settings.pattern = dice.nextInt (5);
                break;
            case 17:
                // A whole tempo from 60 to 199 BPM.
                bpm = 60.0 + dice.nextInt (140);
                break;
            case 18:
                playing = ! playing;
                break;
            case 19:
                // A jump back of up to 49999 samples, held at zero so the host time never goes
                // negative.
                time = juce::jmax<std::int64_t> (0, time - dice.nextInt (50000));
                break;
            case 20:
                settings.maxGlitchLength = 1 + dice.nextInt (16);
                break;
            default:
                break;
        }

        // Half the blocks are 1 to 64 samples long and half 1 to 2048, so runs are often cut short
        // by a block's end.
        const auto size = 1 + dice.nextInt (dice.nextBool() ? 64 : 2048);
        left.resize ((size_t) size);
        right.resize ((size_t) size);

        for (int i = 0; i < size; ++i)
        {
            // The input depends only on host time, with a different step for each channel, so a
            // jump back feeds the same samples again.
            left[(size_t) i] = (SampleType) std::sin ((double) (time + i) * 0.013);
            right[(size_t) i] = (SampleType) std::sin ((double) (time + i) * 0.021);
        }

        // One beginBlock covers the whole block; the pieces below then process its ranges [done,
        // done + piece) in order.
        engine.beginBlock ({ bpm, time, playing }, settings, size);

        for (int done = 0; done < size;)
        {
            // A piece reaches at most to the block's end: with size 100 and done 90, a draw of 50
            // gives min (10, 51) = 10.
            const auto piece = juce::jmin (size - done, 1 + dice.nextInt (size));
            engine.process (left.data(), right.data(), done, done + piece);
            done += piece;

            // A note between two pieces changes a chance, as MIDI control does.
            if (dice.nextInt (8) == 0)
            {
                // A change between pieces also stays in `settings`, so the next beginBlock passes
                // it on too.
                settings.repeatChance = dice.nextBool() ? 100.0f : 33.3f;
                engine.setSettings (settings);
            }
        }

        // Each block's left and then right samples go into one vector, so a difference anywhere on
        // either channel shows.
        out.insert (out.end(), left.begin(), left.end());
        out.insert (out.end(), right.begin(), right.end());

        // A stopped transport reports the same host time block after block.
        if (playing)
            time += size;
    }

    return out;
}
} // namespace

TEST (Runs, SoundExactlyAsTheSamplesOneByOne)
{
    for (std::int64_t seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE (seed);
        const auto floatRuns = perform<float> (seed, true), floatSamples = perform<float> (seed, false);
        // Equal lengths are checked first, so the loop below reads only within both vectors, and
        // the first differing sample ends the test with its index.
        ASSERT_EQ (floatRuns.size(), floatSamples.size());

        for (size_t i = 0; i < floatRuns.size(); ++i)
            ASSERT_EQ (floatRuns[i], floatSamples[i]) << "float, sample " << i;

        const auto doubleRuns = perform<double> (seed, true), doubleSamples = perform<double> (seed, false);

        for (size_t i = 0; i < doubleRuns.size(); ++i)
            ASSERT_EQ (doubleRuns[i], doubleSamples[i]) << "double, sample " << i;
    }
}

TEST (Runs, ShapedRepeatsSoundExactlyAsTheSamplesOneByOne)
{
    // Long beat repeats whose cycles are transposed, filtered, gated and fading, in blocks of any size.
    for (const auto pitch : { -1.0f, 2.5f })
    {
        // Glitches of 8 to 16 units that are always beat repeats, of a beat or an eighth, each
        // shaped by pitch, decay, gate and a low-pass filter sweeping down.
        GlitchEngine::Settings settings;
        settings.deterministic = true;
        settings.minGlitchLength = 8;
        settings.maxGlitchLength = 16;
        settings.repeatChance = 100.0f;
        setEveryRepeatLengthChance (settings, 0.0f);
        settings.repeat1BeatChance = 50.0f;
        settings.repeat8thChance = 100.0f;
        settings.repeatPitch = pitch;
        settings.repeatDecay = 20.0f;
        settings.repeatGate = 70.0f;
        settings.filterMode = 1;
        settings.filterFrequency = 3000.0f;
        settings.filterSweep = -0.3f;

        std::vector<double> outputs[2];

        // Outputs with runs go to index 0 and sample by sample to index 1.
        for (const auto runs : { true, false })
        {
            GlitchEngine engine;
            engine.setRunsEnabled (runs);
            engine.prepare (48000.0);
            // A fresh generator with the same seed for each engine gives both the same block
            // sizes, so the two outputs line up sample for sample.
            juce::Random sizes (5);
            std::vector<double> left, right;

            // Six bars at 120 BPM and 48 kHz (96000 samples each), in blocks of 1 to 1500 samples.
            for (std::int64_t time = 0; time < 6 * 96000;)
            {
                const auto size = 1 + sizes.nextInt (1500);
                left.resize ((size_t) size);
                right.resize ((size_t) size);

                for (int i = 0; i < size; ++i)
                    left[(size_t) i] = right[(size_t) i] = std::sin ((double) (time + i) * 0.017);

                engine.beginBlock ({ 120.0, time, true }, settings, size);
                engine.process (left.data(), right.data(), 0, size);
                outputs[runs ? 0 : 1].insert (outputs[runs ? 0 : 1].end(), left.begin(), left.end());
                time += size;
            }
        }

        for (size_t i = 0; i < outputs[0].size(); ++i)
            ASSERT_EQ (outputs[0][i], outputs[1][i]) << "pitch " << pitch << ", sample " << i;
    }
}
