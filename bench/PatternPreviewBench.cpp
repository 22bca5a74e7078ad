// The glitch preview at the editor's largest size: working the lane out from the engine's published state
// and painting it, once per frame of its 25 Hz timer, while a processor plays. The settings are the busiest
// the lane meets: short glitches, beat repeats of every length with their cycles shaped (each cycle drawn on
// its own), random slices, and the longest lane (a pattern of eight bars) or the free one of four bars.

#include "BenchPlayHead.h"
#include "BenchSupport.h"
#include "editor/PatternPreview.h"
#include "plugin/BrakkelAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 48000.0;

/** One frame of the preview's timer: 40 ms of audio at 48 kHz. */
constexpr int frameSamples = 1920;

void previewFrame (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    BrakkelAudioProcessor processor;
    bench::PlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (sampleRate, frameSamples);

    const auto set = [&processor] (const char* id, float plain)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    };

    set (ParameterIDs::patternBars, (float) state.range (0));
    set (ParameterIDs::deterministic, 1.0f);
    set (ParameterIDs::minGlitchLength, 1.0f);
    set (ParameterIDs::maxGlitchLength, 4.0f);
    set (ParameterIDs::repeatChance, 80.0f);
    set (ParameterIDs::repeat8th, 60.0f);
    set (ParameterIDs::repeat16th, 60.0f);
    set (ParameterIDs::repeatPitch, 2.0f);
    set (ParameterIDs::repeatDecay, 20.0f);
    set (ParameterIDs::repeatGate, 70.0f);

    std::atomic<HostBars> hostBars{ HostBars::unknown };
    const EditorConnection connection{ processor,
                                       processor.parameters,
                                       processor.engine().display(),
                                       processor.engine().recording(),
                                       processor,
                                       processor.engageNoteReceived,
                                       hostBars,
                                       processor.engine().decisions() };

    // The largest window: scale 1, the lane as wide as the window.
    PatternPreview preview (connection);
    preview.setScale (1.0f);
    preview.setSize (1200, PatternPreview::baseHeight);
    juce::Image image (juce::Image::RGB, 1200, PatternPreview::baseHeight, true);

    juce::AudioBuffer<float> block (2, frameSamples);
    juce::MidiBuffer midi;
    juce::Random noise (3);
    std::vector<double> times;

    for (auto _ : state)
    {
        // The engine plays on by a frame between paints, off the clock.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < frameSamples; ++i)
                block.setSample (ch, i, noise.nextFloat() * 2.0f - 1.0f);

        processor.processBlock (block, midi);
        playHead.time += frameSamples;

        const auto start = bench::threadMicroseconds();
        preview.update();
        {
            juce::Graphics g (image);
            preview.paint (g);
        }
        times.push_back (bench::threadMicroseconds() - start);
    }

    processor.setPlayHead (nullptr);

    const auto stats = bench::BlockStats::of (times);
    state.counters["median_frame_ms"] = stats.median / 1000.0;
    state.counters["worst_frame_ms"] = stats.worst / 1000.0;
    state.counters["glitches_shown"] = (double) preview.lane().entries.size();

    // The timer runs 25 times a second while the lane shows.
    state.counters["share_of_a_core_pct"] = 100.0 * stats.median * 25.0 / 1.0e6;
}
} // namespace

BENCHMARK (previewFrame)->Name ("preview/frame/free_4_bars")->Arg (0)->Iterations (500);
BENCHMARK (previewFrame)->Name ("preview/frame/pattern_8_bars")->Arg (4)->Iterations (500);
