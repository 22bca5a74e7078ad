// Time as hosts tell it, through the processor: tempo changes that fall inside a block, positions rounded to
// a tick or given without quarter notes, and play heads that stand still, loop, jump or count beyond what a
// double holds. While the host plays and the input sounds, brakkel never falls silent for 10 ms or more
// unless its settings ask for it. (The host tests play the same through the built bundles.)

#include "../HostTimeline.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace host_timeline;

namespace
{
/** What a performance gave: the output and the times of the slice boundaries the engine passed. */
struct Played
{
    juce::AudioBuffer<float> output;
    std::vector<juce::int64> boundaries;
};

/** A processor with a seeded performance, played as a host plays it. */
struct Performance
{
    explicit Performance (bool followHostBars, bool liveGlitchesOnly, int seed = 7)
    {
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (rate, 4096);
        processor.followHostBars = followHostBars;
        set ("deterministic", 1.0f);
        set ("random_seed", (float) seed);

        if (liveGlitchesOnly)
            for (const auto* id : { "reverse_chance", "random_chance", "repeat_chance" })
                set (id, 0.0f);
    }

    ~Performance() { processor.setPlayHead (nullptr); }

    void set (const char* id, float value)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    Played play (int length, int blockSize, const Script& script, bool messageThreadKeepsUp = false)
    {
        const auto& display = processor.engine().display();
        auto count = display.boundaryCount.load();
        std::vector<juce::int64> boundaries;
        juce::MidiBuffer midi;

        auto output = host_timeline::play (
            playHead, length, blockSize, script, [&] (auto& block) { processor.processBlock (block, midi); },
            [&]
            {
                // With a boundary in a block at most, the last one tells them all.
                if (display.boundaryCount.load() != count)
                {
                    count = display.boundaryCount.load();
                    boundaries.push_back (display.lastBoundaryTime.load());
                }

                if (messageThreadKeepsUp)
                    processor.engine().keepRecordingResident();
            });

        return { std::move (output), std::move (boundaries) };
    }

    ScriptedPlayHead playHead;
    BrakkelAudioProcessor processor;
};

struct TempoCase
{
    const char* name;
    double after;
    bool liveGlitchesOnly;
    int glitchSlices; // 0: the default lengths
};

const TempoCase tempoCases[] = {
    { "120 to 90 BPM, the defaults", 90.0, false, 0 },
    { "120 to 90 BPM, live glitches only", 90.0, true, 0 },
    { "120 to 150 BPM, the defaults", 150.0, false, 0 },
    { "120 to 60 BPM, glitches of 16 slices", 60.0, true, 16 },
};

Played playTempoChange (const TempoCase& tempo, Report report, bool followHostBars, int seed = 7)
{
    Performance performance (followHostBars, tempo.liveGlitchesOnly, seed);

    if (tempo.glitchSlices > 0)
    {
        performance.set ("min_glitch_length", (float) tempo.glitchSlices);
        performance.set ("max_glitch_length", (float) tempo.glitchSlices);
    }

    // Blocks of 1,024 that do not stop at the change.
    TempoMap map;
    map.after = tempo.after;
    return performance.play (map.length(), 1024, [&] (juce::int64 played) { return positionOn (map, report, played); });
}
} // namespace

TEST (HostTime, ATempoChangeInsideABlockNeverDropsOut)
{
    // A glitch decided at the old tempo used to end before the boundary that decides the next one at a slower
    // tempo, leaving silence until it came; at a faster one it was cut off without its fade.
    for (const auto& tempo : tempoCases)
        for (const auto report : { Report::exact, Report::rounded, Report::barNumbers })
            for (const auto follow : { false, true })
                for (const auto seed : { 7, 8, 9, 10 })
                {
                    SCOPED_TRACE (testing::Message()
                                  << tempo.name << ", " << nameOf (report)
                                  << (follow ? ", following the host's bars" : "") << ", seed " << seed);
                    const auto played = playTempoChange (tempo, report, follow, seed);
                    const auto [longest, at] = longestSilence (played.output);
                    EXPECT_LT (longest, dropout) << "silent from sample " << at;
                }
}

TEST (HostTime, SlicesAfterATempoChangeFallWhereAnExactHostPutsThem)
{
    // The change lies somewhere in the block before the host reports the new tempo. A host that rounds its
    // quarter notes, or (through the LV2 wrapper) gives none, must not leave the slices a few samples late or
    // a quarter of a block early for the rest of the song.
    for (const auto& tempo : tempoCases)
    {
        const auto exact = playTempoChange (tempo, Report::exact, true);
        ASSERT_FALSE (exact.boundaries.empty());

        for (const auto report : { Report::rounded, Report::barNumbers })
        {
            SCOPED_TRACE (testing::Message() << tempo.name << ", " << nameOf (report));
            EXPECT_EQ (playTempoChange (tempo, report, true).boundaries, exact.boundaries);
        }
    }
}

TEST (HostTime, OddPositionsNeverSilenceAPlayingInput)
{
    for (const auto& odd : oddCases())
    {
        SCOPED_TRACE (odd.name);
        Performance performance (odd.followHostBars, odd.liveGlitchesOnly);
        const auto played = performance.play (odd.length, odd.blockSize, odd.script, odd.messageThreadKeepsUp);

        const auto [longest, at] = longestSilence (played.output);
        EXPECT_LT (longest, dropout) << "silent from sample " << at;

        // No silence in crumbs either (a time too large for a double left a quarter of the samples at 0), and
        // the glitches play on near the input's level (within 11 dB), not restarted over and over in a murmur
        // 30 dB down.
        EXPECT_LT (quietSamples (played.output), odd.length / 20);
        EXPECT_GT (rms (played.output, odd.length - odd.length / 4, odd.length), 0.1);
    }
}
