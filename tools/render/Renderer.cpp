#include "Renderer.h"

#include "DemoLoop.h"
#include "RenderPlot.h"

#include "engine/BrakkelAudioProcessor.h"
#include "state/FactoryPrograms.h"
#include "state/ParameterDocument.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <ostream>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
#include <sys/stat.h>
#endif

namespace render
{
namespace
{
    /** --demo renders this many bars unless told otherwise. */
    constexpr double demoBars = 8.0;

    /** Seeds the renderer picks stay this small, so the integer parameter holds them exactly and the seed the
        summary reports reproduces the render with --seed. */
    constexpr int largestChosenSeed = 1000000;

    Failure usage (const juce::String& message)
    {
        return { exitUsage, message };
    }

    juce::File fileFromArgument (const juce::String& text)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (text.trim());
    }

    juce::String quoted (const juce::File& file)
    {
        return "'" + file.getFullPathName() + "'";
    }

    /** The value as a short decimal: whole numbers without a fraction, others with what they need. */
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

    const FactoryProgram* findFactoryProgram (const juce::String& name)
    {
        for (const auto& program : factoryPrograms())
            if (name.equalsIgnoreCase (program.name))
                return &program;

        return nullptr;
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

    //==============================================================================
    /** The transport of an offline render: playing from time 0 at a fixed tempo in 4/4. */
    struct RenderPlayHead final : juce::AudioPlayHead
    {
        double bpm = 120.0;
        double sampleRate = 48000.0;
        juce::int64 time = 0;
        bool playing = false;

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            const auto beats = (double) time / sampleRate * bpm / 60.0;
            info.setBpm (bpm);
            info.setTimeSignature (TimeSignature{});
            info.setTimeInSamples (time);
            info.setTimeInSeconds ((double) time / sampleRate);
            info.setPpqPosition (beats);
            info.setPpqPositionOfLastBarStart (std::floor (beats / GlitchEngine::beatsPerBar) *
                                               GlitchEngine::beatsPerBar);
            info.setIsPlaying (playing);
            return info;
        }
    };

    struct TimedMidi
    {
        juce::int64 sample;
        juce::MidiMessage message;
    };

    //==============================================================================
    juce::AudioBuffer<float> readWav (const juce::File& file, double& sampleRate)
    {
        if (file.isDirectory())
            throw Failure (exitBadInput, "cannot read " + quoted (file) + ": it is a folder");

        if (! file.existsAsFile())
            throw Failure (exitBadInput, "cannot read " + quoted (file) + ": no such file");

        auto stream = file.createInputStream();

        if (stream == nullptr)
            throw Failure (exitBadInput, "cannot open " + quoted (file) + " for reading");

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));

        if (reader == nullptr)
            throw Failure (exitBadInput, quoted (file) + " is not a WAV file (PCM of 8 to 32 bits, or 32-bit float)");

        if (reader->numChannels < 1 || reader->numChannels > 2)
            throw Failure (exitBadInput, quoted (file) + " has " + juce::String (reader->numChannels) +
                                             " channels; brakkel-render takes mono or stereo");

        if (reader->lengthInSamples <= 0)
            throw Failure (exitBadInput, quoted (file) + " holds no audio");

        if (reader->lengthInSamples > std::numeric_limits<int>::max())
            throw Failure (exitBadInput, quoted (file) + " is too long to load");

        if (reader->sampleRate < 8000.0 || reader->sampleRate > 384000.0)
            throw Failure (exitBadInput, quoted (file) + " has a sample rate of " + plain (reader->sampleRate) +
                                             " Hz; brakkel-render takes 8000 to 384000 Hz");

        const auto length = (int) reader->lengthInSamples;
        juce::AudioBuffer<float> audio (2, length);

        // A mono file fills both channels.
        if (! reader->read (&audio, 0, length, 0, true, true))
            throw Failure (exitBadInput, "cannot read the audio of " + quoted (file));

        sampleRate = reader->sampleRate;
        return audio;
    }

    std::vector<TimedMidi> readMidi (const juce::File& file, double sampleRate, double bpm)
    {
        if (! file.existsAsFile())
            throw Failure (exitBadInput, "cannot read " + quoted (file) + ": no such file");

        juce::FileInputStream in (file);
        juce::MidiFile midiFile;

        if (! in.openedOk() || ! midiFile.readFrom (in))
            throw Failure (exitBadInput, quoted (file) + " is not a standard MIDI file");

        // Notes sit on the beats they were written on, played at the render's tempo, as a host places a MIDI
        // clip on its timeline. Files timed in SMPTE frames keep their times in seconds.
        const auto ticksPerBeat = (int) midiFile.getTimeFormat();

        if (ticksPerBeat <= 0)
            midiFile.convertTimestampTicksToSeconds();

        juce::MidiMessageSequence all;

        for (int track = 0; track < midiFile.getNumTracks(); ++track)
            all.addSequence (*midiFile.getTrack (track), 0.0);

        all.sort();

        std::vector<TimedMidi> events;

        for (const auto* holder : all)
        {
            const auto& message = holder->message;

            if (message.isMetaEvent()) // hosts keep tempo, names and the like to themselves
                continue;

            const auto seconds =
                ticksPerBeat > 0 ? message.getTimeStamp() / ticksPerBeat * 60.0 / bpm : message.getTimeStamp();
            events.push_back ({ (juce::int64) std::llround (seconds * sampleRate), message });
        }

        return events;
    }

    //==============================================================================
    void applyProgram (BrakkelAudioProcessor& processor, const Options& options, Summary& summary)
    {
        if (options.presetFile != juce::File())
        {
            const auto& file = options.presetFile;

            if (! file.existsAsFile())
                throw Failure (exitBadInput, "cannot read preset " + quoted (file) + ": no such file");

            const auto text = file.loadFileAsString();
            const auto xml = parseParameterDocument (text);

            if (xml == nullptr)
                throw Failure (exitBadInput, quoted (file) + " is not a brakkel preset: it is not XML");

            if (! xml->hasTagName ("brakkel"))
                throw Failure (exitBadInput, quoted (file) + " is not a brakkel preset: its root element is <" +
                                                 xml->getTagName() + ">, not <brakkel>");

            processor.loadPresetXml (text);
            summary.programName = file.getFileNameWithoutExtension();
        }
        else
        {
            const auto* program = findFactoryProgram (options.presetName.isEmpty() ? "Default" : options.presetName);
            jassert (program != nullptr); // parseArguments has checked the name
            processor.loadPresetXml (program->xml);
            summary.programName = program->name;
        }
    }

    void applySetting (BrakkelAudioProcessor& processor, const juce::String& id, const juce::String& text)
    {
        auto* parameter = processor.parameters.getParameter (id);

        if (parameter == nullptr)
        {
            juce::StringArray ids;

            for (auto* p : processor.getParameters())
                if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
                    ids.add (withId->getParameterID());

            throw usage ("--set: brakkel has no parameter '" + id + "'; its parameters are " +
                         ids.joinIntoString (", "));
        }

        const auto& range = parameter->getNormalisableRange();
        const auto what = "--set " + id + "=" + text + ": " + parameter->getName (100) + " (" + id + ") takes ";
        double value = 0.0;

        if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
        {
            const auto word = text.trim().toLowerCase();

            if (word == "on" || word == "true" || word == "yes" || word == "1")
                value = 1.0;
            else if (word == "off" || word == "false" || word == "no" || word == "0")
                value = 0.0;
            else
                throw usage (what + "on or off (1 or 0)");
        }
        else
        {
            const auto isInteger = dynamic_cast<juce::AudioParameterInt*> (parameter) != nullptr;
            const auto number = parseNumber (text);
            const auto rangeText = (isInteger ? "a whole number from " : "a number from ") + plain (range.start) +
                                   " to " + plain (range.end);

            if (! number || *number < range.start || *number > range.end ||
                (isInteger && ! juce::exactlyEqual (*number, std::floor (*number))))
                throw usage (what + rangeText);

            value = *number;
        }

        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) value));
    }

    //==============================================================================
    /** Streams the rendered blocks into a WAV file beside the target and moves it into place at the end, so a
        failed render never leaves half a file, nor touches an existing one. */
    class OutputFile final
    {
    public:
        explicit OutputFile (const juce::File& target)
            : temporary (target)
        {
            if (target.isDirectory())
                throw Failure (exitCannotWrite, "cannot write " + quoted (target) + ": it is a folder");

            if (! target.getParentDirectory().isDirectory())
                throw Failure (exitCannotWrite, "cannot write " + quoted (target) + ": the folder " +
                                                    quoted (target.getParentDirectory()) + " does not exist");

            stream = temporary.getFile().createOutputStream();

            if (stream == nullptr)
                throw Failure (exitCannotWrite, "cannot write " + quoted (target) + ": the folder is not writable");
        }

        juce::TemporaryFile temporary;
        std::unique_ptr<juce::FileOutputStream> stream;

        /** Moves the finished file into place, after checking it holds at least `expectedBytes` (the
            writer thread cannot report a failed write, a full disk for example, but a short file shows it). */
        void commit (juce::int64 expectedBytes = 0)
        {
            if (temporary.getFile().getSize() < expectedBytes)
                fail();

            if (stream != nullptr)
            {
                stream->flush();
                const auto ok = stream->getStatus().wasOk();
                stream.reset();

                if (! ok)
                    fail();
            }

            if (! temporary.overwriteTargetFileWithTemporary())
                fail();
        }

    private:
        [[noreturn]] void fail() const
        {
            throw Failure (exitCannotWrite, "cannot write " + quoted (temporary.getTargetFile()));
        }
    };

    template <typename SampleType>
    void renderBlocks (BrakkelAudioProcessor& processor, RenderPlayHead& playHead, const Options& options,
                       const juce::AudioBuffer<float>& source, const std::vector<TimedMidi>& midiEvents,
                       juce::AudioFormatWriter::ThreadedWriter& writer, PeakColumns* inputPeaks,
                       PeakColumns* outputPeaks, Summary& summary, const ProgressCallback& progress)
    {
        const auto total = summary.numSamples;
        const auto blockSize = options.blockSize;
        const auto sourceLength = (juce::int64) source.getNumSamples();

        juce::AudioBuffer<SampleType> block;
        juce::AudioBuffer<float> input, output;
        block.setSize (2, blockSize);
        input.setSize (2, blockSize);
        output.setSize (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (2048);

        const auto& display = processor.engine().display();
        auto glitchesSeen = display.glitchCount.load();
        size_t nextMidi = 0;

        const auto startTime = juce::Time::getMillisecondCounterHiRes();
        double engineMilliseconds = 0.0;

        for (juce::int64 time = 0; time < total;)
        {
            // Blocks are --block long, but a block ends on the engine's next slice boundary, so it never
            // holds two decisions. The engine sounds the same however the blocks are cut, and so every
            // glitch is seen.
            auto end = juce::jmin (time + blockSize, total);

            if (const auto boundary = display.nextBoundaryTime.load(); boundary >= time && boundary < end)
                end = boundary + 1;

            const auto n = (int) (end - time);

            for (int channel = 0; channel < 2; ++channel)
            {
                // An input shorter than the render plays again from its start.
                auto* in = input.getWritePointer (channel);

                for (int done = 0; done < n;)
                {
                    const auto position = (int) ((time + done) % sourceLength);
                    const auto count = (int) juce::jmin ((juce::int64) (n - done), sourceLength - position);
                    juce::FloatVectorOperations::copy (in + done, source.getReadPointer (channel, position), count);
                    done += count;
                }

                if constexpr (std::is_same_v<SampleType, float>)
                    juce::FloatVectorOperations::copy (block.getWritePointer (channel), in, n);
                else
                    for (int i = 0; i < n; ++i)
                        block.setSample (channel, i, (double) in[i]);
            }

            midi.clear();

            for (; nextMidi < midiEvents.size() && midiEvents[nextMidi].sample < end; ++nextMidi)
                midi.addEvent (midiEvents[nextMidi].message, (int) (midiEvents[nextMidi].sample - time));

            juce::AudioBuffer<SampleType> view (block.getArrayOfWritePointers(), 2, n);
            playHead.time = time;

            const auto engineStart = juce::Time::getMillisecondCounterHiRes();
            processor.processBlock (view, midi);
            engineMilliseconds += juce::Time::getMillisecondCounterHiRes() - engineStart;

            const float* const* rendered = nullptr;

            if constexpr (std::is_same_v<SampleType, float>)
            {
                rendered = view.getArrayOfReadPointers();
            }
            else
            {
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < n; ++i)
                        output.setSample (channel, i, (float) view.getSample (channel, i));

                rendered = output.getArrayOfReadPointers();
            }

            // The file is encoded and written on another thread; wait only when its queue is full.
            while (! writer.write (rendered, n))
                juce::Thread::yield();

            if (inputPeaks != nullptr)
            {
                inputPeaks->add (input.getArrayOfReadPointers(), time, n);
                outputPeaks->add (rendered, time, n);
            }

            if (const auto count = display.glitchCount.load(); count != glitchesSeen)
            {
                // The decision ran on the boundary's sample; the new glitch sounds from the next one.
                glitchesSeen = count;
                const auto start = display.lastDecisionTime.load() + 1;

                if (! summary.glitches.empty())
                    summary.glitches.back().end = start;

                summary.glitches.push_back (
                    { start, total, display.forward.load(), display.repeatActive.load(), display.repeatLength.load() });
            }

            time = end;

            if (progress)
                progress ((double) time / (double) total);
        }

        summary.renderSeconds = (juce::Time::getMillisecondCounterHiRes() - startTime) / 1000.0;
        summary.engineSeconds = engineMilliseconds / 1000.0;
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

Summary render (const Options& options, const ProgressCallback& progress)
{
    Summary summary;

    // The audio to play through the effect.
    juce::AudioBuffer<float> source;
    double sampleRate = options.sampleRate.value_or (48000.0);
    const auto samplesPerBarAt = [&] (double rate) { return rate * 60.0 / options.bpm * GlitchEngine::beatsPerBar; };
    const auto lengthFor = [&] (double rate, juce::int64 fallback)
    {
        if (options.seconds)
            return (juce::int64) std::llround (*options.seconds * rate);

        if (options.bars)
            return (juce::int64) std::llround (*options.bars * samplesPerBarAt (rate));

        return fallback;
    };

    if (options.demo)
    {
        const auto length =
            lengthFor (sampleRate, (juce::int64) std::llround (demoBars * samplesPerBarAt (sampleRate)));

        if (length > std::numeric_limits<int>::max())
            throw usage ("--demo renders at most " + juce::String (std::numeric_limits<int>::max()) + " samples");

        source = synthesiseDemoLoop (sampleRate, options.bpm, (int) juce::jmax ((juce::int64) 1, length));
        summary.numSamples = length;
    }
    else
    {
        source = readWav (options.input, sampleRate);

        if (options.sampleRate && ! juce::exactlyEqual (*options.sampleRate, sampleRate))
            summary.warnings.add ("rendered at the input's " + plain (sampleRate) +
                                  " Hz; --sample-rate sets the rate of --demo only (brakkel-render does not resample)");

        summary.numSamples = lengthFor (sampleRate, source.getNumSamples());
    }

    if (summary.numSamples < 1)
        throw usage ("the render would be shorter than one sample");

    summary.sampleRate = sampleRate;
    summary.samplesPerBar = samplesPerBarAt (sampleRate);

    const auto midiEvents = options.midiFile != juce::File() ? readMidi (options.midiFile, sampleRate, options.bpm)
                                                             : std::vector<TimedMidi>{};

    // The processor, set up as the options say.
    auto processor = std::make_unique<BrakkelAudioProcessor>();
    applyProgram (*processor, options, summary);

    for (const auto& [id, value] : options.settings)
        applySetting (*processor, id, value);

    if (options.seed)
    {
        applySetting (*processor, ParameterIDs::deterministic, "on");
        applySetting (*processor, ParameterIDs::randomSeed, juce::String (*options.seed));

        if (const auto held = processor->readSettings().randomSeed; held != *options.seed)
            summary.warnings.add ("seed " + juce::String (*options.seed) + " is held as " + juce::String (held) +
                                  " (the seed parameter is exact only up to 16777216)");
    }

    if (const auto settings = processor->readSettings(); settings.deterministic)
    {
        summary.seed = settings.randomSeed;
    }
    else
    {
        // Pick the seed here, so the summary can say which one to pass to --seed to hear this render again.
        // Seeding the generator before playback starts draws exactly what --seed's reseed at the start draws.
        summary.seed = juce::Random::getSystemRandom().nextInt (largestChosenSeed);
        summary.seedWasChosen = true;
        processor->engine().setSeed (summary.seed);
    }

    processor->reverseGuard = options.reverseGuard;

    if (! midiEvents.empty())
        processor->useMidi = true;

    // The files it writes, opened before the work starts so a bad path fails at once.
    OutputFile outputFile (options.output);
    std::optional<OutputFile> plotFile;

    if (options.plot != juce::File())
        plotFile.emplace (options.plot);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (outputFile.stream.get(), sampleRate, 2, options.outputBits, {}, 0));

    if (writer == nullptr)
        throw Failure (exitCannotWrite, "cannot write a " + juce::String (options.outputBits) + "-bit WAV at " +
                                            plain (sampleRate) + " Hz");

    outputFile.stream.release(); // the writer owns it now

    // Encoding and writing the WAV costs about as much as the effect itself; a thread of its own keeps it
    // off the render's way. The queue holds about five seconds at 48 kHz.
    juce::TimeSliceThread writerThread ("brakkel-render WAV writer");
    writerThread.startThread();
    std::optional<juce::AudioFormatWriter::ThreadedWriter> threadedWriter;
    threadedWriter.emplace (writer.release(), writerThread, 1 << 18);

    // Play it as a host would: prepare, one empty block with the transport stopped (a plug-in a host has
    // loaded has been running before play is pressed, so its mix is settled), then play from time 0.
    RenderPlayHead playHead;
    playHead.bpm = options.bpm;
    playHead.sampleRate = sampleRate;

    processor->setNonRealtime (true);
    processor->setProcessingPrecision (options.doublePrecision ? juce::AudioProcessor::doublePrecision
                                                               : juce::AudioProcessor::singlePrecision);
    processor->setRateAndBufferSizeDetails (sampleRate, options.blockSize);
    processor->setPlayHead (&playHead);
    processor->prepareToPlay (sampleRate, options.blockSize);

    {
        juce::AudioBuffer<float> empty (2, 0);
        juce::MidiBuffer noMidi;
        processor->processBlock (empty, noMidi);
    }

    summary.slicesPerBar = processor->engine().display().slicesPerBar.load();

    playHead.playing = true;

    std::optional<PeakColumns> inputPeaks, outputPeaks;

    if (plotFile)
    {
        inputPeaks.emplace (PlotLayout::plotWidth, summary.numSamples);
        outputPeaks.emplace (PlotLayout::plotWidth, summary.numSamples);
    }

    const auto peaks = [] (std::optional<PeakColumns>& p) { return p ? &*p : nullptr; };

    if (options.doublePrecision)
        renderBlocks<double> (*processor, playHead, options, source, midiEvents, *threadedWriter, peaks (inputPeaks),
                              peaks (outputPeaks), summary, progress);
    else
        renderBlocks<float> (*processor, playHead, options, source, midiEvents, *threadedWriter, peaks (inputPeaks),
                             peaks (outputPeaks), summary, progress);

    processor->setPlayHead (nullptr);
    processor->releaseResources();

    threadedWriter.reset(); // writes what is queued and completes the header
    writerThread.stopThread (10000);
    outputFile.commit (summary.numSamples * 2 * (options.outputBits / 8));

    if (plotFile)
    {
        PlotContent content;
        content.title = "brakkel  |  " + summary.programName + "  |  " + plain (options.bpm) + " BPM  |  seed " +
                        juce::String (summary.seed) + "  |  " + juce::String (summary.glitches.size()) +
                        " glitches  |  " +
                        (options.demo ? juce::String ("demo drum loop") : options.input.getFileName());
        content.numSamples = summary.numSamples;
        content.samplesPerBar = summary.samplesPerBar;
        content.slicesPerBar = summary.slicesPerBar;
        content.input = &inputPeaks->get();
        content.output = &outputPeaks->get();
        content.glitches = &summary.glitches;

        juce::PNGImageFormat png;

        if (! png.writeImageToStream (drawPlot (content), *plotFile->stream))
            throw Failure (exitCannotWrite, "cannot write " + quoted (options.plot));

        plotFile->commit();
    }

    return summary;
}

juce::String describe (const Summary& summary, const Options& options)
{
    auto line =
        juce::String (summary.secondsOfAudio(), 1) + " s at " + plain (summary.sampleRate) + " Hz through \"" +
        summary.programName + "\" at " + plain (options.bpm) + " BPM, seed " + juce::String (summary.seed) +
        (summary.seedWasChosen ? " (picked; --seed " + juce::String (summary.seed) + " repeats it)" : juce::String()) +
        ": " + juce::String (summary.glitches.size()) + " glitches, " +
        juce::String (juce::roundToInt (summary.speed())) + "x real time -> " + options.output.getFileName();

    if (options.plot != juce::File())
        line << ", " << options.plot.getFileName();

    return line;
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
            const auto percent = juce::jlimit (0, 100, (int) (fraction * 100.0));

            if (! active || percent == shown)
                return;

            shown = percent;
            constexpr int width = 40;
            const auto filled = percent * width / 100;
            stream << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), ' ')
                   << "] " << percent << "%" << std::flush;
        }

        void finish()
        {
            if (active && shown >= 0)
                stream << "\r" << std::string (60, ' ') << "\r" << std::flush;

            shown = -1;
        }

    private:
        std::ostream& stream;
        bool active;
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
        bar.finish();

        for (const auto& warning : summary.warnings)
            err << "brakkel-render: " << warning << "\n";

        out << describe (summary, options) << "\n";

        return exitOk;
    }
    catch (const Failure& failure)
    {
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
