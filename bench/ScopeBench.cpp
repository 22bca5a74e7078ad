// The scope's paint at the editor's largest size, waveform on, with a whole bar of recorded audio: a bar
// at 60 BPM (192,000 samples at 48 kHz, 384,000 at 96 kHz), the most a paint has to look at in ordinary use.

#include "BenchSupport.h"
#include "editor/Scope.h"

#include <benchmark/benchmark.h>

namespace
{
void scopePaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto barLength = (int) state.range (0);

    GlitchEngine::Display display;
    Recording recording;
    std::atomic<float> pdc{ 0.0f };
    recording.allocate (barLength * 2, barLength * 2);
    juce::Random random (4);

    for (int i = 0; i < barLength; ++i)
        recording.write (i, random.nextDouble() * 2.0 - 1.0, random.nextDouble() * 2.0 - 1.0);

    recording.markInUse();
    display.samplesPerBar = barLength;
    display.playing = true;
    display.glitchSlices = 3;
    display.repeatActive = true;
    display.repeatLength = barLength / 64;

    // At the largest size the scope strip is the window's width by its bottom 150 pixels.
    Scope scope (display, recording, pdc);
    scope.setSize (1200, 150);
    juce::Image image (juce::Image::ARGB, 1200, 150, true);
    std::vector<double> times;

    for (auto _ : state)
    {
        // The heads move on between paints, as they do while playing.
        display.writePosition = (display.writePosition + 1920) % barLength;
        display.readPosition = (display.readPosition + 1920) % barLength;

        const auto start = bench::threadMicroseconds();
        juce::Graphics g (image);
        scope.paint (g);
        times.push_back (bench::threadMicroseconds() - start);
    }

    const auto stats = bench::BlockStats::of (times);
    state.counters["median_paint_us"] = stats.median;
    state.counters["worst_paint_us"] = stats.worst;

    // The repaint timer runs 25 times a second while the window is open.
    state.counters["share_of_a_core_pct"] = 100.0 * stats.median * 25.0 / 1.0e6;
}
} // namespace

BENCHMARK (scopePaint)->Name ("scope/paint/48kHz_bar_at_60bpm")->Arg (192000)->Iterations (200);
BENCHMARK (scopePaint)->Name ("scope/paint/96kHz_bar_at_60bpm")->Arg (384000)->Iterations (200);
