#pragma once

#include <limits>

/** Steps a sample counter by one, stopping at the ends of int instead of overflowing: with a host that
    holds its time still, or a pre-roll that never ends, a glitch's counters may run for days without a
    decision to reset them. */
namespace SampleCounter
{
inline void countUp (int& counter) noexcept
{
    if (counter < std::numeric_limits<int>::max())
        ++counter;
}

inline void countDown (int& counter) noexcept
{
    if (counter > std::numeric_limits<int>::min())
        --counter;
}
} // namespace SampleCounter
