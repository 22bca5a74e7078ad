#include "engine/GlitchDecision.h"

#include <cmath>

namespace GlitchDecision
{
Glitch startNextGlitch (juce::Random& random, const GlitchSettings& settings, const DecisionPoint& point) noexcept
{
    const auto bar = point.samplesPerBar;
    const auto sliceLength = point.sliceLength;
    Glitch glitch;

    glitch.forward = ! chancePasses (settings.reverseChance, random.nextFloat());

    const auto lo = settings.minGlitchLength;
    const auto hi = settings.maxGlitchLength;
    const auto length = lo < hi ? lo + random.nextInt (hi - lo + 1) : hi;
    glitch.slices = length;

    int chosenSlice = 0;
    double position = 0.0;

    if (chancePasses (settings.randomChance, random.nextFloat()))
    {
        // A random slice of the recorded bar, from its first sample.
        glitch.randomPosition = true;
        chosenSlice = random.nextInt (point.slicesPerBar);
        position = chosenSlice * sliceLength;

        if (settings.reverseGuard)
        {
            // Keep the glitch away from the record head, so it never plays across the seam between
            // fresh and bar-old audio.
            const auto span = (length + 1) * sliceLength;
            const auto write = point.writePosition;
            auto ahead = write + span;
            auto behind = position - span;

            if (ahead >= bar)
                ahead -= bar;

            if (behind < 0.0)
                behind += bar;

            if (write >= behind || ahead >= position)
            {
                chosenSlice = wrapSlice (chosenSlice - length, point.slicesPerBar);
                position = chosenSlice * sliceLength;
            }
        }
    }
    else
    {
        // The live position: the place in the bar of the next sample, which the record head is about to
        // write, exactly as the record head has it.
        position = point.livePosition;
        chosenSlice = wrapSlice ((int) std::round (position / sliceLength), point.slicesPerBar);
    }

    glitch.startSlice = glitch.forward ? chosenSlice : wrapSlice (chosenSlice - length, point.slicesPerBar);
    glitch.readStart = position;
    glitch.samples = glitch.cycleSamples = (int) (length * sliceLength);

    // The repeat draw is taken even when the repeat is forced.
    if (chancePasses (settings.repeatChance, random.nextFloat()) || settings.forceRepeat)
    {
        if (const auto row = pickRepeatLength (random, settings); row >= 0)
        {
            glitch.repeat = true;
            glitch.cycleSamples = (*point.repeatSamples)[(size_t) row];
        }
    }

    return glitch;
}

juce::Random sideStream (const juce::Random& decisions, int stream) noexcept
{
    // SplitMix64 of the generator's state and the stream: neighbouring states and streams give unrelated
    // seeds.
    auto z = (std::uint64_t) decisions.getSeed() + std::uint64_t{ 0x9e3779b97f4a7c15 } * (std::uint64_t) (stream + 1);
    z = (z ^ (z >> 30)) * std::uint64_t{ 0xbf58476d1ce4e5b9 };
    z = (z ^ (z >> 27)) * std::uint64_t{ 0x94d049bb133111eb };
    return juce::Random ((juce::int64) (z ^ (z >> 31)));
}

Glitch playedAsInput (Glitch drawn, const DecisionPoint& point) noexcept
{
    drawn.forward = true;
    drawn.repeat = false;
    drawn.randomPosition = false;
    drawn.cycleSamples = drawn.samples;
    drawn.readStart = point.livePosition;
    drawn.startSlice = point.sliceLength > 0.0
                           ? wrapSlice ((int) std::round (point.livePosition / point.sliceLength), point.slicesPerBar)
                           : 0;
    return drawn;
}

int pickRepeatLength (juce::Random& random, const GlitchSettings& settings) noexcept
{
    // A cascade: a length is only reached when every longer one has failed its draw.
    for (size_t row = 0; row < repeatLengths.size(); ++row)
        if (chancePasses (settings.*repeatLengths[row].chance, random.nextFloat()))
            return (int) row;

    return -1;
}
} // namespace GlitchDecision
