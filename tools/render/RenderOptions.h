#pragma once

#include "TempoMap.h"

#include "state/FactoryPrograms.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace render
{
/** Exit codes of brakkel-render. */
enum ExitCode
{
    exitOk = 0,
    exitUsage = 2,      // a bad option or option value
    exitBadInput = 3,   // an input file (audio, preset, MIDI) that cannot be read
    exitCannotWrite = 4 // an output file that cannot be written
};

/** A failure that ends the program with a message and an exit code. */
struct Failure final : std::runtime_error
{
    Failure (ExitCode codeToUse, const juce::String& message)
        : std::runtime_error (message.toStdString())
        , code (codeToUse)
    {
    }

    ExitCode code;
};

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

//==============================================================================
// Small helpers the whole renderer shares.

/** A failure of the command line (exit code 2). */
Failure usage (const juce::String& message);

/** A file in quotes, for messages. */
juce::String quoted (const juce::File& file);

/** The value as a short decimal: whole numbers without a fraction, others with what they need. */
juce::String plain (double value);

/** The whole text as a finite decimal number, or nothing. */
std::optional<double> parseNumber (const juce::String& text);

/** The factory program of this name, in any letter case, or null. */
const FactoryProgram* findFactoryProgram (const juce::String& name);

} // namespace render
