// processBlock at 48 kHz stereo in 512-sample blocks, transport playing, glitching with the default
// parameters. Reports nanoseconds per stereo frame and the real-time factor; the start/stop run reports
// the slowest block against the median, which is where clearing the recording used to hurt.

#include "BenchPlayHead.h"
#include "BenchSupport.h"
#include "plugin/BrakkelAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{
using bench::threadMicroseconds;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

template <typename T>
void fillNoise (juce::AudioBuffer<T>& buffer, juce::Random& random)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, (T) (random.nextFloat() * 2.0f - 1.0f));
}

/** A prepared processor playing at 120 beats per minute, with a block of noise to feed it. */
template <typename T>
struct Rig
{
    explicit Rig (juce::int64 noiseSeed)
    {
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (sampleRate, blockSize);
        juce::Random random (noiseSeed);
        fillNoise (input, random);
    }

    ~Rig() { processor.setPlayHead (nullptr); }

    juce::ScopedJuceInitialiser_GUI juce;
    BrakkelAudioProcessor processor;
    bench::PlayHead playHead;
    juce::AudioBuffer<T> input{ 2, blockSize }, block{ 2, blockSize };
    juce::MidiBuffer midi;
};

template <typename T>
void processPlaying (benchmark::State& state)
{
    Rig<T> rig (1);
    auto& [juce, processor, playHead, input, block, midi] = rig;

    for (auto _ : state)
    {
        block.makeCopyOf (input, true);
        processor.processBlock (block, midi);
        playHead.time += blockSize;
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    const auto frames = (double) state.iterations() * blockSize;
    state.SetItemsProcessed ((int64_t) frames);
    state.counters["ns_per_frame"] =
        benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_realtime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

void worstBlockAcrossStartsAndStops (benchmark::State& state)
{
    Rig<float> rig (2);
    auto& [juce, processor, playHead, input, block, midi] = rig;
    std::vector<double> times;

    for (auto _ : state)
    {
        times.clear();

        // Ten playbacks of two bars each, stopping in between.
        for (int n = 0; n < 10 * 400; ++n)
        {
            playHead.playing = (n % 400) < 380;

            if (n % 400 == 0)
                playHead.time = 0;

            block.makeCopyOf (input, true);
            const auto start = threadMicroseconds();
            processor.processBlock (block, midi);
            times.push_back (threadMicroseconds() - start);

            if (playHead.playing)
                playHead.time += blockSize;
        }

        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    auto sorted = times;
    std::sort (sorted.begin(), sorted.end());
    state.counters["median_block_us"] = sorted[sorted.size() / 2];
    state.counters["slowest_block_us"] = sorted.back();
    state.counters["slowest_over_median"] = sorted.back() / sorted[sorted.size() / 2];
}
} // namespace

BENCHMARK_TEMPLATE (processPlaying, float)->Name ("processBlock/float")->MinTime (2.0);
BENCHMARK_TEMPLATE (processPlaying, double)->Name ("processBlock/double")->MinTime (2.0);
BENCHMARK (worstBlockAcrossStartsAndStops)
    ->Name ("processBlock/startsAndStops")
    ->Iterations (3)
    ->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
