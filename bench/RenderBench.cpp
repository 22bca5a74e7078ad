// brakkel-render end to end against the processor alone, on a minute of stereo audio at 48 kHz.
//
// Each iteration plays the same minute twice: once through the processor alone (the input copied into a
// block and processBlock, as a host does, nothing written), and once through render::render from a WAV file
// to a WAV file (reading the input, the render loop, encoding and writing the output). Reported, as the
// median over the iterations: both real-time factors, the renderer's loop alone as its summary reports it,
// the ratio of the whole render's wall-clock time to the engine's (1.0 would be a renderer that costs
// nothing), and the same ratio of CPU time over all threads (what the render costs when no core is free for
// its reading and writing threads).

#include "DemoLoop.h"
#include "RenderInputs.h"
#include "Renderer.h"
#include "WavEncoder.h"

#include "plugin/BrakkelAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <unistd.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double bpm = 120.0;
constexpr int blockSize = 512;
constexpr int seed = 1;
constexpr double minuteOfAudio = 60.0;

double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

/** CPU time of the whole process, every thread, in seconds: what a render costs a machine with no core to
    spare. */
double processCpuSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

/** A transport playing from time 0 at a steady tempo in 4/4, as the renderer's own. */
struct SteadyPlayHead final : juce::AudioPlayHead
{
    juce::int64 time = 0;
    bool playing = false;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature{});
        info.setTimeInSamples (time);
        info.setPpqPosition ((double) time / sampleRate * bpm / 60.0);
        info.setIsPlaying (playing);
        return info;
    }
};

/** The minute of input, made once: the demo drum loop written as a 24-bit WAV file. */
struct Input
{
    Input()
    {
        folder.createDirectory();
        const auto loop = render::synthesiseDemoLoop (sampleRate, bpm, (int) (minuteOfAudio * sampleRate));
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (file.createOutputStream().release(), sampleRate, 2, 24, {}, 0));
        writer->writeFromAudioSampleBuffer (loop, 0, loop.getNumSamples());
        writer.reset();

        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (file.createInputStream().release(), true));
        audio.setSize (2, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    }

    ~Input() { folder.deleteRecursively(); }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("brakkel-render-bench", "", false);
    juce::File file = folder.getChildFile ("input.wav");
    juce::AudioBuffer<float> audio;
};

Input& input()
{
    static Input instance;
    return instance;
}

/** The minute through the processor alone, set up as the renderer sets it up; returns the seconds taken and
    adds the CPU time to `cpuSeconds`. */
double runEngineAlone (const juce::AudioBuffer<float>& audio, double& cpuSeconds)
{
    BrakkelAudioProcessor processor;
    render::Options options;
    render::applyProgram (processor, options);
    render::applySetting (processor, ParameterIDs::deterministic, "on");
    render::applySetting (processor, ParameterIDs::randomSeed, juce::String (seed));

    SteadyPlayHead playHead;
    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    {
        juce::AudioBuffer<float> empty (2, 0);
        processor.processBlock (empty, midi);
    }

    playHead.playing = true;
    const auto total = (juce::int64) audio.getNumSamples();
    const auto start = std::chrono::steady_clock::now();
    const auto cpuStart = processCpuSeconds();

    for (juce::int64 time = 0; time < total; time += blockSize)
    {
        const auto n = (int) juce::jmin ((juce::int64) blockSize, total - time);

        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, audio, channel, (int) time, n);

        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, n);
        playHead.time = time;
        processor.processBlock (view, midi);
        benchmark::DoNotOptimize (view.getReadPointer (0));
    }

    const auto seconds = secondsSince (start);
    cpuSeconds = processCpuSeconds() - cpuStart;
    processor.setPlayHead (nullptr);
    return seconds;
}

void engineAloneAgainstRenderer (benchmark::State& state)
{
    const auto bits = juce::String (state.range (0));
    auto& in = input();
    const auto output = in.folder.getChildFile ("output-" + bits + ".wav");
    const auto options =
        render::parseArguments ({ in.file.getFullPathName(), "-o", output.getFullPathName(), "--bits", bits, "--seed",
                                  juce::String (seed), "--block", juce::String (blockSize) });

    std::vector<double> engine, whole, loop, engineCpu, wholeCpu;

    for (auto _ : state)
    {
        double cpu = 0.0;
        engine.push_back (runEngineAlone (in.audio, cpu));
        engineCpu.push_back (cpu);

        // Each render writes a new file to a file system at rest, as a render from the command line does:
        // replacing a file written a moment ago, or writing while the last one is still going out to the
        // disk, costs the kernel tens of milliseconds that say nothing about the renderer.
        const auto start = std::chrono::steady_clock::now();
        const auto cpuStart = processCpuSeconds();
        const auto summary = render::render (options);
        whole.push_back (secondsSince (start));
        wholeCpu.push_back (processCpuSeconds() - cpuStart);
        loop.push_back (summary.renderSeconds);

        state.PauseTiming();
        sync();
        output.deleteFile();
        sync();
        state.ResumeTiming();
    }

    state.counters["engine_x_realtime"] = minuteOfAudio / median (engine);
    state.counters["render_x_realtime"] = minuteOfAudio / median (whole);
    state.counters["render_loop_x_realtime"] = minuteOfAudio / median (loop);
    state.counters["render_over_engine"] = median (whole) / median (engine);
    state.counters["render_cpu_over_engine"] = median (wholeCpu) / median (engineCpu);
}
/** The encoder alone, on the writer thread's share of the work: one chunk of the minute at a time. */
void encodeChunks (benchmark::State& state)
{
    const auto& audio = input().audio;
    const render::WavEncoder encoder (2, sampleRate, (int) state.range (0));
    constexpr int chunk = 1 << 15;
    std::vector<std::uint8_t> bytes ((size_t) chunk * (size_t) encoder.getBytesPerFrame());
    int start = 0;

    for (auto _ : state)
    {
        const float* channels[] = { audio.getReadPointer (0, start), audio.getReadPointer (1, start) };
        encoder.encode (channels, chunk, bytes.data());
        benchmark::DoNotOptimize (bytes.data());
        start = (start + chunk) % (audio.getNumSamples() - chunk);
    }

    state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * chunk,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (encodeChunks)->Name ("render/encode/bits")->Arg (24)->Arg (32);
BENCHMARK (engineAloneAgainstRenderer)
    ->Name ("render/minuteOfStereo48k/bits")
    ->Arg (24)
    ->Arg (32)
    ->Iterations (9)
    ->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
