/*
 * Drives the plugin's processor through the Host test harness, usually a block or a single sample
 * at a time, and checks what the engine exposes through display(), generator(), recording() and
 * engageLevel(). The tests cover the slice clock, how many random draws each glitch decision uses,
 * the envelope and mix ramps, recording, transport edge cases, and that sound and decisions do not
 * depend on block size or sample precision. The helpers zero every chance parameter, render a
 * constant input, and count how far the engine's generator has moved on from a fresh one with the
 * same seed.
 */
#include "AllocationCounter.h"
#include "MessageLoop.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Tests below treat a slice as a sixteenth of this bar, 88200 / 16 = 5512.5 samples.
constexpr double bar120 = 88200.0; // 44.1 kHz, 120 beats per minute: two seconds a bar

/** Every chance at zero: each glitch plays forwards, live and straight. */
void noChances (Host& host)
{
    // Covers the three chance controls and each repeat-length row, so a decision picks no reverse,
    // no random position and no repeat until a test raises the one it examines.
    for (const auto* id : { "reverse_chance", "random_chance", "repeat_chance", "repeat_3quarters", "repeat_halfBar",
                            "repeat_1beat", "repeat_three16ths", "repeat_8th", "repeat_16th", "repeat_32nd",
                            "repeat_64th", "repeat_128th", "repeat_user" })
        host.set (id, 0.0f);
}

/** Runs one block of `n` samples of a constant input and returns channel 0. */
std::vector<float> runConstant (Host& host, int n, float value = 1.0f)
{
    // The lambda maps a sample's time to its input value, here the same value for every sample.
    const auto out = host.run (n, [value] (juce::int64) { return value; });
    // The vector is indexed by offset within this block, not by transport time.
    return { out.getReadPointer (0), out.getReadPointer (0) + n };
}

/** How many draws the generator has moved on from a fresh one with `seed`. */
int drawsTaken (juce::Random generator, juce::int64 seed)
{
    // The generator is taken by value, so drawing from it here leaves the engine's generator
    // untouched.
    juce::Random reference (seed);
    const auto next = generator.nextInt();

    // If the engine has used 3 draws, the copy's next value is the fourth, which the reference
    // yields once 3 have been skipped, so the loop returns 3.
    for (int draws = 0; draws < 64; ++draws)
        if (reference.nextInt() == next)
            return draws;

    // Also the result when the engine's generator was seeded with something other than `seed`.
    return -1;
}
} // namespace

TEST (SliceClock, BoundariesAndRecordHeadAt441kHzAnd120Bpm)
{
    // One-sample blocks let each boundary be seen at its exact sample.
    Host host (44100.0, 1);
    noChances (host);
    host.set ("reverse_chance", 100.0f); // every glitch runs backwards, so each decision shows as a jump
    host.set ("max_glitch_length", 1.0f);

    std::vector<juce::int64> boundaries;
    int highestWrite = 0, lowestWrite = 1 << 30;
    const auto& display = host.processor.engine().display();
    // Starting from the current count, only decisions made inside the loop are recorded.
    auto seen = display.glitchCount.load();

    // 22100 samples reach just past the boundary at 22050, a quarter of the bar.
    for (juce::int64 t = 0; t < 22100; ++t)
    {
        host.run (1);
        EXPECT_DOUBLE_EQ (display.samplesPerBar.load(), bar120);

        // With glitches one slice long, every boundary decides.
        if (display.glitchCount.load() != seen)
        {
            seen = display.glitchCount.load();
            // The harness advances the host's time with each processed sample, so the loop index
            // is also the transport time.
            EXPECT_EQ (display.lastDecisionTime.load(), t);
            EXPECT_EQ (display.lastBoundaryTime.load(), t);
            boundaries.push_back (t);
        }
    }

    EXPECT_EQ (boundaries, (std::vector<juce::int64>{ 0, 5513, 11025, 16538, 22050 }));

    // Ten samples before the end of the first bar, so the 30 samples below cross the bar line at
    // 88200.
    host.playHead.time = 88190;

    for (int i = 0; i < 30; ++i)
    {
        host.run (1);
        highestWrite = std::max (highestWrite, host.processor.engine().display().writePosition.load());
        lowestWrite = std::min (lowestWrite, host.processor.engine().display().writePosition.load());
    }

    // Time 88199 writes at 88199; time 88200 wraps to 0, and the last ten samples write at 0 to
    // 19.
    EXPECT_EQ (highestWrite, 88199) << "the record head wraps where the bar does";
    EXPECT_EQ (lowestWrite, 0);
}

// With a fixed seed of 77, counts how many generator values the first decision uses in each
// configuration.
TEST (GlitchDecision, DrawsTakenInEachConfiguration)
{
    struct Case
    {
        const char* what;
        int minLength, maxLength;
        float random, repeat;
        bool force;
        float firstRow; // repeat_3quarters; every other row stays at 0
        // The table's counts add up: 13 is the baseline 3 plus one for each of the ten repeat rows
        // that noChances lists, and 15 adds to those a drawn length and a random position.
        int draws;
    };

    const Case cases[] = {
        { "all chances zero", 2, 2, 0, 0, false, 0, 3 },
        { "length drawn", 1, 4, 0, 0, false, 0, 4 },
        { "minimum above maximum", 4, 2, 0, 0, false, 0, 3 },
        { "random position", 2, 2, 100, 0, false, 0, 4 },
        { "repeat, first row passes", 2, 2, 0, 100, false, 100, 4 },
        { "repeat, no row passes", 2, 2, 0, 100, false, 0, 13 },
        { "forced repeat, no row passes", 2, 2, 0, 0, true, 0, 13 },
        { "everything", 1, 4, 100, 100, false, 0, 15 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Host host (44100.0, 1);
        noChances (host);
        host.set ("deterministic", 1.0f);
        host.set ("random_seed", 77.0f);
        host.set ("min_glitch_length", (float) c.minLength);
        host.set ("max_glitch_length", (float) c.maxLength);
        host.set ("random_chance", c.random);
        host.set ("repeat_chance", c.repeat);
        host.set ("force_repeat", c.force ? 1.0f : 0.0f);
        host.set ("repeat_3quarters", c.firstRow);

        host.run (1); // time 0: re-sync, reseed, and the first boundary decides

        EXPECT_EQ (drawsTaken (host.processor.engine().generator(), 77), c.draws);
        // Only the minimum-above-maximum case is checked here: minimum 4 and maximum 2 must give 2
        // slices.
        EXPECT_EQ (host.processor.engine().display().glitchSlices,
                   c.minLength > c.maxLength ? c.maxLength : host.processor.engine().display().glitchSlices.load());

        // Equal limits leave no range to draw from, so the length is the maximum; with both at 2
        // the count stays at the baseline 3 draws.
        if (c.minLength >= c.maxLength)
        {
            EXPECT_EQ (host.processor.engine().display().glitchSlices, c.maxLength);
        }

        const auto repeats = c.firstRow > 0.0f;
        EXPECT_EQ (host.processor.engine().display().repeatActive.load(), repeats);
        // 66150 is three quarters of the 88200-sample bar; without a repeat the length is the
        // glitch in slices times 5512.5, truncated, so 2 slices give 11025.
        EXPECT_EQ (host.processor.engine().display().repeatLength,
                   repeats ? 66150 : (int) (host.processor.engine().display().glitchSlices * 5512.5));
    }
}

TEST (GlitchDecision, ChanceOfZeroNeverPassesAndOfAHundredAlwaysDoes)
{
    for (const auto chance : { 0.0f, 100.0f })
    {
        // 64-sample blocks; the direction flag is sampled once per block.
        Host host (44100.0, 64);
        noChances (host);
        host.set ("reverse_chance", chance);
        host.set ("max_glitch_length", 1.0f);
        int forwards = 0, backwards = 0;

        // (Until a bar has been recorded, a reversed glitch would play nothing, and plays the input
        // forwards instead.)
        host.run (2 * 88200);

        // 2000 blocks of 64 make 128000 samples, well over one more bar of decisions.
        for (int block = 0; block < 2000; ++block)
        {
            host.run (64);
            (host.processor.engine().display().forward ? forwards : backwards)++;
        }

        // At a chance of 100 not one block may play forwards; at 0 not one may play backwards.
        EXPECT_EQ (chance > 0.0f ? forwards : backwards, 0) << chance;
    }
}

TEST (GlitchDecision, SameSeedSamePlaybackAndASeedChangeWaitsForTheNextStart)
{
    const auto play = [] (bool changeSeedWhilePlaying, bool restart)
    {
        Host host;
        host.set ("deterministic", 1.0f);
        host.set ("random_seed", 1234.0f);
        // Plays under seed 1234 before any change, so every variant shares the same opening.
        host.run (44100);

        if (changeSeedWhilePlaying)
            host.set ("random_seed", 99.0f);

        // A stopped block followed by time 0 counts as a new start, where the seed is applied
        // afresh.
        if (restart)
        {
            host.playHead.isPlaying = false;
            host.run (512);
            host.playHead.isPlaying = true;
            host.playHead.time = 0;
        }

        // Every variant is compared over the same 176400 samples of ramp input after its setup.
        return host.run (176400, Host::ramp);
    };

    const auto reference = play (false, true);
    const auto again = play (false, true);
    const auto seedChangedThenRestarted = play (true, true);
    const auto seedChangedWhilePlaying = play (true, false);
    const auto keptPlaying = play (false, false);

    const auto same = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    { return std::equal (a.getReadPointer (0), a.getReadPointer (0) + a.getNumSamples(), b.getReadPointer (0)); };

    // The same seed and restart reproduce the output exactly.
    EXPECT_TRUE (same (reference, again));
    EXPECT_FALSE (same (reference, seedChangedThenRestarted));
    // A seed changed mid-play is not applied until the next start, so the output matches never
    // changing it.
    EXPECT_TRUE (same (keptPlaying, seedChangedWhilePlaying));
}

TEST (Playback, EnvelopeDipsAndRisesAtEveryGlitchEdge)
{
    struct Case
    {
        bool enabled, longFade;
        // The expected fade-out length in samples; the fade-in is a fifth of it.
        int fadeOut;
    };

    // Even with the envelope disabled, glitch edges get a 100-sample fade-out and a 20-sample
    // fade-in; the short envelope gives 500 and 100, the long one 1000 and 200.
    for (const auto c : { Case{ false, false, 100 }, Case{ true, false, 500 }, Case{ true, true, 1000 } })
    {
        SCOPED_TRACE (c.fadeOut);
        Host host (44100.0, 441);
        noChances (host);
        host.set ("max_glitch_length", 1.0f);
        host.set ("enable_envelope", c.enabled ? 1.0f : 0.0f);
        host.set ("envelope_length", c.longFade ? 1.0f : 0.0f);

        // Slices start at 0, 5513, 11025, 16538; the decision at each one restarts the envelope.
        const auto out = runConstant (host, 16538);
        // For example 1000 / 5 = 200 samples of fade-in.
        const auto fadeIn = c.fadeOut / 5;

        // Each glitch lasts (int) 5512.5 = 5512 samples from the sample after its decision.
        for (const auto decision : { 5513, 11025 })
        {
            for (int j = 1; j <= 5512; ++j)
            {
                // Counts down from 5512 at the glitch's first sample to 1 at its last.
                const auto remaining = 5512 - (j - 1);
                // With a fade-out of 500, j = 5512 leaves 1 sample and expects 1/500, while j = 1
                // is the fade-in's first sample and expects 0; the fade-out takes precedence where
                // the two overlap.
                const auto expected = remaining < c.fadeOut ? (1.0f / (float) c.fadeOut) * (float) remaining
                                      : j - 1 < fadeIn      ? (1.0f / (float) fadeIn) * (float) (j - 1)
                                                            : 1.0f;
                ASSERT_NEAR (out[(size_t) (decision + j)], expected, 1.0e-6) << "sample " << j << " after " << decision;
            }
        }
    }
}

TEST (Playback, SixteenthRepeatCyclesReturnToTheirStart)
{
    Host host (44100.0, 1);
    noChances (host);
    // A four-slice glitch lasts 22050 samples and holds four 5512-sample cycles of the sixteenth
    // repeat.
    host.set ("min_glitch_length", 4.0f);
    host.set ("max_glitch_length", 4.0f);
    host.set ("repeat_chance", 100.0f);
    host.set ("repeat_16th", 100.0f);
    host.set ("enable_envelope", 1.0f);
    host.set ("envelope_length", 1.0f);

    std::vector<float> in, out;
    std::vector<int> read;

    for (int i = 0; i < 22050; ++i)
    {
        const auto block = host.run (1, Host::ramp);
        in.push_back (Host::ramp (i));
        out.push_back (block.getSample (0, 0));
        // The read head after each sample, to find where each cycle jumps back to.
        read.push_back (host.processor.engine().display().readPosition);
    }

    EXPECT_TRUE (host.processor.engine().display().repeatActive);
    // A sixteenth is 5512.5 samples, truncated to 5512.
    EXPECT_EQ (host.processor.engine().display().repeatLength, 5512);

    // The glitch decided at time 0 sounds from time 1: its cycles start at index 1, the place of that
    // sample in the bar, and jump back there every 5512 samples.
    for (const auto cycleEnd : { 5512, 11024, 16536 })
        EXPECT_EQ (read[(size_t) cycleEnd], 1) << cycleEnd;

    // The first cycle plays the live input; the later ones replay it, with a 200-sample fade-in and a
    // 1000-sample fade-out at every cycle edge.
    for (int k = 300; k < 4400; ++k)
    {
        // From 300 to 4400 avoids both the 200-sample fade-in and the fade-out that begins 1000
        // samples before each cycle ends, at 4512.
        ASSERT_EQ (out[(size_t) k], in[(size_t) k]) << k;
        ASSERT_EQ (out[(size_t) (5512 + k)], in[(size_t) k]) << k;
        ASSERT_EQ (out[(size_t) (11024 + k)], in[(size_t) k]) << k;
    }

    // Index 5513 is the second cycle's first sample, where the fade-in is at 0.
    EXPECT_FLOAT_EQ (out[5512 + 1], 0.0f);
    // Index 5613 is 100 samples into the 200-sample fade-in: 100 / 200 = 0.5.
    EXPECT_NEAR (out[5512 + 101], in[101] * 0.5f, 1.0e-6);
    // Index 5012 leaves 5512 - 5011 = 501 samples in the first cycle: 501 / 1000 = 0.501.
    EXPECT_NEAR (out[5512 - 500], in[5512 - 500] * 0.501f, 1.0e-6);
}

TEST (Playback, EngagingFadesInOver99SamplesAndDisengagingIsImmediate)
{
    Host host (44100.0, 1);
    noChances (host);
    host.set ("pass_thru", 0.0f);
    host.set ("engage", 0.0f);
    // With pass-through off and not engaged, the level stays at 0 however long the effect runs.
    host.run (1000);
    EXPECT_EQ (host.processor.engine().engageLevel(), 0.0f);

    host.set ("engage", 1.0f);
    // The level climbs for 99 samples: still below 1 after 98, at least 1 after 99, and held at
    // exactly 1 on the next sample.
    host.run (98);
    EXPECT_LT (host.processor.engine().engageLevel(), 1.0f);
    host.run (1);
    EXPECT_GE (host.processor.engine().engageLevel(), 1.0f);
    host.run (1);
    EXPECT_EQ (host.processor.engine().engageLevel(), 1.0f);

    host.set ("engage", 0.0f);
    const auto out = runConstant (host, 1);
    EXPECT_EQ (out[0], 0.0f) << "blocked at a fully wet mix from the first disengaged sample";
    // The engage level itself falls one step from 1, not straight to 0; the silent output above
    // comes from the blocked, fully wet mix.
    EXPECT_NEAR (host.processor.engine().engageLevel(), 1.0f - 0.010203f, 1.0e-6);
}

TEST (Playback, NotEngagedPassesOrBlocksByTheMix)
{
    struct Case
    {
        bool playing, pass;
        float mix, gain;
    };

    // With pass-through on, the input passes unchanged at any mix; with it off, the gain is (101 -
    // mix) / 100, so 1 gives 1, 51 gives 0.5 and 101 gives 0.
    const Case cases[] = {
        { false, true, 1, 1 },  { false, true, 51, 1 },     { false, true, 101, 1 },  { false, true, 37.3f, 1 },
        { false, false, 1, 1 }, { false, false, 51, 0.5f }, { false, false, 101, 0 }, { true, false, 51, 0.5f },
    };

    for (const auto& c : cases)
    {
        Host host;
        host.playHead.isPlaying = c.playing;
        // The stopped cases set engage on and the playing case sets it off; in every case the
        // effect is not engaged.
        host.set ("engage", c.playing ? 0.0f : 1.0f);
        host.set ("pass_thru", c.pass ? 1.0f : 0.0f);
        host.set ("mix_amount", c.mix);
        host.run (512); // the first block ramps the mix up from 0

        const auto out = host.run (2048, Host::ramp);

        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            const auto t = (juce::int64) (c.playing ? 512 + i : i % 512); // a stopped host keeps its time
            ASSERT_EQ (out.getSample (0, i), Host::ramp (t) * c.gain) << c.mix << (c.pass ? " pass" : " block");
            // The harness feeds the right channel the negated ramp, so channel 1 must come out
            // negated too.
            ASSERT_EQ (out.getSample (1, i), -Host::ramp (t) * c.gain);
        }
    }
}

TEST (Playback, MixChangesRampAcrossTheNextBlock)
{
    // Stopped, in 100-sample blocks, so only the mix ramp shapes a constant input of 1.
    Host host (44100.0, 100);
    host.playHead.isPlaying = false;
    host.set ("pass_thru", 0.0f);
    host.set ("mix_amount", 1.0f);
    // The first block ramps the mix up from 0; by the end of the second the output is fully at mix
    // 1.
    runConstant (host, 100);
    EXPECT_EQ (runConstant (host, 100).back(), 1.0f);

    host.set ("mix_amount", 101.0f);
    const auto out = runConstant (host, 100);

    for (int i = 0; i < 100; ++i)
        EXPECT_NEAR (out[(size_t) i], 1.0f - (float) (i + 1) / 100.0f, 1.0e-5) << i;

    EXPECT_EQ (out.back(), 0.0f);
}

TEST (Recording, PreserveFreezesTheBuffer)
{
    Host host;
    // 100000 samples record at least a full bar at the harness's default settings.
    host.run (100000);
    host.set ("preserve_buffer", 1.0f);
    const auto& recording = host.processor.engine().recording();
    const auto bar = (int) host.processor.engine().display().samplesPerBar.load();
    // Snapshots of one bar of both channels, taken just after preserve was switched on.
    const auto frozen0 = recorded (recording, 0, 0, bar), frozen1 = recorded (recording, 1, 0, bar);
    ASSERT_GT (recordedPeak (recording, 0, 0, bar), 0.0);
    // A different constant input would overwrite the bar if recording still went on.
    host.run (100000, [] (juce::int64) { return 0.25f; });

    EXPECT_EQ (recorded (recording, 0, 0, bar), frozen0);
    EXPECT_EQ (recorded (recording, 1, 0, bar), frozen1);
}

// With reverseGuard on, the recording rises linearly over the bar's first 1000 samples and falls
// over its last 1000.
TEST (Recording, ReverseGuardFadesTheBarsEdges)
{
    Host host;
    host.processor.reverseGuard = true;
    // Two bars of constant 1 so the whole first bar has been written.
    runConstant (host, 88200 * 2);
    const auto rec = recorded (host.processor.engine().recording(), 0, 0, 88200);

    // For example w = 500 gives 0.5.
    for (const auto w : { 0, 1, 500, 999 })
        EXPECT_DOUBLE_EQ (rec[(size_t) w], w / 1000.0) << w;

    for (const auto w : { 1000, 44100, 87199 })
        EXPECT_DOUBLE_EQ (rec[(size_t) w], 1.0) << w;

    // For example w = 88198 leaves 2 samples to the bar's end: 0.002.
    for (const auto w : { 87200, 88000, 88198 })
        EXPECT_DOUBLE_EQ (rec[(size_t) w], (88200 - w) / 1000.0) << w;
}

TEST (Transport, LoopJumpBackKeepsTheGlitchAndTheRecording)
{
    Host host;
    host.set ("min_glitch_length", 16.0f);
    host.set ("max_glitch_length", 16.0f);
    host.run (60000);
    const auto slices = host.processor.engine().display().glitchSlices.load();
    const auto sample = host.processor.engine().recording().readForDisplay (0, 30000);
    ASSERT_NE (sample, 0.0);

    // A jump back while playing, as a host loop does, must not count as a stop and start.
    host.playHead.time = 10000;
    host.run (1);
    EXPECT_TRUE (host.processor.engine().display().playing);
    // The write head follows the new time at once.
    EXPECT_EQ (host.processor.engine().display().writePosition, 10000);
    EXPECT_EQ (host.processor.engine().display().glitchSlices, slices);
    EXPECT_EQ (host.processor.engine().recording().readForDisplay (0, 30000), sample);
}

TEST (Transport, PreRollWaitsForTimeZero)
{
    Host host (44100.0, 1000);
    host.set ("deterministic", 1.0f);
    host.processor.engine().setSeed (5);
    // Pre-roll: 10000 samples in 1000-sample blocks bring the time up to exactly 0.
    host.playHead.time = -10000;
    host.run (10000);
    EXPECT_FALSE (host.processor.engine().display().playing);
    // Zero draws shows that no decision ran during pre-roll.
    EXPECT_EQ (drawsTaken (host.processor.engine().generator(), 5), 0) << "no boundaries before time 0";

    // The next block starts at time 0 and begins playback.
    host.run (1000);
    EXPECT_TRUE (host.processor.engine().display().playing);
}

TEST (Transport, StopAndStartLeaveTheWholeBufferSilent)
{
    Host host;
    host.processor.reverseGuard = true;
    host.run (200000);
    // A slower tempo lengthens the bar, so recording reaches further into the buffer than at the
    // start.
    host.playHead.bpm = 60.0; // a longer bar reaches further into the buffer
    host.run (300000);
    host.playHead.isPlaying = false;
    host.run (512);
    EXPECT_FALSE (host.processor.engine().display().playing);

    const auto& rec = host.processor.engine().recording();

    // The check spans the whole recording, not just the current bar, on both channels.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (recordedPeak (rec, ch, 0, rec.size()), 0.0);
}

TEST (Transport, AHostThatReportsOnlyChangesSoundsLikeOneThatAlwaysReports)
{
    const auto render = [] (int answerEvery)
    {
        Host host (48000.0, 256);
        host.set ("deterministic", 1.0f);
        // With 7 the test play head is set to answer only some of the engine's queries, unlike
        // with 1.
        host.playHead.answerEvery = answerEvery;
        return host.run (48000 * 6, Host::ramp);
    };

    const auto always = render (1);
    const auto sometimes = render (7);
    // memcmp compares bit patterns, stricter than float equality: it also tells 0 from -0.
    EXPECT_EQ (0, std::memcmp (always.getReadPointer (0), sometimes.getReadPointer (0),
                               sizeof (float) * (size_t) always.getNumSamples()));
}

TEST (Transport, UnusableTempoHoldsTheEffectOffAndResumesCleanly)
{
    // Zero, too slow, negative, not a number, infinite and absurdly fast tempos, each tried in
    // turn.
    const double tempos[] = {
        0.0, 3.9, -120.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1.0e9
    };

    for (const auto bpm : tempos)
    {
        SCOPED_TRACE (bpm);
        Host host (44100.0, 512);
        host.set ("pass_thru", 0.0f);
        host.run (50000);
        ASSERT_TRUE (host.processor.engine().display().playing);

        host.playHead.bpm = bpm;
        const auto out = host.run (50000, Host::ramp);
        EXPECT_FALSE (host.processor.engine().display().playing);
        // The first 100 samples are left out, giving the glitch time to fade out.
        EXPECT_EQ (out.getMagnitude (0, 100, out.getNumSamples() - 100), 0.0f)
            << "blocked, fully wet: silence, once the glitch has faded out";

        host.playHead.bpm = 140.0;
        host.run (50000);
        EXPECT_TRUE (host.processor.engine().display().playing);
        // At 140 bpm a bar is 44100 × 60 / 140 × 4 = 75600 samples.
        EXPECT_NEAR (host.processor.engine().display().samplesPerBar.load(), 44100.0 * 60.0 / 140.0 * 4.0, 1.0e-6);
    }
}

TEST (Transport, HostEdgeCasesNeverLeaveTheBuffer)
{
    // Run under the sanitizer build, these show any read or write outside the recording.
    Host host (44100.0, 512);
    host.set ("min_glitch_length", 16.0f);
    host.set ("max_glitch_length", 16.0f);
    host.set ("random_chance", 100.0f);
    host.set ("reverse_chance", 50.0f);
    host.set ("triplet_mode", 1.0f);
    host.processor.reverseGuard = true;

    juce::MidiBuffer midi;
    // Each block starts silent and must come back with only finite samples.
    const auto block = [&] (int n)
    {
        juce::AudioBuffer<float> buffer (2, n);
        buffer.clear();
        host.process (buffer, midi);

        for (int i = 0; i < n; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
    };

    for (int i = 0; i < 400; ++i)
    {
        // Sizes cycle between 0, 1 and 4096: i = 0 and 15 give 0, i = 5 gives 1, i = 1 gives 4096.
        block (i % 3 == 0 ? 0 : (i % 5 == 0 ? 1 : 4096));
        EXPECT_GE (host.processor.engine().display().glitchStartSlice, 0);
        // In triplet mode the start slice stays within 0 to 11.
        EXPECT_LT (host.processor.engine().display().glitchStartSlice, 12);
        EXPECT_GE (host.processor.engine().display().readPosition, 0);
        EXPECT_LT (host.processor.engine().display().readPosition, host.processor.engine().recording().size());

        if (i == 100)
            host.playHead.time = -3000; // jump back into a pre-roll while playing

        if (i == 200)
            host.processor.setPlayHead (nullptr);

        if (i == 250)
            host.processor.setPlayHead (&host.playHead);

        // The blocks stay at up to 4096 samples after this, larger than the prepared size of 64.
        if (i == 300)
            host.processor.prepareToPlay (96000.0, 64);
    }
}

TEST (Engine, FloatAndDoublePrecisionMakeTheSameDecisions)
{
    Host single, twice;

    for (auto* host : { &single, &twice })
    {
        host->set ("deterministic", 1.0f);
        host->set ("random_seed", 4242.0f);
    }

    juce::MidiBuffer midi;

    for (int block = 0; block < 800; ++block)
    {
        juce::AudioBuffer<float> a (2, 512);
        juce::AudioBuffer<double> b (2, 512);

        for (int i = 0; i < 512; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                // Both hosts get the same input, taken from the float host's time, which advances
                // in step with the double host's.
                const auto v = Host::ramp (single.playHead.time + i);
                a.setSample (ch, i, v);
                b.setSample (ch, i, (double) v);
            }

        single.process (a, midi);
        twice.process (b, midi);

        // Read position and repeat length must match exactly; only the audio is allowed a small
        // tolerance.
        ASSERT_EQ (single.processor.engine().display().readPosition, twice.processor.engine().display().readPosition);
        ASSERT_EQ (single.processor.engine().display().repeatLength, twice.processor.engine().display().repeatLength);

        for (int i = 0; i < 512; ++i)
            ASSERT_NEAR (a.getSample (0, i), b.getSample (0, i), 1.0e-6);
    }
}

TEST (Engine, ProcessBlockNeverAllocates)
{
    if (! ScopedAllocationCounter::isAvailable())
        GTEST_SKIP() << "this build's sanitizer owns operator new";

    Host host (48000.0, 512);
    host.set ("repeat_chance", 100.0f);
    host.set ("random_chance", 60.0f);
    host.set ("min_glitch_length", 1.0f);
    host.set ("max_glitch_length", 2.0f);
    host.processor.reverseGuard = true;

    juce::AudioBuffer<float> single (2, 512);
    juce::AudioBuffer<double> twice (2, 512);
    juce::MidiBuffer midi;
    // Reserves MIDI storage up front so adding events never has to grow it.
    midi.ensureSize (4096);

    std::size_t allocations = 0;

    for (int block = 0; block < 2000; ++block)
    {
        midi.clear();

        // Every third block carries a note on, a note off and a system-exclusive message.
        if (block % 3 == 0)
        {
            const int note = 60 + block % 23;
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), block % 512);
            midi.addEvent (juce::MidiMessage::noteOff (1, note), (block + 200) % 512);
            const juce::uint8 sysex[] = { 0xf0, 0x7e, 0x7f, 0x09, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xf7 };
            midi.addEvent (sysex, (int) sizeof (sysex), 7);
        }

        // Stops for blocks 900 to 1199, then plays again.
        host.playHead.isPlaying = (block / 300) % 4 != 3;            // starts and stops
        // 120 bpm for the first 1000 blocks, then between 93 and 99, changing from block to block.
        host.playHead.bpm = block < 1000 ? 120.0 : 93.0 + block % 7; // tempo changes
        single.clear();
        twice.clear();

        // Counts only allocations inside the processing call, not the setup around it.
        ScopedAllocationCounter counter;

        // Alternates float and double buffers so both processing paths are covered.
        if (block % 2 == 0)
            host.process (single, midi);
        else
            host.process (twice, midi);

        allocations += counter.count();
    }

    EXPECT_EQ (allocations, 0u);
}

TEST (Engine, TheBlockSizeDoesNotChangeTheSound)
{
    const auto render = [] (int blockSize)
    {
        Host host (48000.0, blockSize);
        host.set ("deterministic", 1.0f);
        host.set ("random_seed", 99.0f);
        // The very first block ramps the mix up from 0: run it stopped and of one size for all, out of the
        // comparison. (While stopped on a boundary every block starts with a decision, so the warm-up's
        // own blocks must match too.)
        host.playHead.isPlaying = false;
        // The same stopped 512-sample warm-up for every block size, so all renders start from one
        // state.
        juce::AudioBuffer<float> warmUp (2, 512);
        juce::MidiBuffer midi;
        warmUp.clear();
        host.process (warmUp, midi);
        host.playHead.isPlaying = true;
        // Eight seconds at 48 kHz are compared sample by sample against the 512-sample reference.
        return host.run (48000 * 8, Host::ramp);
    };

    const auto reference = render (512);

    for (const auto blockSize : { 1, 64, 4096 })
    {
        const auto other = render (blockSize);
        int firstDifference = -1;

        // Stops at the first sample that differs at all, for a precise failure message.
        for (int i = 0; i < reference.getNumSamples() && firstDifference < 0; ++i)
            if (! juce::exactlyEqual (reference.getSample (0, i), other.getSample (0, i)))
                firstDifference = i;

        EXPECT_EQ (firstDifference, -1) << "block size " << blockSize;
    }
}

TEST (GlitchDecision, ASeededPlaybackIsTheSameFromItsVeryFirstSample)
{
    // While the transport stands at 0, every block starts on a boundary and the unseeded generator keeps
    // deciding; none of that may reach the first sample of a seeded playback.
    std::vector<float> firstSamples;

    for (int instance = 0; instance < 40; ++instance)
    {
        Host host (44100.0, 512);
        host.set ("deterministic", 1.0f);
        host.set ("random_chance", 100.0f);
        host.set ("reverse_chance", 50.0f);
        host.playHead.isPlaying = false;
        // Each instance stays stopped for one to five blocks, so the unseeded generator makes a
        // different number of decisions before playback.
        host.run (512 * (1 + instance % 5));
        host.playHead.isPlaying = true;
        firstSamples.push_back (host.run (512, [] (juce::int64) { return 0.5f; }).getSample (0, 0));
    }

    // Every instance must give the same first sample.
    for (const auto sample : firstSamples)
        EXPECT_EQ (sample, firstSamples.front());
}

TEST (Engine, NotesAllocateNothingWithTheEditorOpen)
{
    // With the editor open, its attachments listen to every parameter; MIDI notes change parameters on
    // the audio thread, and nothing of that may lock or allocate there.
    if (! ScopedAllocationCounter::isAvailable())
        GTEST_SKIP() << "this build's sanitizer owns operator new";

    Host host (48000.0, 256);
    // The editor's parameter attachments are live while the notes arrive.
    std::unique_ptr<juce::AudioProcessorEditor> editor (host.processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    std::size_t allocations = 0;
    std::atomic<bool> finished{ false };

    // Stands in for the host's audio thread while this thread runs the message loop.
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> block (2, 256);
            juce::MidiBuffer midi;
            midi.ensureSize (4096);

            for (int n = 0; n < 400; ++n)
            {
                midi.clear();

                for (const auto& row : parameterTable())
                {
                    // Only rows with a MIDI key get notes; the offsets spread them across the
                    // 256-sample block.
                    if (const auto note = row.midiKey; note != 0)
                    {
                        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90), (note * 7 + n) % 256);
                        midi.addEvent (juce::MidiMessage::noteOff (1, note), (note * 11 + n) % 256);
                    }
                }

                block.clear();
                // Counts only the processing call, not the building of the MIDI buffer.
                ScopedAllocationCounter counter;
                host.process (block, midi);
                allocations += counter.count();
            }

            finished = true;
        });

    // The message thread meanwhile delivers the gestures to the editor, as it would in a host.
    while (! finished)
        runMessageLoopFor (20);

    audio.join();

    // Lets parameter changes still queued for the editor be delivered before it is torn down.
    runMessageLoopFor (100);
    // The processor is told before the editor is destroyed.
    host.processor.editorBeingDeleted (editor.get());
    editor.reset();

    EXPECT_EQ (allocations, 0u);
}
