#pragma once

#include <algorithm>
#include <time.h>
#include <vector>

namespace bench
{
/** CPU time of this thread in microseconds: a block's own cost, whatever else the machine runs. */
inline double threadMicroseconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1.0e6 + (double) t.tv_nsec / 1.0e3;
}

/** The median, the 99.9th percentile and the slowest of a run of block times. */
struct BlockStats
{
    double median = 0.0, p99 = 0.0, p999 = 0.0, worst = 0.0;

    static BlockStats of (std::vector<double> times)
    {
        if (times.empty())
            return {};

        std::sort (times.begin(), times.end());
        return { times[times.size() / 2], times[times.size() * 99 / 100], times[times.size() * 999 / 1000],
                 times.back() };
    }
};
} // namespace bench
