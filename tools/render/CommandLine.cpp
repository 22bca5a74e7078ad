/*
 * Turns a parsed command line into a render and a report: runCommandLine parses the arguments,
 * prints help or renders while a ProgressBar redraws on the error stream, then prints any warnings
 * and the one-line summary built by describe. A Failure is turned into its own exit code and any
 * other std::exception into 1, with the bar wiped first so each message starts on a clean line.
 */
#include "CommandLine.h"

#include <ostream>

namespace render
{
// The tempo part is joined by "with" when a tempo map was given and by "at" otherwise; the seed
// hint appears only when the seed was picked, so the user can repeat the run exactly.
juce::String describe (const Summary& summary, const Options& options)
{
    auto line =
        juce::String (summary.secondsOfAudio(), 1) + " s at " + plain (summary.sampleRate) + " Hz through \"" +
        summary.programName + "\"" + (options.tempoMap.empty() ? " at " : " with ") + tempoDescription (options) +
        ", seed " + juce::String (summary.seed) +
        (summary.seedWasChosen ? " (picked; --seed " + juce::String (summary.seed) + " repeats it)" : juce::String()) +
        ": " + juce::String (summary.glitches.size()) + " glitches, " +
        juce::String (juce::roundToInt (summary.speed())) + "x real time -> " + options.output.getFileName();

    // A default-constructed File means --plot was not given, so the picture's name is added only
    // when one was written.
    if (options.plot != juce::File())
        line << ", " << options.plot.getFileName();

    return line;
}

namespace
{
    /** A one-line bar on the terminal, redrawn when the percentage changes. */
    class ProgressBar final
    {
    public:
        ProgressBar (std::ostream& streamToUse, bool enabled)
            : stream (streamToUse)
            , active (enabled)
        {
        }

        void update (double fraction)
        {
            // Clamping to 0..100 before the comparison keeps a fraction outside 0..1 from drawing
            // more than the bar's width.
            const auto percent = juce::jlimit (0, 100, (int) (fraction * 100.0));

            if (! active || percent == shown)
                return;

            shown = percent;
            constexpr int width = 40;
            // At 25 %, filled is 25 * 40 / 100 = 10 '#' followed by 30 spaces.
            const auto filled = percent * width / 100;
            stream << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), ' ')
                   << "] " << percent << "%" << std::flush;
        }

        void finish()
        {
            // Sixty spaces cover the widest bar ("[" + 40 + "] 100%" is 47 characters); nothing is
            // erased if nothing was drawn.
            if (active && shown >= 0)
                stream << "\r" << std::string (60, ' ') << "\r" << std::flush;

            shown = -1;
        }

    private:
        std::ostream& stream;
        bool active;
        // Starts at -1 so the first update, even at 0 %, draws the bar; finish sets it back so a
        // later update draws again.
        int shown = -1;
    };
} // namespace

int runCommandLine (const juce::StringArray& args, std::ostream& out, std::ostream& err, bool showProgress)
{
    ProgressBar bar (err, showProgress);

    try
    {
        const auto options = parseArguments (args);

        if (options.help)
        {
            out << helpText();
            return exitOk;
        }

        const auto summary = render (options, [&bar] (double fraction) { bar.update (fraction); });
        // The bar is cleared before warnings and the summary are written, so they do not land on
        // the bar's line.
        bar.finish();

        for (const auto& warning : summary.warnings)
            err << "brakkel-render: " << warning << "\n";

        out << describe (summary, options) << "\n";

        return exitOk;
    }
    catch (const Failure& failure)
    {
        // Cleared here too, because the failure may come in the middle of a render with the bar on
        // screen.
        bar.finish();
        err << "brakkel-render: " << failure.what() << "\n";

        if (failure.code == exitUsage)
            err << "(brakkel-render --help lists the options)\n";

        return failure.code;
    }
    catch (const std::exception& e)
    {
        bar.finish();
        err << "brakkel-render: " << e.what() << "\n";
        return 1;
    }
}

} // namespace render
