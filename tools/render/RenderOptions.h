#pragma once

#include "RenderSupport.h"
#include "TempoMap.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace render
{
/** Everything the command line can ask for. */
struct Options
{
    bool help = false;
    bool demo = false;
    juce::File input, output, plot, presetFile, midiFile;
    juce::String presetName;

    double bpm = 120.0;
    std::vector<TempoChange> tempoMap; // --tempo-map; empty: --bpm throughout
    Meter meter;                       // the host's time signature: what a bar is for --bars and the map
    bool followHostBars = false;       // the effect takes its bars from the host's position
    std::optional<double> bars, seconds, sampleRate;
    int blockSize = 512;
    bool doublePrecision = false;
    int outputBits = 24; // 24-bit integer or 32-bit float

    std::vector<std::pair<juce::String, juce::String>> settings; // --set id=value, in command-line order
    std::optional<int> seed;
    bool reverseGuard = false;
};

/** Reads the command line (without the program name). Throws Failure (exitUsage) on a bad argument. */
Options parseArguments (const juce::StringArray& args);

/** The text of --help. */
juce::String helpText();

/** The render's tempo in words, for the summary and the picture: "120 BPM", or "tempo map 0:120,32:90",
    with the meter unless it is 4/4, and whether the effect follows the host's bars. */
juce::String tempoDescription (const Options& options);

} // namespace render
