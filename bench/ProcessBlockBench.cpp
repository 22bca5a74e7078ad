// processBlock at 48 kHz stereo in 512- and 64-sample blocks, transport playing, glitching with the default
// parameters (and with every shaping of the repeats on). Reports nanoseconds per stereo frame, the
// real-time factor, and the cost against the floor for an effect of this kind measured in the same run,
// block for block: each frame stored in a one-bar ring of doubles and another place of it played, mixed
// with the input. The start/stop run reports the slowest block against the median, which is where clearing
// the recording used to hurt.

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

/** The floor: what any effect that records a bar and plays another place of it must do per frame. */
template <typename T>
struct Floor
{
    std::vector<double> ring = std::vector<double> (2 * 96000);
    int write = 0;

    void process (juce::AudioBuffer<T>& block) noexcept
    {
        const auto n = block.getNumSamples();
        auto* left = block.getWritePointer (0);
        auto* right = block.getWritePointer (1);
        auto* ringLeft = ring.data();
        auto* ringRight = ring.data() + 96000;

        for (int done = 0; done < n;)
        {
            const auto w = write;
            const auto r = w >= 48000 ? w - 48000 : w + 48000;
            const auto run = std::min ({ n - done, 96000 - w, 96000 - r });

            for (int i = 0; i < run; ++i)
            {
                ringLeft[w + i] = (double) left[done + i];
                ringRight[w + i] = (double) right[done + i];
                left[done + i] = (T) (0.5 * ringLeft[r + i] + 0.5 * (double) left[done + i]);
                right[done + i] = (T) (0.5 * ringRight[r + i] + 0.5 * (double) right[done + i]);
            }

            done += run;
            write = (w + run) % 96000;
        }
    }
};

void shapeEveryRepeat (BrakkelAudioProcessor& processor)
{
    const std::pair<const char*, float> shaping[] = { { "repeat_pitch", -1.0f },       { "repeat_decay", 30.0f },
                                                      { "repeat_gate", 60.0f },        { "filter_mode", 1.0f },
                                                      { "filter_frequency", 2000.0f }, { "filter_resonance", 30.0f },
                                                      { "filter_sweep", -0.5f } };

    for (const auto& [id, value] : shaping)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
}

/** processBlock against the floor, block by block, on the thread's own CPU clock. */
template <typename T>
void processPlaying (benchmark::State& state)
{
    const auto size = (int) state.range (0);
    Rig<T> rig (1);
    auto& [juce, processor, playHead, input, block, midi] = rig;

    if (state.range (1) != 0)
        shapeEveryRepeat (processor);

    Floor<T> floor;
    juce::AudioBuffer<T> in (2, size), out (2, size);

    for (int ch = 0; ch < 2; ++ch)
        in.copyFrom (ch, 0, input, ch, 0, size);

    // Blocks go in batches of 8192 frames, each batch timed once, brakkel's and the floor's by turns: the
    // clock's own cost stays out of the figures, and both see the same load.
    const auto blocksPerBatch = juce::jmax (1, 8192 / size);
    double brakkelMicroseconds = 0.0, floorMicroseconds = 0.0;

    for (auto _ : state)
    {
        const auto start = threadMicroseconds();

        for (int b = 0; b < blocksPerBatch; ++b)
        {
            out.makeCopyOf (in, true);
            processor.processBlock (out, midi);
            playHead.time += size;
        }

        const auto middle = threadMicroseconds();

        for (int b = 0; b < blocksPerBatch; ++b)
        {
            out.makeCopyOf (in, true);
            floor.process (out);
        }

        floorMicroseconds += threadMicroseconds() - middle;
        brakkelMicroseconds += middle - start;
        benchmark::DoNotOptimize (out.getReadPointer (0));
    }

    const auto frames = (double) state.iterations() * size * blocksPerBatch;
    state.SetItemsProcessed ((int64_t) frames);
    state.counters["ns_per_frame"] = brakkelMicroseconds * 1000.0 / frames;
    state.counters["floor_ns_per_frame"] = floorMicroseconds * 1000.0 / frames;
    state.counters["x_floor"] = brakkelMicroseconds / floorMicroseconds;
    state.counters["x_realtime"] = frames / sampleRate / (brakkelMicroseconds / 1.0e6);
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

BENCHMARK_TEMPLATE (processPlaying, float)->Name ("processBlock/float/512")->Args ({ 512, 0 })->MinTime (2.0);
BENCHMARK_TEMPLATE (processPlaying, double)->Name ("processBlock/double/512")->Args ({ 512, 0 })->MinTime (2.0);
BENCHMARK_TEMPLATE (processPlaying, float)->Name ("processBlock/float/64")->Args ({ 64, 0 })->MinTime (2.0);
BENCHMARK_TEMPLATE (processPlaying, double)->Name ("processBlock/double/64")->Args ({ 64, 0 })->MinTime (2.0);
BENCHMARK_TEMPLATE (processPlaying, float)->Name ("processBlock/float/512/shaped")->Args ({ 512, 1 })->MinTime (2.0);
BENCHMARK (worstBlockAcrossStartsAndStops)
    ->Name ("processBlock/startsAndStops")
    ->Iterations (3)
    ->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
