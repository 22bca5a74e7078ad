#pragma once

#include <cstdint>

/** Steady white noise, uniform in ±0.5, the same sample for the same time in every run: an input that
    tells every part of the bar from every other. */
inline float noiseAt (std::int64_t t)
{
    auto x = (std::uint64_t) t * 0x9e3779b97f4a7c15ull + 0x632be59bd9b4e5ull;
    x ^= x >> 31;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    return (float) ((double) (x >> 11) / 9007199254740992.0) - 0.5f;
}
