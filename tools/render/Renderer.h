#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <iosfwd>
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

/** One glitch as the renderer saw it: where it sounded in the output and what the engine chose. */
struct GlitchSpan
{
    juce::int64 start = 0, end = 0; // output samples, end exclusive
    bool forward = true;
    bool repeat = false;
    int repeatLength = 0; // samples per cycle
};

/** What a render did. */
struct Summary
{
    double sampleRate = 0.0;
    juce::int64 numSamples = 0;
    double samplesPerBar = 0.0;
    int slicesPerBar = 16;
    int seed = 0;
    bool seedWasChosen = false; // no seed was given, so the renderer picked one
    juce::String programName;
    std::vector<GlitchSpan> glitches;
    double renderSeconds = 0.0; // wall-clock time of the render loop, file writing included
    double engineSeconds = 0.0; // the part of it spent inside processBlock
    juce::StringArray warnings;

    double secondsOfAudio() const { return (double) numSamples / sampleRate; }
    double speed() const { return renderSeconds > 0.0 ? secondsOfAudio() / renderSeconds : 0.0; }
};

/** Called during a render with the fraction done, 0 to 1. */
using ProgressCallback = std::function<void (double)>;

/** Renders as the options say and writes the output WAV (and the plot, if asked for). Throws Failure. */
Summary render (const Options& options, const ProgressCallback& progress = {});

/** The whole program: parses, renders, reports on `out` and `err`, and returns the exit code. Never throws. */
int runCommandLine (const juce::StringArray& args, std::ostream& out, std::ostream& err, bool showProgress);

/** The one-line summary printed at the end of a render. */
juce::String describe (const Summary& summary, const Options& options);

} // namespace render
