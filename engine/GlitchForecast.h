#pragma once

#include "engine/GlitchDecision.h"
#include "engine/GlitchSettings.h"
#include "engine/RepeatLengths.h"

#include <array>
#include <cstdint>

/** Where the glitch decisions stand at a slice boundary, once it has been counted: all that the decisions
    to come depend on. The engine publishes it at every boundary. */
struct DecisionState
{
    std::int64_t seed = 0; // the generator's state
    int slicesUntilDecision = 0;
    std::int64_t time = -1; // the host time of the boundary (-1: none yet)
    std::int64_t bar = 0;   // its bar, counted from the song's start
    int slice = 0;          // its slice in the bar
    std::int64_t patternSeed = 0;
    int slicesPerBar = 16;
    double sliceLength = 6000.0;
    double samplesPerBar = 96000.0;
    std::array<int, repeatLengths.size()> repeatSamples{};
    GlitchSettings settings;

    /** The glitch the boundary decided (as drawn), or else the one playing; and whether it plays the input
        instead, nothing having been recorded for it to play. */
    Glitch glitch;
    bool decided = false;
    bool playsInput = false;
    bool playing = false;
};

/** One glitch the decisions will take: at which boundary, and what it plays. */
struct ForecastGlitch
{
    std::int64_t bar = 0;
    int slice = 0;
    double time = 0.0; // where the boundary falls, in samples of the host's time (from the bar's length)
    Glitch glitch;
    bool randomSlice = false; // from a random slice rather than the live position
};

/** The decisions run alone, without audio, from where the engine stands: what the coming bars will play
    as long as no setting changes. The engine takes its own decisions through the same steps. */
namespace GlitchForecast
{
/** The state of a playback that starts at the song's beginning (host time 0) with `settings`, the
    generator seeded from `seed`, before its first boundary. */
DecisionState fromSongStart (const GlitchSettings& settings, std::int64_t seed, double samplesPerBar, int slicesPerBar,
                             const std::array<int, repeatLengths.size()>& repeatSamples) noexcept;

/** The decisions of the boundaries after `state` up to the end of bar `state.bar + bars - 1` (the
    boundary `state` itself included when `fromItself`, as for a playback not yet started), into `out`;
    returns how many (at most `capacity`). Allocates nothing. */
int run (const DecisionState& state, int bars, bool fromItself, ForecastGlitch* out, int capacity) noexcept;
} // namespace GlitchForecast
