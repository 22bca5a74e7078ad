#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <limits>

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
        // Already there, from the samples stepped since: nothing to work out again.
        if (fromTime && time == nextTime && juce::exactlyEqual (length, modulus))
            return;

        fromTime = true;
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
        fromTime = false;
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

    /** How many times advance() may run before the value wraps at the length (0 when stepping is off), and
        all at once exactly (exactSteps). */
    std::int64_t stepsBeforeWrap() const noexcept
    {
        return stepping ? juce::jmin ((std::int64_t) std::ceil (modulus - remainder) - 1, exactSteps (remainder, true))
                        : 0;
    }

    /** How many whole steps up (or down) from `value` give, added at once, exactly what adding them one by one
        gives: any number for a whole value, and for one with a fraction as many as keep it within its power of
        two (where adding one rounds the same way every time). */
    static std::int64_t exactSteps (double value, bool up) noexcept
    {
        if (juce::exactlyEqual (value, std::floor (value)) || ! (value > 0.0))
            return std::numeric_limits<std::int64_t>::max();

        int exponent = 0;
        std::frexp (value, &exponent); // value lies in [2^(exponent - 1), 2^exponent)
        return up ? (std::int64_t) std::ceil (std::ldexp (1.0, exponent) - value) - 1
                  : (std::int64_t) std::floor (value - std::ldexp (1.0, exponent - 1));
    }

    /** `steps` advances at once, no more than stepsBeforeWrap(), giving the value that many advance() calls
        give: where the value stays within one power of two, adding the steps at once is exact. Returns false,
        changing nothing, where it does not. */
    bool advanceBy (std::int64_t steps) noexcept
    {
        if (! canAdvanceBy (steps))
            return false;

        remainder += (double) steps;
        nextTime += steps;
        return true;
    }

    bool canAdvanceBy (std::int64_t steps) const noexcept { return stepping && steps <= stepsBeforeWrap(); }

private:
    double modulus = 1.0;
    double remainder = 0.0;
    std::int64_t nextTime = 0;
    bool stepping = false;
    bool fromTime = false; // the value is fmod (nextTime, modulus)
};
