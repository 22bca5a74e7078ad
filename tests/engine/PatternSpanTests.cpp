// Where a pattern's spans start and where a glitch decided inside one ends, on a grid of 16 slices a bar.

#include "engine/PatternSpan.h"

#include <gtest/gtest.h>

TEST (PatternSpan, StartsEveryKBarsAndEndsTheGlitchesThatRunPastIt)
{
    struct Case
    {
        int pattern;           // 0 free, 1..4: 1, 2, 4, 8 bars
        std::int64_t index;    // a slice counted from the song's start
        int glitchSlices;      // a glitch decided there
        bool startsHere;       // the slice starts a span
        std::int64_t spanFrom; // the span's first slice
        std::int64_t toStart;  // slices to the first start at or after it
        std::int64_t played;   // slices the glitch plays
    };

    // clang-format off
    const Case cases[] = {
        { 0,   0, 16, false,   0, -1, 16 }, // free: no spans, nothing cut
        { 0,  37,  5, false,  37, -1,  5 },
        { 1,   0,  4, true,    0,  0,  4 },
        { 1,  14,  4, false,   0,  2,  2 }, // cut on the next bar line
        { 1,  16,  4, true,   16,  0,  4 },
        { 2,  16,  4, false,   0, 16,  4 }, // bar 1 of a two-bar span starts nothing
        { 2,  30,  8, false,   0,  2,  2 },
        { 2,  32,  3, true,   32,  0,  3 },
        { 3, 100, 16, false,  64, 28, 16 },
        { 4, 127,  9, false,   0,  1,  1 },
        { 1, -3,   5, false, -16,  3,  3 }, // before the song's start
    };
    // clang-format on

    for (const auto& c : cases)
    {
        const PatternSpan span (c.pattern, 16);
        const auto bar = c.index >= 0 ? c.index / 16 : (c.index - 15) / 16;
        const auto slice = (int) (c.index - bar * 16);
        SCOPED_TRACE (testing::Message() << "pattern " << c.pattern << ", slice " << c.index);

        EXPECT_EQ (span.isFree(), c.pattern == 0);
        EXPECT_EQ (span.startsAt (bar, slice), c.startsHere);
        EXPECT_EQ (span.startOf (c.index), c.spanFrom);
        EXPECT_EQ (span.firstBarOf (bar), c.pattern == 0 ? bar : c.spanFrom / 16);
        EXPECT_EQ (span.slicesToStartFrom (c.index), c.toStart);
        EXPECT_EQ (span.slicesPlayedFrom (c.index, c.glitchSlices), c.played);
    }
}
