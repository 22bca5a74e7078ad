#pragma once

#include <cmath>
#include <cstdint>

/** Host time modulo a bar or slice length, sample after sample.

    The engine needs fmod (t, length) for every sample t of a block. fmod is exact, and so is stepping the
    remainder by one sample and subtracting the length when it wraps, as long as remainder + 1 cannot
    need a bit more than the length itself has. Where that holds (non-negative times, lengths not within
    a sample of a power of two) this steps; elsewhere it calls fmod, so the result is always fmod's, bit
    for bit.
*/
class TimeModulo
{
public:
    void start (std::int64_t time, double length) noexcept
    {
        modulus = length;
        nextTime = time;
        remainder = std::fmod ((double) time, length);

        int exponent = 0;
        std::frexp (length, &exponent);
        stepping =
            time >= 0 && time < (std::int64_t{ 1 } << 52) && length >= 1.0 && length + 1.0 < std::ldexp (1.0, exponent);
    }

    /** Steps on from a place within the length instead of from a time: `offset` is in 0 ..< length. */
    void startAt (double offset, double length) noexcept
    {
        modulus = length;
        remainder = offset;
        nextTime = 0;
        stepping = true;
    }

    /** fmod (time, length) for the current time. */
    double value() const noexcept { return remainder; }

    /** Moves on to the next sample's time. */
    void advance() noexcept
    {
        ++nextTime;

        if (! stepping)
        {
            remainder = std::fmod ((double) nextTime, modulus);
            return;
        }

        remainder += 1.0;

        if (remainder >= modulus)
            remainder -= modulus;
    }

private:
    double modulus = 1.0;
    double remainder = 0.0;
    std::int64_t nextTime = 0;
    bool stepping = false;
};
