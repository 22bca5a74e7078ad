#include "engine/TimeModulo.h"

#include <gtest/gtest.h>

#include <cstring>

TEST (TimeModulo, StepsGiveExactlyWhatFmodGives)
{
    // Bar lengths minus one and slice lengths from real tempos and rates, and lengths right under a power
    // of two, where stepping would round.
    const double lengths[] = { 88199.0,
                               5512.5,
                               7350.0,
                               44100.0 * 60.0 / 133.7 * 4.0 - 1.0,
                               48000.0 * 60.0 / 97.3 * 4.0 / 12.0,
                               65535.7,
                               65535.0000001,
                               131071.99999,
                               1.0 + 1.0e-9,
                               2.5 };
    const std::int64_t starts[] = { 0, 1, 5512, 88198, 123456789, (std::int64_t) 1 << 40, -70000, -1 };

    for (const auto length : lengths)
        for (const auto start : starts)
        {
            TimeModulo modulo;
            modulo.start (start, length);

            for (std::int64_t t = start; t < start + 140000; ++t)
            {
                const auto expected = std::fmod ((double) t, length);
                const auto actual = modulo.value();
                ASSERT_EQ (0, std::memcmp (&expected, &actual, sizeof (double))) << length << " at " << t;
                modulo.advance();
            }
        }
}

TEST (TimeModulo, TimesBeyondWhatADoubleHoldsGiveTheExactRemainder)
{
    // Past 2^53 a double skips whole samples, and fmod of the converted time kept the record head on one
    // place for several samples. The remainder must be the exact one (a long double holds these times).
    const double lengths[] = { 96000.0, 88200.0 * 60.0 / 133.7 * 4.0 / 4.0, 5512.5, 48000.0 * 60.0 / 97.3 / 3.0 };
    const std::int64_t starts[] = { (std::int64_t{ 1 } << 53) - 3, (std::int64_t{ 1 } << 54) + 12345,
                                    (std::int64_t{ 1 } << 62) + 7, -(std::int64_t{ 1 } << 60) - 99 };

    for (const auto length : lengths)
        for (const auto start : starts)
        {
            TimeModulo modulo;
            modulo.start (start, length);

            for (std::int64_t t = start; t < start + 20000; ++t)
            {
                const auto expected = (double) std::fmod ((long double) t, (long double) length);
                ASSERT_EQ (expected, TimeModulo::exactRemainder (t, length)) << length << " at " << t;
                ASSERT_EQ (expected, modulo.value()) << length << " at " << t;
                modulo.advance();
            }
        }
}
