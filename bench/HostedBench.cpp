// brakkel as a VST3 host runs it: the built bundle loaded through JUCE's plug-in hosting, nothing of the
// plug-in's own code linked. What a block costs there, against processBlock alone (brakkel_bench), is what
// the format's wrapper and the host's walk over the parameters add.

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
constexpr double rate = 48000.0;

/** A host playing at 120 BPM in 4/4 from time 0. */
struct PlayHead final : juce::AudioPlayHead
{
    juce::int64 time = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        const auto quarters = (double) time * 2.0 / rate;
        PositionInfo info;
        info.setTimeInSamples (time);
        info.setIsPlaying (true);
        info.setBpm (120.0);
        info.setTimeSignature (TimeSignature{ 4, 4 });
        info.setPpqPosition (quarters);
        info.setPpqPositionOfLastBarStart (std::floor (quarters / 4.0) * 4.0);
        return info;
    }
};

/** The formats and the loaded plug-in, alive while the benchmarks run. */
struct Loaded
{
    juce::AudioPluginFormatManager manager;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    PlayHead playHead;
};

std::unique_ptr<Loaded> loaded;

void hostedBlock (benchmark::State& state)
{
    if (loaded == nullptr || loaded->instance == nullptr)
    {
        state.SkipWithError ("the VST3 bundle could not be loaded");
        return;
    }

    const auto frames = (int) state.range (0);
    auto& instance = *loaded->instance;
    instance.releaseResources();
    instance.setRateAndBufferSizeDetails (rate, frames);
    instance.prepareToPlay (rate, frames);

    juce::AudioBuffer<float> buffer (2, frames);
    juce::Random noise (1);
    juce::MidiBuffer midi;

    // Noise in, and the block's output (the glitched noise) the next block's input.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (channel, i, noise.nextFloat() - 0.5f);

    for (auto _ : state)
    {
        instance.processBlock (buffer, midi);
        loaded->playHead.time += frames;
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // Seconds per frame (shown with its prefix: 3.4n is 3.4 ns).
    state.counters["per_frame"] = benchmark::Counter ((double) state.iterations() * frames,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK (hostedBlock)->Arg (64)->Arg (512)->Arg (4096)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    loaded = std::make_unique<Loaded>();
    loaded->manager.addFormat (new juce::VST3PluginFormat());

    juce::OwnedArray<juce::PluginDescription> found;
    const auto bundle = juce::File (BRAKKEL_VST3_LIBRARY_DIR).getParentDirectory().getParentDirectory();
    loaded->manager.getFormat (0)->findAllTypesForFile (found, bundle.getFullPathName());
    juce::String error;

    if (found.size() == 1)
        loaded->instance = loaded->manager.createPluginInstance (*found.getFirst(), rate, 512, error);
    else
        std::fprintf (stderr, "no VST3 plug-in in %s\n", bundle.getFullPathName().toRawUTF8());

    if (error.isNotEmpty())
        std::fprintf (stderr, "%s\n", error.toRawUTF8());

    if (loaded->instance != nullptr)
        loaded->instance->setPlayHead (&loaded->playHead);

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (loaded->instance != nullptr)
        loaded->instance->releaseResources();

    loaded.reset();
    return 0;
}
