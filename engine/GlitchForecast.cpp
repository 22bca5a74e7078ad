/*
 * Replays the engine's glitch decisions without audio. fromSongStart builds a state at host time 0
 * whose counter makes the first boundary decide. run walks slice boundaries from a state up to its
 * last bar, drawing from a juce::Random seeded with the state's seed. At each boundary that
 * countBoundary accepts, startNextGlitch draws a glitch, which fills the caller's array until it
 * reaches capacity.
 */
#include "engine/GlitchForecast.h"

#include <cmath>

namespace GlitchForecast
{
DecisionState fromSongStart (const GlitchSettings& settings, std::int64_t seed, double samplesPerBar, int slicesPerBar,
                             const std::array<int, repeatLengths.size()>& repeatSamples) noexcept
{
    DecisionState state;
    state.seed = state.patternSeed = seed;
    state.slicesUntilDecision = 0; // the first boundary decides
    state.time = 0;
    state.bar = 0;
    state.slice = 0;
    state.slicesPerBar = slicesPerBar;
    state.samplesPerBar = samplesPerBar;
    // Fractional in general: 44100 samples over 16 slices gives 2756.25.
    state.sliceLength = samplesPerBar / slicesPerBar;
    state.repeatSamples = repeatSamples;
    state.settings = settings;
    return state;
}

int run (const DecisionState& state, int bars, bool fromItself, ForecastGlitch* out, int capacity) noexcept
{
    juce::Random random;
    random.setSeed (state.seed);
    auto slicesUntilDecision = state.slicesUntilDecision;
    // At least one slice, so the division and modulo below never take zero.
    const auto slices = juce::jmax (1, state.slicesPerBar);
    const auto lastBar = state.bar + bars - 1;
    const PatternSpan span (state.settings.pattern, slices);
    int count = 0;

    // Index counts slices from the song's start; with 16 slices, bar 2 slice 15 is 47, and the
    // next, 48, is bar 3 slice 0.
    for (auto index = state.bar * slices + state.slice + (fromItself ? 0 : 1); count < capacity; ++index)
    {
        const auto bar = index / slices;
        const auto slice = (int) (index % slices);

        if (bar > lastBar)
            break;

        if (! GlitchDecision::countBoundary (slicesUntilDecision, random, span, bar, slice, state.patternSeed))
            continue;

        // The live position is the place in the bar where the boundary's next sample is recorded.
        const auto inBar = slice * state.sliceLength;
        // First whole sample at or after the slice's start: slice 3 at 2756.25 is 8268.75, giving
        // 8269.
        const auto boundary = std::ceil (inBar);

        DecisionPoint point;
        point.slicesPerBar = slices;
        point.sliceLength = state.sliceLength;
        point.samplesPerBar = state.samplesPerBar;
        point.repeatSamples = &state.repeatSamples;
        point.writePosition = (int) boundary;
        point.livePosition = boundary + 1.0 < state.samplesPerBar ? boundary + 1.0 : 0.0;

        auto& forecast = out[count++];
        forecast.bar = bar;
        forecast.slice = slice;
        forecast.time = (double) bar * state.samplesPerBar + boundary;
        forecast.glitch = GlitchDecision::startNextGlitch (random, state.settings, point);
        // The drawn glitch's length in slices reloads the countdown to the next decision.
        slicesUntilDecision = forecast.glitch.slices;
        forecast.randomSlice = forecast.glitch.randomPosition;
    }

    return count;
}
} // namespace GlitchForecast
