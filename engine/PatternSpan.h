#pragma once

#include "engine/GlitchSettings.h"

#include <cstdint>

/** A pattern's span on the slice grid. A pattern of k bars starts a span at slice 0 of every bar N·k: the
    generator starts again there from the pattern's seed, and a glitch that would run past that boundary
    ends on it. Free play (no pattern) has no spans.

    Slices are counted from the song's start: slice s of bar b is b · slicesPerBar + s. */
class PatternSpan final
{
public:
    /** The spans of the pattern setting `pattern` (0 free, 1 to 4 for 1, 2, 4 or 8 bars). */
    PatternSpan (int pattern, int slicesPerBarToUse) noexcept
        : bars (patternBars (pattern)), slicesPerBar (slicesPerBarToUse > 0 ? slicesPerBarToUse : 1)
    {
    }

    /** Spans of `spanBars` bars (0 or less: free). */
    static PatternSpan ofBars (int spanBars, int slicesPerBar) noexcept
    {
        PatternSpan span (0, slicesPerBar);
        span.bars = spanBars > 0 ? spanBars : 0;
        return span;
    }

    bool isFree() const noexcept { return bars <= 0; }

    /** The bars of a span (0 when free). */
    int barCount() const noexcept { return bars; }

    /** The slices of a span (0 when free). */
    std::int64_t slices() const noexcept { return (std::int64_t) bars * slicesPerBar; }

    /** Whether slice `slice` of bar `bar` starts a span. */
    bool startsAt (std::int64_t bar, int slice) const noexcept { return bars > 0 && slice == 0 && bar % bars == 0; }

    /** The first bar of the span that holds bar `bar`. */
    std::int64_t firstBarOf (std::int64_t bar) const noexcept
    {
        if (bars <= 0)
            return bar;

        const auto quotient = bar / bars;
        return (quotient - (bar % bars < 0 ? 1 : 0)) * bars;
    }

    /** The first slice of the span that holds slice `index`. */
    std::int64_t startOf (std::int64_t index) const noexcept
    {
        return bars <= 0 ? index : firstBarOf (floorDivide (index, slicesPerBar)) * slicesPerBar;
    }

    /** The slices from `index` to the first span start at or after it (0 when `index` starts one). */
    std::int64_t slicesToStartFrom (std::int64_t index) const noexcept
    {
        const auto span = slices();
        return span <= 0 ? std::int64_t{ -1 } : (span - index % span) % span;
    }

    /** The slices a glitch of `glitchSlices` decided at slice `index` plays: it ends on the next span's
        start. */
    std::int64_t slicesPlayedFrom (std::int64_t index, int glitchSlices) const noexcept
    {
        if (bars <= 0)
            return glitchSlices;

        const auto toNext = slices() - (index - startOf (index));
        return glitchSlices < toNext ? glitchSlices : toNext;
    }

private:
    static std::int64_t floorDivide (std::int64_t a, std::int64_t b) noexcept
    {
        return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
    }

    int bars;
    int slicesPerBar;
};
