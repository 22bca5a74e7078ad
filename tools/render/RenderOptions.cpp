#include "RenderOptions.h"

#include <cmath>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
#include <sys/stat.h>
#endif

namespace render
{
Failure usage (const juce::String& message)
{
    return { exitUsage, message };
}

juce::String quoted (const juce::File& file)
{
    return "'" + file.getFullPathName() + "'";
}

juce::String plain (double value)
{
    if (juce::exactlyEqual (value, std::floor (value)) && std::abs (value) < 1.0e15)
        return juce::String ((juce::int64) value);

    return juce::String (value);
}

std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return {};

    const auto utf8 = trimmed.toStdString();
    char* end = nullptr;
    const auto value = std::strtod (utf8.c_str(), &end);

    if (end != utf8.c_str() + utf8.size() || ! std::isfinite (value))
        return {};

    return value;
}

const FactoryProgram* findFactoryProgram (const juce::String& name)
{
    for (const auto& program : factoryPrograms())
        if (name.equalsIgnoreCase (program.name))
            return &program;

    return nullptr;
}

namespace
{
    juce::File fileFromArgument (const juce::String& text)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (text.trim());
    }

    double numberOption (const juce::String& option, const juce::String& text, double lowest, double highest)
    {
        const auto value = parseNumber (text);

        if (! value || *value < lowest || *value > highest)
            throw usage (option + " takes a number from " + plain (lowest) + " to " + plain (highest) + ", not '" +
                         text + "'");

        return *value;
    }

    int wholeNumberOption (const juce::String& option, const juce::String& text, int lowest, int highest)
    {
        const auto value = parseNumber (text);

        if (! value || ! juce::exactlyEqual (*value, std::floor (*value)) || *value < lowest || *value > highest)
            throw usage (option + " takes a whole number from " + plain (lowest) + " to " + plain (highest) +
                         ", not '" + text + "'");

        return (int) *value;
    }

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
        if (a == b || a.getLinkedTarget() == b.getLinkedTarget())
            return true;

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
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
        std::vector<std::pair<juce::File, const char*>> inputs;

        if (! options.demo)
            inputs.emplace_back (options.input, "the input");

        if (options.presetFile != juce::File())
            inputs.emplace_back (options.presetFile, "the preset");

        if (options.midiFile != juce::File())
            inputs.emplace_back (options.midiFile, "the MIDI file");

        for (const auto* output : { &options.output, &options.plot })
        {
            if (*output == juce::File())
                continue;

            for (const auto& [input, what] : inputs)
                if (isSameFile (*output, input))
                    throw usage ("will not overwrite " + juce::String (what) + " " + quoted (input) +
                                 "; choose another output file");
        }

        if (options.plot != juce::File() && isSameFile (options.plot, options.output))
            throw usage ("the picture and the audio cannot both go to " + quoted (options.output));
    }
} // namespace

//==============================================================================
Options parseArguments (const juce::StringArray& args)
{
    Options options;
    bool haveInput = false;

    for (int i = 0; i < args.size(); ++i)
    {
        auto option = args[i];
        juce::String inlineValue;
        bool hasInlineValue = false;

        if (option.startsWith ("--") && option.containsChar ('='))
        {
            inlineValue = option.fromFirstOccurrenceOf ("=", false, false);
            option = option.upToFirstOccurrenceOf ("=", false, false);
            hasInlineValue = true;
        }

        const auto value = [&]
        {
            if (hasInlineValue)
                return inlineValue;

            if (i + 1 >= args.size())
                throw usage (option + " needs a value");

            return args[++i];
        };

        const auto flag = [&] (bool& target)
        {
            if (hasInlineValue)
                throw usage (option + " takes no value");

            target = true;
        };

        if (option == "--help" || option == "-h")
            flag (options.help);
        else if (option == "--demo")
            flag (options.demo);
        else if (option == "--output" || option == "-o")
            options.output = fileFromArgument (value());
        else if (option == "--plot")
            options.plot = fileFromArgument (value());
        else if (option == "--bpm")
            options.bpm = numberOption (option, value(), 20.0, 999.0);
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

            options.outputBits = text.getIntValue();
        }
        else if (option == "--preset")
        {
            options.presetName = value();

            if (findFactoryProgram (options.presetName) == nullptr)
                throw usage ("there is no factory program called \"" + options.presetName + "\"; the programs are " +
                             factoryProgramList());
        }
        else if (option == "--preset-file")
            options.presetFile = fileFromArgument (value());
        else if (option == "--set")
        {
            const auto text = value();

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

    if (options.help)
        return options;

    if (haveInput == options.demo)
        throw usage (options.demo ? "give either an input file or --demo, not both"
                                  : "no input: give a WAV file, or --demo for the built-in drum loop");

    if (options.bars && options.seconds)
        throw usage ("give --bars or --seconds, not both");

    if (options.presetName.isNotEmpty() && options.presetFile != juce::File())
        throw usage ("give --preset or --preset-file, not both");

    if (options.output == juce::File())
    {
        if (! options.demo)
            throw usage ("no output: give -o FILE.wav");

        options.output = fileFromArgument ("brakkel-demo.wav");
    }

    checkOutputsAreNew (options);
    return options;
}

juce::String helpText()
{
    return R"(brakkel-render: plays audio through brakkel offline, as a host would, and writes the result.

usage: brakkel-render INPUT.wav -o OUTPUT.wav [options]
       brakkel-render --demo [-o OUTPUT.wav] [options]

input and output
  INPUT.wav              a WAV file: 8/16/24/32-bit or 32-bit float, mono or stereo, any rate
  --demo                 a drum loop made on the spot instead of a file (8 bars unless told otherwise)
  -o, --output FILE      the WAV to write: stereo, at the input's rate (default for --demo: brakkel-demo.wav)
  --bits 24|32           24-bit integer (default) or 32-bit float
  --plot FILE.png        a picture of input and output over time, with the slice grid and each glitch
                         coloured: forwards, reversed, and the repeated cycles of a beat repeat

time
  --bpm N                tempo, 20 to 999 (default 120); a bar is four beats
  --bars N | --seconds N length of the render (default: the input's length); a shorter input repeats
  --block N              block size in samples, 1 to 65536 (default 512); a block is cut where it would
                         hold two slice boundaries, which changes nothing in the sound
  --sample-rate N        rate of --demo (default 48000); a file renders at its own rate, never resampled
  --precision float|double  the sample type the effect processes (default float)

the effect
  --preset NAME          a factory program, for example "Beat the Repeats" (default "Default")
  --preset-file FILE     a preset saved from the plug-in
  --set ID=VALUE         set a parameter in its own units, for example --set repeat_chance=50 or
                         --set triplet_mode=on (repeatable; applied after the preset)
  --seed N               deterministic glitches from seed N; without it a seed is picked and reported
  --reverse-guard        keep glitches off the seam between fresh and bar-old audio
  --midi FILE.mid        notes play the effect's MIDI control (60 engage, 61-82 switches and chances),
                         placed on their beats at --bpm

The same input, options and seed always give the same bytes.
Exit codes: 0 done, 2 bad option, 3 an input file cannot be read, 4 an output cannot be written.
)";
}

} // namespace render
