#pragma once

#include "state/FactoryPrograms.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <stdexcept>

/** What the whole renderer shares: its failures and exit codes, and a few small text helpers. */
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
