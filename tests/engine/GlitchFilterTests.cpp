// The filter on the glitched sound: its responses where a musician hears them, the two channels kept apart,
// and a glide that lands where a jump would.

#include "engine/GlitchFilter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;

/** The gain of a sine of `hertz` through the filter, left channel, once it has settled: from the power over
    a whole number of its periods. */
double gainAt (GlitchFilter filter, double hertz)
{
    double power = 0.0;

    for (int i = 0; i < 48000; ++i)
    {
        const auto x = std::sin (2.0 * juce::MathConstants<double>::pi * hertz * i / rate);
        const auto y = filter.process ({ x, 0.0 });

        if (i >= 24000)
            power += y.left * y.left;
    }

    return 20.0 * std::log10 (std::sqrt (2.0 * power / 24000.0));
}

GlitchFilter filterAt (GlitchFilter::Response response, double cutoff)
{
    GlitchFilter filter;
    filter.prepare (rate, 0.01);
    filter.setResponse (response);
    filter.setQ (0.70710678118654752);
    filter.setCutoff (cutoff, true);
    return filter;
}
} // namespace

TEST (GlitchFilter, ButterworthResponsesMeetAtTheCutoffAndFallAnOctaveAway)
{
    using R = GlitchFilter::Response;

    struct Case
    {
        R response;
        double hertz, lowestDb, highestDb;
    };

    const Case cases[] = {
        { R::lowPass, 1000.0, -3.3, -2.7 },  { R::lowPass, 250.0, -0.1, 0.01 },   { R::lowPass, 4000.0, -25.0, -23.0 },
        { R::highPass, 1000.0, -3.3, -2.7 }, { R::highPass, 4000.0, -0.1, 0.01 }, { R::highPass, 250.0, -25.0, -23.0 },
        { R::bandPass, 1000.0, -3.3, -2.7 }, { R::bandPass, 8000.0, -20.0, -17.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "response " << (int) c.response << " at " << c.hertz << " Hz");
        const auto db = gainAt (filterAt (c.response, 1000.0), c.hertz);
        EXPECT_GE (db, c.lowestDb);
        EXPECT_LE (db, c.highestDb);
    }
}

TEST (GlitchFilter, KeepsTheChannelsApartAndGlidesToWhereAJumpGoes)
{
    auto gliding = filterAt (GlitchFilter::Response::lowPass, 4000.0);
    gliding.setCutoff (500.0, false);
    EXPECT_TRUE (gliding.isGliding());

    for (int i = 0; i < 480; ++i)
    {
        const auto y = gliding.process ({ i % 7 == 0 ? 1.0 : -0.25, 0.0 });
        ASSERT_EQ (y.right, 0.0) << "the silent channel stays silent";
    }

    EXPECT_FALSE (gliding.isGliding());

    // Settled, the glided filter and one set to 500 Hz at once answer a sine alike.
    EXPECT_NEAR (gainAt (gliding, 1000.0), gainAt (filterAt (GlitchFilter::Response::lowPass, 500.0), 1000.0), 1.0e-9);
}
