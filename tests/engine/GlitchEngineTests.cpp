// The engine on its own: no processor, no play head, no parameters; a transport and a settings snapshot
// per block, as any host adapter or tool would drive it.

#include "engine/GlitchEngine.h"
#include "engine/SampleCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr double rate = 44100.0; // 120 BPM: a bar of 88200 samples, slices of 5512.5

GlitchEngine::Settings seeded (int seed)
{
    GlitchEngine::Settings settings;
    settings.deterministic = true;
    settings.randomSeed = seed;
    settings.repeat3QuartersChance = settings.repeatHalfBarChance = 0.0f;
    settings.repeat1BeatChance = settings.repeatThree16thsChance = 0.0f;
    return settings;
}

/** Plays `numSamples` of a ramp from host time `start` in blocks of `blockSize`, returning channel 0. */
std::vector<double> play (GlitchEngine& engine, const GlitchEngine::Settings& settings, std::int64_t start,
                          int numSamples, int blockSize)
{
    std::vector<double> out;

    for (int done = 0; done < numSamples; done += blockSize)
    {
        const auto n = std::min (blockSize, numSamples - done);
        std::vector<double> left ((size_t) n), right ((size_t) n);

        for (size_t i = 0; i < left.size(); ++i)
            left[i] = right[i] = (double) ((start + done + (std::int64_t) i) % 1009) / 1009.0;

        engine.beginBlock ({ 120.0, start + done, true }, settings, n);
        engine.process (left.data(), right.data(), 0, n);
        out.insert (out.end(), left.begin(), left.end());
    }

    return out;
}
} // namespace

TEST (GlitchEngine, TheSoundDoesNotDependOnHowABlockIsCutIntoPieces)
{
    GlitchEngine whole, pieces;
    whole.prepare (rate);
    pieces.prepare (rate);
    const auto settings = seeded (99);

    const auto expected = play (whole, settings, 0, 8192, 512);

    std::vector<double> got;
    juce::Random cuts (3);

    for (std::int64_t start = 0; start < 8192; start += 512)
    {
        std::vector<double> left (512), right (512);

        for (size_t i = 0; i < left.size(); ++i)
            left[i] = right[i] = (double) ((start + (std::int64_t) i) % 1009) / 1009.0;

        pieces.beginBlock ({ 120.0, start, true }, settings, 512);

        for (int at = 0; at < 512;)
        {
            const auto next = std::min (512, at + cuts.nextInt (100));
            pieces.process (left.data(), right.data(), at, next);
            at = next;
        }

        got.insert (got.end(), left.begin(), left.end());
    }

    EXPECT_EQ (got, expected);
}

TEST (GlitchEngine, PublishesEveryDecisionAndWhereTheNextBoundaryFalls)
{
    GlitchEngine engine;
    engine.prepare (rate);
    auto settings = seeded (4);
    settings.minGlitchLength = settings.maxGlitchLength = 1; // a decision at every boundary
    const auto& display = engine.display();

    std::vector<std::int64_t> decisions;
    auto seen = display.glitchCount.load();

    for (std::int64_t t = 0; t < 30000;)
    {
        // Blocks of up to 300 samples that end on the boundary the engine announced.
        const auto length = (int) std::clamp<std::int64_t> (display.nextBoundaryTime.load() + 1 - t, 1, 300);
        std::vector<double> left ((size_t) length), right ((size_t) length);
        engine.beginBlock ({ 120.0, t, true }, settings, length);
        engine.process (left.data(), right.data(), 0, length);

        if (display.glitchCount.load() != seen)
        {
            EXPECT_EQ (display.glitchCount.load(), seen + 1) << "one decision per block when cut at boundaries";
            seen = display.glitchCount.load();
            decisions.push_back (display.lastDecisionTime.load());
        }

        t += length;
    }

    // Boundaries fall less than a sample past each multiple of 5512.5.
    EXPECT_EQ (decisions, (std::vector<std::int64_t>{ 0, 5513, 11025, 16538, 22050, 27563 }));
    EXPECT_EQ (display.slicesPerBar.load(), 16);
    EXPECT_DOUBLE_EQ (display.samplesPerBar.load(), 88200.0);

    settings.tripletMode = true;
    play (engine, settings, 30000, 1, 1);
    EXPECT_EQ (display.slicesPerBar.load(), 12);
}

TEST (GlitchEngine, NewSettingsActFromTheSampleTheyArriveOn)
{
    // Live, forwards, straight glitches at a fully wet mix play the input; turning "engage" off with
    // "Block" in the middle of a block silences the rest of it from that very sample.
    GlitchEngine engine;
    engine.prepare (rate);
    GlitchEngine::Settings settings;
    settings.reverseChance = settings.randomChance = settings.repeatChance = 0.0f;
    settings.passThru = false;
    play (engine, settings, 0, 4096, 256);

    std::vector<double> left (64, 0.5), right (64, 0.5);
    engine.beginBlock ({ 120.0, 4096, true }, settings, 64);
    engine.process (left.data(), right.data(), 0, 40);
    settings.engage = false;
    engine.setSettings (settings);
    engine.process (left.data(), right.data(), 40, 64);

    EXPECT_NE (left[39], 0.0);

    for (int i = 40; i < 64; ++i)
        EXPECT_EQ (left[(size_t) i], 0.0) << i;
}

TEST (GlitchEngine, SampleCountersStopAtTheEndsOfTheirRange)
{
    constexpr auto top = std::numeric_limits<int>::max();
    constexpr auto bottom = std::numeric_limits<int>::min();

    const struct
    {
        int start;
        int up, down; // after one step each way
    } cases[] = {
        { 0, 1, -1 },
        { top - 1, top, top - 2 },
        { top, top, top - 1 },
        { bottom + 1, bottom + 2, bottom },
        { bottom, bottom + 1, bottom },
    };

    for (const auto& c : cases)
    {
        auto up = c.start, down = c.start;
        SampleCounter::countUp (up);
        SampleCounter::countDown (down);
        EXPECT_EQ (up, c.up) << c.start;
        EXPECT_EQ (down, c.down) << c.start;
    }
}
