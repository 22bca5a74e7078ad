// Patterns that loop, and the decisions run alone: what the preview shows is what the engine then plays.

#include "../Noise.h"
#include "engine/GlitchEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int bar = 96000; // 120 BPM

/** A decision as the engine published it, or as a forecast has it. */
struct Decision
{
    std::int64_t bar;
    int slice, slices, startSlice, cycleSamples;
    bool forward, repeat, randomPosition;

    bool operator== (const Decision&) const = default;
};

std::ostream& operator<< (std::ostream& os, const Decision& d)
{
    return os << "bar " << d.bar << " slice " << d.slice << ": " << d.slices << " slices from " << d.startSlice
              << (d.forward ? " forwards" : " backwards") << (d.repeat ? ", repeat " : ", cycle ") << d.cycleSamples
              << (d.randomPosition ? ", random slice" : "");
}

Decision decisionOf (std::int64_t barNumber, int slice, const Glitch& g)
{
    return { barNumber, slice, g.slices, g.startSlice, g.cycleSamples, g.forward, g.repeat, g.randomPosition };
}

/** A host's transport: 120 BPM from time 0, with its bars in `numerator`/4 when it gives them. */
Transport transportAt (std::int64_t time, bool musical, int numerator)
{
    Transport t;
    t.bpm = 120.0;
    t.timeInSamples = time;
    t.isPlaying = true;
    t.ppqPosition = (double) time / 24000.0;
    t.hasMusicalPosition = musical;
    t.timeSigNumerator = numerator;
    t.ppqOfLastBarStart = std::floor (t.ppqPosition / numerator) * numerator;
    return t;
}

/** Plays `source` through `engine` from `start` for `numSamples` in blocks of 256, collecting every
    decision the engine publishes, and the output of channel 0. */
std::vector<Decision> play (GlitchEngine& engine, const GlitchEngine::Settings& settings, std::int64_t start,
                            std::int64_t numSamples, float (*source) (std::int64_t), std::vector<double>* out = nullptr,
                            int numerator = 4)
{
    std::vector<Decision> decisions;
    std::vector<double> left (256), right (256);
    std::uint64_t seen = 0;

    for (auto t = start; t < start + numSamples; t += 256)
    {
        for (int i = 0; i < 256; ++i)
            left[(size_t) i] = right[(size_t) i] = source (t + i);

        engine.beginBlock (transportAt (t, settings.followHostBars, numerator), settings, 256);

        // Sample by sample, so no boundary's snapshot is missed.
        for (int i = 0; i < 256; ++i)
        {
            engine.process (left.data(), right.data(), i, i + 1);
            DecisionState state;

            if (const auto count = engine.decisions().read (state); count != seen)
            {
                seen = count;

                if (state.decided)
                    decisions.push_back (decisionOf (state.bar, state.slice, state.glitch));
            }
        }

        if (out != nullptr)
            out->insert (out->end(), left.begin(), left.end());
    }

    return decisions;
}

float loopOfTwoBars (std::int64_t t)
{
    // Noise that repeats every two bars.
    return noiseAt (t % (2 * bar));
}

std::vector<Decision> inBars (const std::vector<Decision>& decisions, std::int64_t from, std::int64_t to)
{
    std::vector<Decision> picked;

    for (auto d : decisions)
        if (d.bar >= from && d.bar < to)
        {
            d.bar -= from;
            picked.push_back (d);
        }

    return picked;
}
} // namespace

TEST (Pattern, TwoBarsLoopTheirDecisionsAndTheirSound)
{
    GlitchEngine::Settings settings;
    settings.deterministic = true;
    settings.randomSeed = 5;
    settings.pattern = 2; // two bars
    settings.maxGlitchLength = 6;

    GlitchEngine engine;
    engine.prepare (rate);
    std::vector<double> out;
    const auto decisions = play (engine, settings, 0, 6 * bar, loopOfTwoBars, &out);

    const auto first = inBars (decisions, 0, 2);
    ASSERT_GE (first.size(), 6u);
    EXPECT_EQ (inBars (decisions, 2, 4), first);
    EXPECT_EQ (inBars (decisions, 4, 6), first);

    // From the second span on, nothing plays what was not recorded: the sound loops to the bit.
    for (int i = 0; i < 2 * bar; ++i)
        ASSERT_EQ (out[(size_t) (4 * bar + i)], out[(size_t) (2 * bar + i)]) << i;

    // Free, the same seed never comes round again.
    settings.pattern = 0;
    GlitchEngine free;
    free.prepare (rate);
    const auto freeDecisions = play (free, settings, 0, 4 * bar, loopOfTwoBars);
    EXPECT_NE (inBars (freeDecisions, 2, 4), inBars (freeDecisions, 0, 2));
}

TEST (Pattern, AStartWithinASpanPlaysWhatThatPlaceOfTheLoopPlays)
{
    GlitchEngine::Settings settings;
    settings.deterministic = true;
    settings.randomSeed = 9;
    settings.pattern = 3; // four bars

    GlitchEngine fromTheTop, fromTheMiddle;
    fromTheTop.prepare (rate);
    fromTheMiddle.prepare (rate);
    const auto whole = play (fromTheTop, settings, 0, 8 * bar, loopOfTwoBars);
    const auto later = play (fromTheMiddle, settings, 2 * bar + 7000, 6 * bar - 7000, loopOfTwoBars);

    EXPECT_EQ (inBars (later, 3, 8), inBars (whole, 3, 8));
}

TEST (Pattern, TheForecastIsWhatTheEngineThenDecides)
{
    // Eight bars ahead, from a stopped transport (a start at the song's beginning) and from the middle of
    // a play, over seeds and settings, with and without the host's bars.
    struct Case
    {
        const char* what;
        void (*shape) (GlitchEngine::Settings&);
        int numerator;
    };

    const Case cases[] = {
        { "defaults", [] (GlitchEngine::Settings&) {}, 4 },
        { "random slices, long glitches",
          [] (GlitchEngine::Settings& s)
          {
              s.randomChance = 100.0f;
              s.minGlitchLength = 2;
              s.maxGlitchLength = 9;
          },
          4 },
        { "triplets, forced repeats, the guard",
          [] (GlitchEngine::Settings& s)
          {
              s.tripletMode = true;
              s.forceRepeat = true;
              s.reverseGuard = true;
          },
          4 },
        { "a pattern of two bars", [] (GlitchEngine::Settings& s) { s.pattern = 2; }, 4 },
        { "the host's bars in 3/4", [] (GlitchEngine::Settings& s) { s.followHostBars = true; }, 3 },
        { "a pattern of one bar in 7/4",
          [] (GlitchEngine::Settings& s)
          {
              s.followHostBars = true;
              s.pattern = 1;
          },
          7 },
    };

    constexpr int capacity = 512;
    std::vector<ForecastGlitch> forecast (capacity);

    for (const auto& c : cases)
    {
        for (const auto seed : { 1, 77, 123456 })
        {
            SCOPED_TRACE (testing::Message() << c.what << ", seed " << seed);
            GlitchEngine::Settings settings;
            settings.deterministic = true;
            settings.randomSeed = seed;
            c.shape (settings);

            const auto barLength = bar * (settings.followHostBars ? c.numerator / 4.0 : 1.0);
            const auto slices = settings.followHostBars ? c.numerator * (settings.tripletMode ? 3 : 4)
                                                        : (settings.tripletMode ? 12 : 16);

            // Stopped: the engine has not played yet; the forecast starts from the song's beginning.
            GlitchEngine engine;
            engine.prepare (rate);
            std::array<int, repeatLengths.size()> repeatSamples{};

            for (size_t row = 0; row < repeatLengths.size(); ++row)
                repeatSamples[row] = (int) (repeatLengths[row].sliceMultiple * (barLength / slices));

            repeatSamples[userRepeatLength] = settings.userLength;
            const auto start = GlitchForecast::fromSongStart (settings, seed, barLength, slices, repeatSamples);
            const auto count = GlitchForecast::run (start, 8, true, forecast.data(), capacity);

            std::vector<Decision> expected;

            for (int i = 0; i < count; ++i)
                expected.push_back (
                    decisionOf (forecast[(size_t) i].bar, forecast[(size_t) i].slice, forecast[(size_t) i].glitch));

            const auto played =
                play (engine, settings, 0, (std::int64_t) (12 * barLength), loopOfTwoBars, nullptr, c.numerator);
            ASSERT_GT (expected.size(), 10u);
            EXPECT_EQ (inBars (played, 0, 8), expected);

            // Playing: from the snapshot the engine published at its latest boundary.
            DecisionState now;
            ASSERT_GT (engine.decisions().read (now), 0u);
            const auto ahead = GlitchForecast::run (now, 8, false, forecast.data(), capacity);
            std::vector<Decision> next;

            for (int i = 0; i < ahead; ++i)
                next.push_back (
                    decisionOf (forecast[(size_t) i].bar, forecast[(size_t) i].slice, forecast[(size_t) i].glitch));

            const auto resumed = play (engine, settings, (std::int64_t) (12 * barLength),
                                       (std::int64_t) (9 * barLength), loopOfTwoBars, nullptr, c.numerator);
            std::vector<Decision> taken;

            for (const auto& d : resumed)
                if (d.bar < now.bar + 8 && (d.bar > now.bar || d.slice > now.slice))
                    taken.push_back (d);

            ASSERT_GT (next.size(), 10u);
            EXPECT_EQ (taken, next);
        }
    }
}
