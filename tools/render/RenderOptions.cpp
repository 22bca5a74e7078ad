/*
 * Turns the command-line words into an Options value, checking each value as it is read and
 * throwing a usage failure at the first bad one. parseArguments walks the arguments once, taking
 * both "--name value" and "--name=value". The number, tempo-map and meter readers in the anonymous
 * namespace do the range checks. After the loop it checks which options may go together, gives the
 * demo a default output, and refuses any output that would land on a file the render reads.
 * tempoDescription turns the parsed tempo, map, meter and host-bar choice back into words.
 */
#include "RenderOptions.h"

#include <cmath>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
#include <sys/stat.h>
#endif

namespace render
{
namespace
{
    // Relative paths resolve against the working directory at the time of the call, after
    // surrounding spaces are trimmed.
    juce::File fileFromArgument (const juce::String& text)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (text.trim());
    }

    // Both ends of the range are allowed. Text that parseNumber cannot read, or a value outside
    // the range, throws a usage failure that quotes the text as given: for --bpm, "20" passes and
    // "19.9" throws.
    double numberOption (const juce::String& option, const juce::String& text, double lowest, double highest)
    {
        const auto value = parseNumber (text);

        if (! value || *value < lowest || *value > highest)
            throw usage (option + " takes a number from " + plain (lowest) + " to " + plain (highest) + ", not '" +
                         text + "'");

        return *value;
    }

    // Like numberOption, but fractions are refused too: "512" gives 512 and "512.5" throws. The
    // cast to int comes only after the value is known to be whole and within [lowest, highest], so
    // it cannot overflow.
    int wholeNumberOption (const juce::String& option, const juce::String& text, int lowest, int highest)
    {
        const auto value = parseNumber (text);

        if (! value || ! juce::exactlyEqual (*value, std::floor (*value)) || *value < lowest || *value > highest)
            throw usage (option + " takes a whole number from " + plain (lowest) + " to " + plain (highest) +
                         ", not '" + text + "'");

        return (int) *value;
    }

    /** The tempo limits of --bpm and of each tempo in a map. */
    constexpr double slowestBpm = 20.0, fastestBpm = 999.0;

    /** Bars of a tempo map, like --bars, stop at this. */
    constexpr int lastMapBar = 100000;

    /** Reads "0:120,32:90": bar:bpm pairs, starting at bar 0, bars rising. */
    std::vector<TempoChange> parseTempoMap (const juce::String& text)
    {
        // Added to each map error, so every failure shows a working form.
        const juce::String example = " (for example --tempo-map 0:120,32:90: 120 BPM from the start, 90 from bar 32)";
        std::vector<TempoChange> changes;

        // An empty entry, as in "0:120,,32:90", has no ':' and fails the first check below.
        for (const auto& entry : juce::StringArray::fromTokens (text, ",", ""))
        {
            const auto pair = entry.trim();
            const auto bar = parseNumber (pair.upToFirstOccurrenceOf (":", false, false));
            const auto bpm = parseNumber (pair.fromFirstOccurrenceOf (":", false, false));

            if (! pair.containsChar (':') || ! bar || ! bpm)
                throw usage ("--tempo-map takes bar:bpm pairs separated by commas, and '" + pair + "' is not one" +
                             example);

            // After this check the bar is whole and at most lastMapBar, so the (int) casts below
            // are exact.
            if (! juce::exactlyEqual (*bar, std::floor (*bar)) || *bar < 0.0 || *bar > lastMapBar)
                throw usage ("--tempo-map: the bar of '" + pair + "' is not a whole number from 0 to " +
                             juce::String (lastMapBar) + " (bars count from 0 at the start of the render)");

            if (*bpm < slowestBpm || *bpm > fastestBpm)
                throw usage ("--tempo-map: the tempo of '" + pair + "' is not from " + plain (slowestBpm) + " to " +
                             plain (fastestBpm) + " BPM");

            // The first pair gives the starting tempo, so it must be at bar 0: "16:100" on its own
            // is refused.
            if (changes.empty() && *bar > 0.0)
                throw usage ("--tempo-map starts at bar 0, with the tempo the render starts at" + example);

            // Bars must rise strictly. "0:120,32:90,32:100" fails at its third pair, and
            // "0:120,0:90" fails at its second.
            if (! changes.empty() && (int) *bar <= changes.back().bar)
                throw usage ("--tempo-map: bar " + plain (*bar) + " comes after bar " +
                             juce::String (changes.back().bar) + "; the bars of a map rise" + example);

            changes.push_back ({ (int) *bar, *bpm });
        }

        // Reached when the text gives no entries at all.
        if (changes.empty())
            throw usage ("--tempo-map takes bar:bpm pairs separated by commas" + example);

        return changes;
    }

    /** Reads a time signature, "3/4" or "7/8". */
    Meter parseMeter (const juce::String& text)
    {
        const auto numerator = parseNumber (text.upToFirstOccurrenceOf ("/", false, false));
        const auto denominator = parseNumber (text.fromFirstOccurrenceOf ("/", false, false));
        const auto isWhole = [] (std::optional<double> n, double highest)
        { return n && juce::exactlyEqual (*n, std::floor (*n)) && *n >= 1.0 && *n <= highest; };

        // Both numbers must be whole, from 1 to 64, and the denominator a power of two: "7/8"
        // gives {7, 8}, while "3/6" is refused. Short-circuiting means the (int) cast only runs on
        // a number that has already passed the whole-number test.
        if (! text.containsChar ('/') || ! isWhole (numerator, 64.0) || ! isWhole (denominator, 64.0) ||
            ! juce::isPowerOfTwo ((int) *denominator))
            throw usage ("--meter takes a time signature such as 4/4, 3/4 or 7/8 (1 to 64 beats of a whole, "
                         "half, quarter, 8th, 16th, 32nd or 64th note), not '" +
                         text + "'");

        return { (int) *numerator, (int) *denominator };
    }

    // Builds the list the --preset error shows, for example "A", "B": each name in quotes, joined
    // by ", ".
    juce::String factoryProgramList()
    {
        juce::StringArray names;

        for (const auto& program : factoryPrograms())
            names.add (juce::String ("\"") + program.name + "\"");

        return names.joinIntoString (", ");
    }

    /** True when both names lead to one file on disk: the same path, a link to it, or a second hard link. */
    bool isSameFile (const juce::File& a, const juce::File& b)
    {
        // Cheap checks come first: equal paths, or two names that resolve to the same link target.
        if (a == b || a.getLinkedTarget() == b.getLinkedTarget())
            return true;

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
        // On POSIX systems, a matching device and inode also catches hard links and paths spelled
        // differently. If either stat fails, for example because the output does not exist yet,
        // the answer is false, and a missing file cannot be one of the inputs.
        struct stat sa
        {
        }, sb{};

        if (stat (a.getFullPathName().toRawUTF8(), &sa) == 0 && stat (b.getFullPathName().toRawUTF8(), &sb) == 0)
            return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif

        return false;
    }

    /** Makes sure no output lands on one of the files the render reads. */
    void checkOutputsAreNew (const Options& options)
    {
        // Each input is paired with the words the error message uses for it. The demo reads no
        // input file, so it adds none.
        std::vector<std::pair<juce::File, const char*>> inputs;

        if (! options.demo)
            inputs.emplace_back (options.input, "the input");

        if (options.presetFile != juce::File())
            inputs.emplace_back (options.presetFile, "the preset");

        if (options.midiFile != juce::File())
            inputs.emplace_back (options.midiFile, "the MIDI file");

        // Both outputs, audio and picture, are checked against every input. An unset picture, an
        // empty File, is skipped.
        for (const auto* output : { &options.output, &options.plot })
        {
            if (*output == juce::File())
                continue;

            for (const auto& [input, what] : inputs)
                if (isSameFile (*output, input))
                    throw usage ("will not overwrite " + juce::String (what) + " " + quoted (input) +
                                 "; choose another output file");
        }

        // The picture and the audio must also differ from each other.
        if (options.plot != juce::File() && isSameFile (options.plot, options.output))
            throw usage ("the picture and the audio cannot both go to " + quoted (options.output));
    }
} // namespace

//==============================================================================
Options parseArguments (const juce::StringArray& args)
{
    Options options;
    // haveBpm is needed because options.bpm already holds 120 before any argument, so its value
    // cannot show whether --bpm was given.
    bool haveInput = false, haveBpm = false;

    for (int i = 0; i < args.size(); ++i)
    {
        auto option = args[i];
        juce::String inlineValue;
        bool hasInlineValue = false;

        // The split is at the first '=', so "--bpm=90" gives "--bpm" and "90", and "--set=a=b"
        // gives the value "a=b". Options that start with a single dash, like "-o", always take the
        // next argument.
        if (option.startsWith ("--") && option.containsChar ('='))
        {
            inlineValue = option.fromFirstOccurrenceOf ("=", false, false);
            option = option.upToFirstOccurrenceOf ("=", false, false);
            hasInlineValue = true;
        }

        // Without an inline value, this takes the next argument and moves i past it, so the loop
        // does not read it again as an option or input.
        const auto value = [&]
        {
            if (hasInlineValue)
                return inlineValue;

            if (i + 1 >= args.size())
                throw usage (option + " needs a value");

            return args[++i];
        };

        // A flag given a value, as in "--demo=yes", is refused.
        const auto flag = [&] (bool& target)
        {
            if (hasInlineValue)
                throw usage (option + " takes no value");

            target = true;
        };

        // Giving an option twice keeps the last value, except --set, which adds to a list.
        if (option == "--help" || option == "-h")
            flag (options.help);
        else if (option == "--demo")
            flag (options.demo);
        else if (option == "--output" || option == "-o")
            options.output = fileFromArgument (value());
        else if (option == "--plot")
            options.plot = fileFromArgument (value());
        else if (option == "--bpm")
        {
            options.bpm = numberOption (option, value(), slowestBpm, fastestBpm);
            haveBpm = true;
        }
        else if (option == "--tempo-map")
            options.tempoMap = parseTempoMap (value());
        else if (option == "--meter")
            options.meter = parseMeter (value());
        else if (option == "--follow-host-bars")
            flag (options.followHostBars);
        else if (option == "--bars")
            options.bars = numberOption (option, value(), 0.01, 100000.0);
        else if (option == "--seconds")
            options.seconds = numberOption (option, value(), 0.001, 86400.0); // up to a day
        else if (option == "--block")
            options.blockSize = wholeNumberOption (option, value(), 1, 65536);
        else if (option == "--sample-rate")
            options.sampleRate = numberOption (option, value(), 8000.0, 384000.0);
        else if (option == "--precision")
        {
            const auto text = value();

            if (text != "float" && text != "double")
                throw usage ("--precision takes float or double, not '" + text + "'");

            options.doublePrecision = text == "double";
        }
        else if (option == "--bits")
        {
            const auto text = value();

            if (text != "24" && text != "32")
                throw usage ("--bits takes 24 (integer) or 32 (float), not '" + text + "'");

            // Only "24" and "32" get this far, so getIntValue gives 24 or 32.
            options.outputBits = text.getIntValue();
        }
        else if (option == "--preset")
        {
            options.presetName = value();

            // The name is checked against the factory programs here, and the error lists every
            // name that exists.
            if (findFactoryProgram (options.presetName) == nullptr)
                throw usage ("there is no factory program called \"" + options.presetName + "\"; the programs are " +
                             factoryProgramList());
        }
        else if (option == "--preset-file")
            options.presetFile = fileFromArgument (value());
        else if (option == "--set")
        {
            const auto text = value();

            // "--set =5" and "--set repeat_chance" are refused. "id=" with an empty value passes
            // here and is left to applySetting. Both halves are trimmed.
            if (! text.containsChar ('=') || text.startsWithChar ('='))
                throw usage ("--set takes id=value (for example --set repeat_chance=50), not '" + text + "'");

            options.settings.emplace_back (text.upToFirstOccurrenceOf ("=", false, false).trim(),
                                           text.fromFirstOccurrenceOf ("=", false, false).trim());
        }
        else if (option == "--seed")
            options.seed = wholeNumberOption (option, value(), 0, 2000000000);
        else if (option == "--reverse-guard")
            flag (options.reverseGuard);
        else if (option == "--midi")
            options.midiFile = fileFromArgument (value());
        else if (option.startsWithChar ('-') && option != "-")
            throw usage ("unknown option '" + option + "'");
        else if (haveInput)
            throw usage ("more than one input file ('" + options.input.getFileName() + "' and '" + option + "')");
        else
        {
            options.input = fileFromArgument (option);
            haveInput = true;
        }
    }

    // --help skips every later check, so "--help" on its own never fails.
    if (options.help)
        return options;

    // This is true when there are both an input and --demo, or neither; exactly one of the two is
    // needed.
    if (haveInput == options.demo)
        throw usage (options.demo ? "give either an input file or --demo, not both"
                                  : "no input: give a WAV file, or --demo for the built-in drum loop");

    if (options.bars && options.seconds)
        throw usage ("give --bars or --seconds, not both");

    // The map's first pair already gives the starting tempo, so --bpm would clash with it.
    if (haveBpm && ! options.tempoMap.empty())
        throw usage ("give --bpm or --tempo-map, not both: the map's first tempo (0:BPM) is where the render starts");

    if (options.presetName.isNotEmpty() && options.presetFile != juce::File())
        throw usage ("give --preset or --preset-file, not both");

    if (options.output == juce::File())
    {
        if (! options.demo)
            throw usage ("no output: give -o FILE.wav");

        // Only the demo gets a default output: brakkel-demo.wav in the working directory.
        options.output = fileFromArgument ("brakkel-demo.wav");
    }

    // This runs last, once every file, including the default output, is known.
    checkOutputsAreNew (options);
    return options;
}

// Starts from the BPM. A tempo map replaces that text with the map written as the command line
// takes it. The meter is added unless it equals a default-constructed Meter, and host-bar
// following is added after it: for example "120 BPM in 3/4, following host bars".
juce::String tempoDescription (const Options& options)
{
    auto text = plain (options.bpm) + " BPM";

    if (! options.tempoMap.empty())
    {
        juce::StringArray changes; // as the command line takes them

        for (const auto& change : options.tempoMap)
            changes.add (juce::String (change.bar) + ":" + plain (change.bpm));

        text = "tempo map " + changes.joinIntoString (",");
    }

    if (options.meter != Meter{})
        text << " in " << options.meter.numerator << "/" << options.meter.denominator;

    if (options.followHostBars)
        text << ", following host bars";

    return text;
}

} // namespace render
