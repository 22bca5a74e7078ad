#include "DemoLoop.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace render
{
namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    /** A bar is four beats of four sixteenths; the pattern is two bars long. */
    constexpr int stepsPerBar = 16;
    constexpr int patternSteps = 2 * stepsPerBar;

    enum class Drum
    {
        kick,
        snare,
        ghostSnare,
        closedHat,
        openHat
    };

    struct Hit
    {
        int step;
        Drum drum;
    };

    // Bar one is a plain backbeat; bar two pushes the kick and fills the hats, so glitches taken from
    // either bar sound different.
    constexpr Hit pattern[] = {
        { 0, Drum::kick },       { 8, Drum::kick },       { 10, Drum::kick },      { 4, Drum::snare },
        { 12, Drum::snare },     { 0, Drum::closedHat },  { 2, Drum::closedHat },  { 4, Drum::closedHat },
        { 6, Drum::closedHat },  { 8, Drum::closedHat },  { 10, Drum::closedHat }, { 12, Drum::closedHat },
        { 14, Drum::openHat },   { 16, Drum::kick },      { 19, Drum::kick },      { 24, Drum::kick },
        { 27, Drum::kick },      { 20, Drum::snare },     { 28, Drum::snare },     { 31, Drum::ghostSnare },
        { 16, Drum::closedHat }, { 18, Drum::closedHat }, { 20, Drum::closedHat }, { 22, Drum::closedHat },
        { 24, Drum::closedHat }, { 25, Drum::closedHat }, { 26, Drum::closedHat }, { 27, Drum::closedHat },
        { 28, Drum::closedHat }, { 29, Drum::closedHat }, { 30, Drum::closedHat }, { 31, Drum::closedHat },
    };

    /** A small xorshift generator: the same seed gives the same noise on every machine. */
    struct Noise
    {
        explicit Noise (std::uint32_t seed)
            : state (seed == 0 ? 0x9e3779b9u : seed)
        {
        }

        float next()
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return (float) ((double) state / 4294967295.0 * 2.0 - 1.0);
        }

        std::uint32_t state;
    };

    struct Voice
    {
        double seconds;    // how long the hit rings
        float left, right; // pan gains
    };

    Voice voiceOf (Drum drum)
    {
        switch (drum)
        {
            case Drum::kick:
                return { 0.45, 1.0f, 1.0f };
            case Drum::snare:
                return { 0.3, 1.0f, 0.85f };
            case Drum::ghostSnare:
                return { 0.15, 1.0f, 0.85f };
            case Drum::closedHat:
                return { 0.06, 0.7f, 1.0f };
            case Drum::openHat:
                return { 0.35, 0.7f, 1.0f };
        }

        return { 0.0, 0.0f, 0.0f };
    }

    /** What every hit of one drum has in common, sample by sample: the pitched part of its sound and the
        envelope of its noise. Worked out once per drum with exactly the arithmetic a single hit would do,
        so a loop of any length costs one evaluation of each curve, not one per hit. */
    struct DrumShape
    {
        std::vector<double> tone;          // the noise-free part of the hit
        std::vector<double> noiseEnvelope; // what the noise is multiplied by, before its level
    };

    DrumShape shapeOf (Drum drum, int length, double sampleRate)
    {
        DrumShape shape;
        shape.tone.resize ((size_t) length, 0.0);
        shape.noiseEnvelope.resize ((size_t) length, 0.0);
        double phase = 0.0;

        for (int i = 0; i < length; ++i)
        {
            const auto t = i / sampleRate;
            auto& tone = shape.tone[(size_t) i];
            auto& noiseEnvelope = shape.noiseEnvelope[(size_t) i];

            switch (drum)
            {
                case Drum::kick:
                    // Pitch falls from about 170 Hz to 48 Hz; a 3 ms noise click marks the beater.
                    phase += twoPi * (48.0 + 120.0 * std::exp (-t * 35.0)) / sampleRate;
                    tone = std::sin (phase) * std::exp (-t * 6.5) * 0.9;
                    noiseEnvelope = 1.0 - t / 0.003;
                    break;
                case Drum::snare:
                case Drum::ghostSnare:
                    // Two drum-head modes and a burst of bright noise for the wires.
                    tone = std::sin (twoPi * 190.0 * t) * std::exp (-t * 25.0) * 0.35 +
                           std::sin (twoPi * 330.0 * t) * std::exp (-t * 30.0) * 0.15;
                    noiseEnvelope = std::exp (-t * 16.0);
                    break;
                case Drum::closedHat:
                    noiseEnvelope = std::exp (-t * 70.0);
                    break;
                case Drum::openHat:
                    noiseEnvelope = std::exp (-t * 9.0);
                    break;
            }
        }

        return shape;
    }

    void addHit (juce::AudioBuffer<float>& out, Drum drum, const DrumShape& shape, int start, double sampleRate,
                 std::uint32_t seed)
    {
        const auto voice = voiceOf (drum);
        const auto length = juce::jmin ((int) shape.tone.size(), out.getNumSamples() - start);
        auto* left = out.getWritePointer (0, start);
        auto* right = out.getWritePointer (1, start);
        Noise noise (seed);
        float previousNoise = 0.0f;

        for (int i = 0; i < length; ++i)
        {
            const auto t = i / sampleRate;
            const auto n = noise.next();
            const auto bright = n - previousNoise; // first difference: a gentle high-pass for the noise
            previousNoise = n;
            const auto tone = shape.tone[(size_t) i];
            const auto noiseEnvelope = shape.noiseEnvelope[(size_t) i];
            double v = 0.0;

            switch (drum)
            {
                case Drum::kick:
                    v = tone;

                    if (t < 0.003)
                        v += n * noiseEnvelope * 0.3;

                    break;
                case Drum::snare:
                case Drum::ghostSnare:
                {
                    const auto level = drum == Drum::snare ? 1.0 : 0.3;
                    v = level * (tone + bright * noiseEnvelope * 0.45);
                    break;
                }
                case Drum::closedHat:
                    v = bright * noiseEnvelope * 0.22;
                    break;
                case Drum::openHat:
                    v = bright * noiseEnvelope * 0.16;
                    break;
            }

            left[i] += (float) v * voice.left;
            right[i] += (float) v * voice.right;
        }
    }
} // namespace

juce::AudioBuffer<float> synthesiseDemoLoop (double sampleRate, double bpm, int numSamples)
{
    // A bar is four beats.
    const auto samplesPerStep = sampleRate * 60.0 / bpm * 4.0 / stepsPerBar;
    return synthesiseDemoLoop (
        sampleRate, [samplesPerStep] (int step) { return step * samplesPerStep; }, numSamples);
}

juce::AudioBuffer<float> synthesiseDemoLoop (double sampleRate, const SixteenthTimes& sixteenthTimes, int numSamples)
{
    juce::AudioBuffer<float> out (2, juce::jmax (0, numSamples));
    out.clear();

    std::map<Drum, DrumShape> shapes;

    for (const auto& hit : pattern)
        if (shapes.count (hit.drum) == 0)
            shapes.emplace (hit.drum, shapeOf (hit.drum, (int) (voiceOf (hit.drum).seconds * sampleRate), sampleRate));

    for (int patternStart = 0;; patternStart += patternSteps)
    {
        if (sixteenthTimes (patternStart) >= numSamples)
            break;

        for (const auto& hit : pattern)
        {
            const auto step = patternStart + hit.step;
            const auto start = (juce::int64) std::llround (sixteenthTimes (step));

            if (start < numSamples)
                addHit (out, hit.drum, shapes.at (hit.drum), (int) start, sampleRate,
                        (std::uint32_t) (step * 31 + (int) hit.drum + 1));
        }
    }

    // Keep overlapping hits inside full scale without a hard edge.
    for (int channel = 0; channel < 2; ++channel)
    {
        auto* samples = out.getWritePointer (channel);

        for (int i = 0; i < numSamples; ++i)
            samples[i] = std::tanh (samples[i] * 0.8f); // peaks near -2 dBFS
    }

    return out;
}

} // namespace render
