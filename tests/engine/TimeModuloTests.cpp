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
