#include "Renderer.h"

#include "DemoLoop.h"
#include "RenderInputs.h"
#include "RenderPlayHead.h"
#include "RenderPlot.h"
#include "SourceAudio.h"
#include "WavFileWriter.h"

#include "plugin/BrakkelAudioProcessor.h"
#include "state/ParameterTexts.h"

#include <cmath>

namespace render
{
namespace
{
    /** --demo renders this many bars unless told otherwise. */
    constexpr double demoBars = 8.0;

    /** Seeds the renderer picks stay this small, so the integer parameter holds them exactly and the seed the
        summary reports reproduces the render with --seed. */
    constexpr int largestChosenSeed = 1000000;

    //==============================================================================
    /** Streams the output into a file beside the target and moves it into place at the end, so a failed
        render never leaves half a file, nor touches an existing one. */
    class OutputFile final
    {
    public:
        /** `bufferSize` 0 writes every write straight to the file (the WAV writer's writes are large). */
        explicit OutputFile (const juce::File& target, size_t bufferSize = 0x8000)
            : temporary (target)
            , buffered (bufferSize > 0)
        {
            if (target.isDirectory())
                throw Failure (exitCannotWrite, "cannot write " + quoted (target) + ": it is a folder");

            if (! target.getParentDirectory().isDirectory())
                throw Failure (exitCannotWrite, "cannot write " + quoted (target) + ": the folder " +
                                                    quoted (target.getParentDirectory()) + " does not exist");

            stream = temporary.getFile().createOutputStream (bufferSize);

            if (stream == nullptr)
                throw Failure (exitCannotWrite, "cannot write " + quoted (target) + ": the folder is not writable");
        }

        juce::TemporaryFile temporary;
        std::unique_ptr<juce::FileOutputStream> stream;

        /** Closes the file and moves it into place, after checking it holds `expectedBytes` if given. */
        void commit (juce::int64 expectedBytes = -1)
        {
            // Unbuffered, every byte has reached the file already and closing it is enough: flush() would
            // also force it out to the disk, which would take as long as rendering a minute of audio.
            if (buffered)
                stream->flush();

            const auto ok = stream->getStatus().wasOk();
            stream.reset();

            if (! ok || (expectedBytes >= 0 && temporary.getFile().getSize() != expectedBytes))
                fail();

            if (! temporary.overwriteTargetFileWithTemporary())
                fail();
        }

    private:
        bool buffered;

        [[noreturn]] void fail() const
        {
            throw Failure (exitCannotWrite, "cannot write " + quoted (temporary.getTargetFile()));
        }
    };

    /** Plays the whole render through the processor, block by block, straight into the writer's chunks:
        the input is copied in, processed where it lies and written from there. Returns the milliseconds
        spent inside processBlock. */
    template <typename SampleType>
    double renderBlocks (BrakkelAudioProcessor& processor, RenderPlayHead& playHead, const TempoMap& tempoMap,
                         const Options& options, SourceAudio& source, const std::vector<TimedMidi>& midiEvents,
                         WavFileWriter& writer, PeakColumns* inputPeaks, PeakColumns* outputPeaks, Summary& summary,
                         const ProgressCallback& progress)
    {
        constexpr auto isFloat = std::is_same_v<SampleType, float>;
        const auto total = summary.numSamples;
        const auto blockSize = options.blockSize;
        const auto sourceLength = (juce::int64) source.getNumSamples();

        // Double precision processes a copy of the block; single precision processes the chunk itself.
        juce::AudioBuffer<SampleType> doubleBlock (2, isFloat ? 0 : blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (2048);

        const auto& display = processor.engine().display();
        auto glitchesSeen = display.glitchCount.load();
        auto boundariesSeen = display.boundaryCount.load();
        DecisionState decisions;
        size_t nextMidi = 0;
        double engineMilliseconds = 0.0;

        for (juce::int64 time = 0; time < total;)
        {
            // Blocks are --block long, but a block ends on the engine's next slice boundary, so it never
            // holds two decisions. The engine sounds the same however the blocks are cut, and so every
            // glitch is seen.
            auto end = juce::jmin (time + blockSize, total);

            if (const auto boundary = display.nextBoundaryTime.load(); boundary >= time && boundary < end)
                end = boundary + 1;

            // A block has one tempo: it ends where the tempo changes. The first block at a new tempo is a
            // single sample, after which the engine tells where its next boundary falls at that tempo.
            if (const auto change = tempoMap.nextChangeAfter (time); change && *change < end)
                end = *change;

            if (tempoMap.changesAt (time))
                end = time + 1;

            const auto n = (int) (end - time);
            const auto& channels = writer.reserve (n);

            for (int channel = 0; channel < 2; ++channel)
            {
                // An input shorter than the render plays again from its start.
                auto* in = channels[(size_t) channel];

                for (int done = 0; done < n;)
                {
                    const auto position = (int) ((time + done) % sourceLength);
                    const auto count = (int) juce::jmin ((juce::int64) (n - done), sourceLength - position);
                    source.waitFor (position + count);
                    juce::FloatVectorOperations::copy (in + done, source.getReadPointer (channel, position), count);
                    done += count;
                }
            }

            if (inputPeaks != nullptr)
                inputPeaks->add (channels.data(), time, n);

            midi.clear();

            for (; nextMidi < midiEvents.size() && midiEvents[nextMidi].sample < end; ++nextMidi)
                midi.addEvent (midiEvents[nextMidi].message, (int) (midiEvents[nextMidi].sample - time));

            playHead.time = time;

            if constexpr (isFloat)
            {
                juce::AudioBuffer<float> view (channels.data(), 2, n);
                const auto engineStart = juce::Time::getMillisecondCounterHiRes();
                processor.processBlock (view, midi);
                engineMilliseconds += juce::Time::getMillisecondCounterHiRes() - engineStart;
            }
            else
            {
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < n; ++i)
                        doubleBlock.setSample (channel, i, (double) channels[(size_t) channel][i]);

                juce::AudioBuffer<double> view (doubleBlock.getArrayOfWritePointers(), 2, n);
                const auto engineStart = juce::Time::getMillisecondCounterHiRes();
                processor.processBlock (view, midi);
                engineMilliseconds += juce::Time::getMillisecondCounterHiRes() - engineStart;

                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < n; ++i)
                        channels[(size_t) channel][i] = (float) view.getSample (channel, i);
            }

            writer.commit (n);

            // The engine's bar at each tempo, for the picture's slice grid.
            if (time == 0 || tempoMap.changesAt (time))
                summary.barLengths.push_back (display.samplesPerBar.load());

            if (outputPeaks != nullptr)
                outputPeaks->add (channels.data(), time, n);

            // A block holds one boundary at most, so the engine's whole grid is seen, and where its decisions
            // stood at that boundary is the latest they published.
            if (const auto count = display.boundaryCount.load(); count != boundariesSeen)
            {
                boundariesSeen = count;
                processor.engine().decisions().read (decisions);
                summary.boundaries.push_back (
                    { display.lastBoundaryTime.load(), display.lastBoundarySlice.load(), decisions.bar });
            }

            if (const auto count = display.glitchCount.load(); count != glitchesSeen)
            {
                // The decision ran on the boundary's sample; the new glitch sounds from the next one.
                glitchesSeen = count;
                const auto start = display.lastDecisionTime.load() + 1;

                if (! summary.glitches.empty())
                    summary.glitches.back().end = start;

                // A glitch that plays the input instead (nothing was recorded for it) plays no slice.
                const auto randomSlice = decisions.decided && decisions.glitch.randomPosition && ! decisions.playsInput;
                summary.glitches.push_back ({ start, total, display.forward.load(), display.repeatActive.load(),
                                              display.repeatLength.load(), randomSlice });
            }

            time = end;

            if (progress)
                progress ((double) time / (double) total);
        }

        return engineMilliseconds;
    }
} // namespace

Summary render (const Options& options, const ProgressCallback& progress)
{
    Summary summary;

    // The audio to play through the effect: a file plays at its own rate.
    std::optional<SourceAudio> source;
    std::unique_ptr<juce::AudioFormatReader> reader;
    auto sampleRate = options.sampleRate.value_or (48000.0);

    if (! options.demo)
    {
        reader = openWav (options.input);
        sampleRate = reader->sampleRate;

        if (options.sampleRate && ! juce::exactlyEqual (*options.sampleRate, sampleRate))
            summary.warnings.add ("rendered at the input's " + plain (sampleRate) +
                                  " Hz; --sample-rate sets the rate of --demo only (brakkel-render does not resample)");
    }

    // The host's timeline: the tempo map, or --bpm throughout, in bars of the meter.
    const auto tempoMap = options.tempoMap.empty() ? TempoMap (options.bpm, options.meter, sampleRate)
                                                   : TempoMap (options.tempoMap, options.meter, sampleRate);

    const auto lengthFor = [&] (juce::int64 fallback)
    {
        if (options.seconds)
            return (juce::int64) std::llround (*options.seconds * sampleRate);

        if (options.bars)
            return (juce::int64) std::llround (tempoMap.sampleAtBar (*options.bars));

        return fallback;
    };

    if (options.demo)
    {
        const auto length = lengthFor ((juce::int64) std::llround (tempoMap.sampleAtBar (demoBars)));

        if (length > std::numeric_limits<int>::max())
            throw usage ("--demo renders at most " + juce::String (std::numeric_limits<int>::max()) + " samples");

        // The drums play on the host's sixteenths, through every change of tempo.
        source.emplace (synthesiseDemoLoop (
            sampleRate, [&] (int step) { return tempoMap.sampleAtSixteenth (step); },
            (int) juce::jmax ((juce::int64) 1, length)));
        summary.numSamples = length;
    }
    else
    {
        source.emplace (std::move (reader), options.input);
        summary.numSamples = lengthFor (source->getNumSamples());
    }

    if (summary.numSamples < 1)
        throw usage ("the render would be shorter than one sample");

    summary.sampleRate = sampleRate;

    // Notes sit on their beats, as a host places a MIDI clip on its timeline.
    const auto midiEvents = options.midiFile != juce::File()
                                ? readMidi (options.midiFile, sampleRate,
                                            [&] (double quarters) { return tempoMap.sampleAtQuarter (quarters); })
                                : std::vector<TimedMidi>{};

    // The processor, set up as the options say.
    auto processor = std::make_unique<BrakkelAudioProcessor>();
    summary.programName = applyProgram (*processor, options);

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
    processor->followHostBars = options.followHostBars;

    if (! midiEvents.empty())
        processor->useMidi = true;

    // The files it writes, opened before the work starts so a bad path fails at once.
    OutputFile outputFile (options.output, 0);
    std::optional<OutputFile> plotFile;

    if (options.plot != juce::File())
        plotFile.emplace (options.plot);

    // The WAV is encoded and written on a thread of its own, off the render's way.
    WavFileWriter writer (*outputFile.stream, WavEncoder (2, sampleRate, options.outputBits), summary.numSamples,
                          options.blockSize, "cannot write " + quoted (options.output));

    // Play it as a host would: prepare, one empty block with the transport stopped (a plug-in a host has
    // loaded has been running before play is pressed, so its mix is settled), then play from time 0.
    RenderPlayHead playHead (tempoMap);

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
    const auto settings = processor->readSettings();
    summary.patternBars = patternBars (settings.pattern);

    playHead.playing = true;

    std::optional<PeakColumns> inputPeaks, outputPeaks;

    if (plotFile)
    {
        inputPeaks.emplace (PlotLayout::plotWidth, summary.numSamples);
        outputPeaks.emplace (PlotLayout::plotWidth, summary.numSamples);
    }

    const auto peaks = [] (std::optional<PeakColumns>& p) { return p ? &*p : nullptr; };

    const auto startTime = juce::Time::getMillisecondCounterHiRes();
    const auto engineMilliseconds =
        options.doublePrecision
            ? renderBlocks<double> (*processor, playHead, tempoMap, options, *source, midiEvents, writer,
                                    peaks (inputPeaks), peaks (outputPeaks), summary, progress)
            : renderBlocks<float> (*processor, playHead, tempoMap, options, *source, midiEvents, writer,
                                   peaks (inputPeaks), peaks (outputPeaks), summary, progress);

    writer.finish();
    summary.renderSeconds = (juce::Time::getMillisecondCounterHiRes() - startTime) / 1000.0;
    summary.engineSeconds = engineMilliseconds / 1000.0;

    processor->setPlayHead (nullptr);
    processor->releaseResources();

    outputFile.commit (WavEncoder::headerSize + summary.numSamples * 2 * (options.outputBits / 8));

    if (plotFile)
    {
        PlotContent content;
        content.title = "brakkel  |  " + summary.programName + "  |  " + tempoDescription (options) + "  |  seed " +
                        juce::String (summary.seed) + "  |  " + juce::String (summary.glitches.size()) +
                        " glitches  |  " +
                        (summary.patternBars > 0 ? "pattern of " + ParameterTexts::pattern (settings.pattern) + "  |  "
                                                 : juce::String()) +
                        (options.demo ? juce::String ("demo drum loop") : options.input.getFileName());
        content.numSamples = summary.numSamples;
        content.tempoMap = &tempoMap;
        content.boundaries = &summary.boundaries;
        content.slicesPerBar = summary.slicesPerBar;
        content.followHostBars = options.followHostBars;
        content.input = &inputPeaks->get();
        content.output = &outputPeaks->get();
        content.glitches = &summary.glitches;
        content.patternBars = summary.patternBars;
        content.shape = CycleShape::of (settings);

        juce::PNGImageFormat png;

        if (! png.writeImageToStream (drawPlot (content), *plotFile->stream))
            throw Failure (exitCannotWrite, "cannot write " + quoted (options.plot));

        plotFile->commit();
    }

    return summary;
}

} // namespace render
