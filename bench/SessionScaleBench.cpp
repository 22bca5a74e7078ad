// What a DAW session with many instances at a small buffer feels: the slowest block, not the average.
// Block times are taken on the thread's own CPU clock, so other work on the machine is not counted (its
// effect on the caches is: run these on a quiet machine).

#include "BenchPlayHead.h"
#include "BenchSupport.h"
#include "plugin/BrakkelAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int smallBlock = 64;

/** One instance as a host runs it: prepared, with its own play head and a block of noise. */
struct Instance
{
    explicit Instance (int seed, bool busy)
    {
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (sampleRate, smallBlock);
        juce::Random random (seed);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < smallBlock; ++i)
                input.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

        if (busy)
        {
            // The most work a decision and its playback can make: a new random slice and a 1/128 repeat
            // at every sixteenth.
            for (const auto& [id, value] :
                 { std::pair{ "random_chance", 100.0f }, std::pair{ "repeat_chance", 100.0f },
                   std::pair{ "repeat_128th", 100.0f }, std::pair{ "min_glitch_length", 1.0f },
                   std::pair{ "max_glitch_length", 1.0f }, std::pair{ "reverse_chance", 50.0f } })
            {
                auto* p = processor.parameters.getParameter (id);
                p->setValueNotifyingHost (p->convertTo0to1 (value));
            }
        }
    }

    ~Instance() { processor.setPlayHead (nullptr); }

    /** Runs one block and returns its CPU time in microseconds. */
    double runBlock()
    {
        block.makeCopyOf (input, true);
        const auto start = bench::threadMicroseconds();
        processor.processBlock (block, midi);
        const auto took = bench::threadMicroseconds() - start;

        if (playHead.playing)
            playHead.time += smallBlock;

        benchmark::DoNotOptimize (block.getReadPointer (0));
        return took;
    }

    BrakkelAudioProcessor processor;
    bench::PlayHead playHead;
    juce::AudioBuffer<float> input{ 2, smallBlock }, block{ 2, smallBlock };
    juce::MidiBuffer midi;
};

/** Sixteen instances on one thread, 64-sample blocks at 48 kHz, 120 BPM, stopping for a block and starting
    again at every bar line. */
void sixteenInstances (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto busy = state.range (0) != 0;
    constexpr int instances = 16, bars = 20;
    const auto blocksPerBar = (int) (sampleRate * 2.0 / smallBlock);

    std::vector<std::unique_ptr<Instance>> session;

    for (int i = 0; i < instances; ++i)
        session.push_back (std::make_unique<Instance> (i + 1, busy));

    std::vector<std::vector<double>> times ((size_t) instances);
    std::vector<double> startsAndStops;

    for (auto _ : state)
    {
        for (int n = 0; n < bars * blocksPerBar; ++n)
        {
            for (size_t i = 0; i < session.size(); ++i)
            {
                auto& instance = *session[i];
                instance.playHead.playing = n % blocksPerBar != blocksPerBar - 1; // a stop at every bar's end
                times[i].push_back (instance.runBlock());

                if (n % blocksPerBar == blocksPerBar - 1 || (n > 0 && n % blocksPerBar == 0))
                    startsAndStops.push_back (times[i].back());
            }
        }
    }

    std::vector<double> medians, worsts;

    for (auto& t : times)
    {
        const auto stats = bench::BlockStats::of (t);
        medians.push_back (stats.median);
        worsts.push_back (stats.worst);
    }

    std::sort (medians.begin(), medians.end());
    const auto median = medians[medians.size() / 2];
    const auto worst = *std::max_element (worsts.begin(), worsts.end());
    double together = 0.0;

    for (const auto m : medians)
        together += m;

    const auto periodMicroseconds = smallBlock / sampleRate * 1.0e6;
    state.counters["median_block_us"] = median;
    state.counters["worst_block_us"] = worst;
    state.counters["worst_over_median"] = worst / median;

    std::vector<double> all;

    for (const auto& t : times)
        all.insert (all.end(), t.begin(), t.end());

    const auto stats = bench::BlockStats::of (all);
    state.counters["p99_over_median"] = stats.p99 / median;
    state.counters["p999_over_median"] = stats.p999 / median;
    state.counters["starts_stops_p99_over_median"] = bench::BlockStats::of (startsAndStops).p99 / median;
    state.counters["all16_at_median_pct_of_period"] = 100.0 * together / periodMicroseconds;
}

/** One instance over its first minute after preparing, at 120 BPM, and the same with the tempo falling to
    20 BPM half way, with the memory brought in between blocks as the message thread does it live. */
void firstMinute (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto tempoDrop = state.range (0) != 0;
    const auto blocks = (int) (sampleRate * 60.0 / smallBlock);
    std::vector<double> times, steady;

    for (auto _ : state)
    {
        Instance instance (7, false);

        for (int n = 0; n < blocks; ++n)
        {
            // The processor's own timer does this on the message thread twenty times a second; here it
            // runs between blocks at the same pace in audio time, and outside the blocks' timing.
            if (n % (int) (sampleRate / 20.0 / smallBlock) == 0)
                instance.processor.engine().keepRecordingResident();

            if (tempoDrop && n == blocks / 2)
                instance.playHead.bpm = 20.0;

            const auto took = instance.runBlock();
            times.push_back (took);

            if (n > blocks / 4 && n < blocks / 2)
                steady.push_back (took);
        }
    }

    const auto all = bench::BlockStats::of (times);
    const auto settled = bench::BlockStats::of (steady);
    state.counters["first_block_us"] = times.front();
    state.counters["steady_median_us"] = settled.median;
    state.counters["worst_block_us"] = all.worst;
    state.counters["worst_over_steady_median"] = all.worst / settled.median;
    state.counters["p999_over_steady_median"] = all.p999 / settled.median;
}
/** The resident memory of this process, in kilobytes. */
long residentKilobytes()
{
    std::ifstream status ("/proc/self/status");

    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stol (line.substr (6));

    return -1;
}

/** What one instance keeps resident after a minute of play at a tempo (run it on its own: the figure is
    the whole process's growth). */
void memoryAfterAMinute (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto bpm = (double) state.range (0);
    const auto rate = (double) state.range (1);

    for (auto _ : state)
    {
        const auto before = residentKilobytes();
        auto processor = std::make_unique<BrakkelAudioProcessor>();
        bench::PlayHead playHead;
        playHead.bpm = bpm;
        processor->setPlayHead (&playHead);
        processor->prepareToPlay (rate, 512);

        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        juce::Random random (1);

        for (juce::int64 t = 0; t < (juce::int64) (rate * 60.0); t += 512)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    block.setSample (ch, i, random.nextFloat() - 0.5f);

            processor->processBlock (block, midi);
            playHead.time += 512;

            // The processor's timer, twenty times a second of audio, as the message thread runs it live.
            if (playHead.time % (juce::int64) (rate / 20.0) < 512)
                processor->engine().keepRecordingResident();
        }

        state.counters["resident_growth_MB"] = (double) (residentKilobytes() - before) / 1024.0;
        processor->setPlayHead (nullptr);
    }
}
} // namespace

BENCHMARK (memoryAfterAMinute)->Name ("memory/minute/120bpm_48kHz")->Args ({ 120, 48000 })->Iterations (1);
BENCHMARK (memoryAfterAMinute)->Name ("memory/minute/20bpm_48kHz")->Args ({ 20, 48000 })->Iterations (1);
BENCHMARK (memoryAfterAMinute)->Name ("memory/minute/120bpm_96kHz")->Args ({ 120, 96000 })->Iterations (1);

BENCHMARK (sixteenInstances)
    ->Name ("session/16instances/default")
    ->Arg (0)
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);
BENCHMARK (sixteenInstances)
    ->Name ("session/16instances/busy")
    ->Arg (1)
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);
BENCHMARK (firstMinute)->Name ("session/firstMinute")->Arg (0)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (firstMinute)->Name ("session/tempo120to20")->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond);
