#pragma once

#include "Renderer.h"

#include <iosfwd>

namespace render
{
/** The whole program: parses, renders, reports on `out` and `err`, and returns the exit code. Never throws. */
int runCommandLine (const juce::StringArray& args, std::ostream& out, std::ostream& err, bool showProgress);

/** The one-line summary printed at the end of a render. */
juce::String describe (const Summary& summary, const Options& options);
} // namespace render
