// brakkel-render: the effect on the command line.

#include "CommandLine.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <iostream>

#if JUCE_WINDOWS
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

int main (int argc, char* argv[])
{
    // Fonts and images for --plot need JUCE's GUI side, though no window is ever opened.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    // The progress bar goes to the terminal only, never into a log or a pipe.
    const auto showProgress = isatty (fileno (stderr)) != 0;

    return render::runCommandLine (args, std::cout, std::cerr, showProgress);
}
