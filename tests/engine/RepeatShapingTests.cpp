// Shaping a beat repeat, measured: each cycle lower in pitch, quieter, gated, or darker through a filter
// that closes cycle by cycle; and the filter on a glitch that is not a repeat.

#include "../Noise.h"
#include "engine/GlitchEngine.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int bar = 96000;     // 120 BPM
constexpr int quarter = 24000; // a 1/4 repeat's cycle

float sineAt (std::int64_t t)
{
    return 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (double) t / rate);
}

/** A glitch a bar long from every bar line: straight from the live position, a beat repeat of quarter
    notes (four cycles) unless `repeat` is off, reversed when `reversed`. */
GlitchEngine::Settings wholeBarGlitches (bool repeat, bool reversed)
{
    GlitchEngine::Settings s;
    s.minGlitchLength = s.maxGlitchLength = 16;
    s.randomChance = 0.0f;
    s.reverseChance = reversed ? 100.0f : 0.0f;
    s.repeatChance = repeat ? 100.0f : 0.0f;
    setEveryRepeatLengthChance (s, 0.0f);
    s.repeat1BeatChance = 100.0f;
    s.deterministic = true;
    return s;
}

/** Two bars of `source` through the engine; returns channel 0 of the second (the first records it), from
    the first sample of the glitch decided on its bar line. */
std::vector<double> secondBar (const GlitchEngine::Settings& settings, float (*source) (std::int64_t))
{
    constexpr int block = 480; // a bar is 200 of them
    GlitchEngine engine;
    engine.prepare (rate);
    std::vector<double> left (block), right (block), out;

    for (std::int64_t t = 0; t < 2 * bar + block; t += block)
    {
        for (int i = 0; i < block; ++i)
            left[(size_t) i] = right[(size_t) i] = source (t + i);

        engine.beginBlock ({ 120.0, t, true }, settings, block);
        engine.process (left.data(), right.data(), 0, block);

        for (int i = 0; i < block; ++i)
            if (t + i > bar && t + i <= 2 * bar)
                out.push_back (left[(size_t) i]);
    }

    return out;
}

/** The same length of the input itself, from the same place. */
std::vector<double> secondBarOfInput (float (*source) (std::int64_t))
{
    std::vector<double> in;

    for (std::int64_t t = bar + 1; t <= 2 * bar; ++t)
        in.push_back (source (t));

    return in;
}

/** Samples [from, to) of a cycle, clear of the envelope at its edges. */
std::vector<double> middleOf (const std::vector<double>& audio, int cycle, int length = quarter)
{
    const auto start = cycle * length + 1500;
    return { audio.begin() + start, audio.begin() + (cycle + 1) * length - 1500 };
}

double rms (const std::vector<double>& audio)
{
    double sum = 0.0;

    for (const auto x : audio)
        sum += x * x;

    return std::sqrt (sum / (double) audio.size());
}

/** The frequency of a steady tone, from the times of its upward zero crossings. */
double frequencyOf (const std::vector<double>& audio)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;

    for (size_t i = 1; i < audio.size(); ++i)
    {
        if (audio[i - 1] < 0.0 && audio[i] >= 0.0)
        {
            const auto at = (double) (i - 1) + audio[i - 1] / (audio[i - 1] - audio[i]);

            if (first < 0.0)
                first = at;
            else
                ++crossings;

            last = at;
        }
    }

    return crossings * rate / (last - first);
}

/** The power spectrum of `audio`, averaged over half-overlapping Hann-windowed frames of 2048. */
std::vector<double> powerSpectrum (const std::vector<double>& audio)
{
    constexpr int order = 11, size = 1 << order;
    juce::dsp::FFT fft (order);
    juce::dsp::WindowingFunction<float> window (size, juce::dsp::WindowingFunction<float>::hann, false);
    std::vector<double> power (size / 2, 0.0);
    std::vector<float> frame (2 * size);

    for (size_t start = 0; start + size <= audio.size(); start += size / 2)
    {
        std::fill (frame.begin(), frame.end(), 0.0f);

        for (int i = 0; i < size; ++i)
            frame[(size_t) i] = (float) audio[start + (size_t) i];

        window.multiplyWithWindowingTable (frame.data(), size);
        fft.performFrequencyOnlyForwardTransform (frame.data());

        for (int bin = 0; bin < size / 2; ++bin)
            power[(size_t) bin] += (double) frame[(size_t) bin] * frame[(size_t) bin];
    }

    return power;
}

double binHz (double bin)
{
    return bin * rate / 2048.0;
}

/** The energy above `hertz`. */
double energyAbove (const std::vector<double>& power, double hertz)
{
    double above = 0.0;

    for (size_t bin = 1; bin < power.size(); ++bin)
        if (binHz ((double) bin) >= hertz)
            above += power[bin];

    return above;
}

/** Where a low-pass filter's response falls to half the power (its cutoff): the first frequency at which
    the output's power, against the input's, smoothed over a few bins, drops below one half. */
double halfPowerFrequency (const std::vector<double>& output, const std::vector<double>& input)
{
    const auto out = powerSpectrum (output), in = powerSpectrum (input);

    for (size_t bin = 4; bin + 4 < out.size(); ++bin)
    {
        double o = 0.0, i = 0.0;

        for (auto near = bin - 3; near <= bin + 3; ++near)
        {
            o += out[near];
            i += in[near];
        }

        if (o < 0.5 * i)
            return binHz ((double) bin);
    }

    return 0.0;
}

struct ShapingCase
{
    const char* what;
    bool repeat, reversed;
    std::function<void (GlitchEngine::Settings&)> shape;
    float (*source) (std::int64_t);
    std::function<void (const std::vector<double>& out)> check;
};
} // namespace

TEST (RepeatShaping, EachSettingShapesTheCyclesAsMeasured)
{
    const ShapingCase cases[] = {
        { "pitch -1 st: each cycle a semitone below the one before", true, false,
          [] (auto& s) { s.repeatPitch = -1.0f; }, sineAt,
          [] (const auto& out)
          {
              for (int cycle = 1; cycle < 4; ++cycle)
              {
                  const auto ratio = frequencyOf (middleOf (out, cycle)) / frequencyOf (middleOf (out, cycle - 1));
                  EXPECT_NEAR (1200.0 * std::log2 (ratio), -100.0, 3.0) << "cycle " << cycle << ", in cents";
              }
          } },

        { "decay 50 %: each cycle's level half the one before", true, false, [] (auto& s) { s.repeatDecay = 50.0f; },
          sineAt,
          [] (const auto& out)
          {
              for (int cycle = 1; cycle < 4; ++cycle)
                  EXPECT_NEAR (rms (middleOf (out, cycle)) / rms (middleOf (out, cycle - 1)), 0.5, 0.01) << cycle;
          } },

        { "gate 50 %: the second half of each cycle silent, no step beyond the fade's", true, false,
          [] (auto& s) { s.repeatGate = 50.0f; }, sineAt,
          [] (const auto& out)
          {
              const auto ownStep = 0.5 * 2.0 * juce::MathConstants<double>::pi * 440.0 / rate;
              double largest = 0.0;

              for (size_t i = 1; i < out.size(); ++i)
                  largest = std::max (largest, std::abs (out[i] - out[i - 1]));

              EXPECT_LE (largest, ownStep + 0.5 / 96.0);

              for (int cycle = 0; cycle < 4; ++cycle)
              {
                  EXPECT_GT (rms ({ out.begin() + cycle * quarter + 1000, out.begin() + cycle * quarter + 11000 }),
                             0.3);
                  EXPECT_EQ (rms ({ out.begin() + cycle * quarter + 12000, out.begin() + (cycle + 1) * quarter }), 0.0)
                      << cycle;
              }
          } },

        { "low-pass at 1 kHz on a reversed glitch of noise: above 4 kHz at least 24 dB down", false, true,
          [] (auto& s)
          {
              s.filterMode = 1;
              s.filterFrequency = 1000.0f;
          },
          noiseAt,
          [] (const auto& out)
          {
              // Against the same stretch of the noise itself (reversed, which changes nothing of its spectrum).
              const auto in = secondBarOfInput (noiseAt);
              const std::vector<double> middleOut (out.begin() + 2000, out.end() - 2000);
              const std::vector<double> middleIn (in.begin() + 2000, in.end() - 2000);
              const auto ratio =
                  energyAbove (powerSpectrum (middleOut), 4000.0) / energyAbove (powerSpectrum (middleIn), 4000.0);
              EXPECT_LE (10.0 * std::log10 (ratio), -24.0);
          } },

        { "sweep -1 octave: the cutoff an octave lower every cycle", true, false,
          [] (auto& s)
          {
              s.filterMode = 1;
              s.filterFrequency = 6000.0f;
              s.filterSweep = -1.0f;
          },
          noiseAt,
          [] (const auto& out)
          {
              // Each cycle repeats the first one's audio: the input of the glitch's first quarter note.
              const auto in = middleOf (secondBarOfInput (noiseAt), 0);

              for (int cycle = 0; cycle < 4; ++cycle)
              {
                  const auto expected = 6000.0 / std::exp2 (cycle);
                  EXPECT_NEAR (std::log2 (halfPowerFrequency (middleOf (out, cycle), in) / expected), 0.0, 0.1)
                      << "cycle " << cycle << ": cutoff " << halfPowerFrequency (middleOf (out, cycle), in)
                      << " Hz, not " << expected;
              }
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto settings = wholeBarGlitches (c.repeat, c.reversed);
        c.shape (settings);
        c.check (secondBar (settings, c.source));
    }
}

TEST (RepeatShaping, AGlitchThatIsNoRepeatKeepsItsCyclesAndALiveOneIsNeverFiltered)
{
    // Pitch, decay and gate shape a beat repeat's cycles; a glitch that is no repeat has one pass and
    // keeps it. The filter leaves a live glitch (the input as it comes) alone.
    const auto plain = wholeBarGlitches (false, false);
    auto shaped = plain;
    shaped.repeatPitch = -5.0f;
    shaped.repeatDecay = 50.0f;
    shaped.repeatGate = 30.0f;
    shaped.filterMode = 3;
    shaped.filterFrequency = 5000.0f;
    shaped.filterSweep = -1.0f;
    EXPECT_EQ (secondBar (shaped, noiseAt), secondBar (plain, noiseAt));
}
