#pragma once

#include <juce_core/juce_core.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

/** Host time modulo a bar or slice length, sample after sample.

    The engine needs t mod length for every sample t of a block. fmod is exact, and so is stepping the
    remainder by one sample and subtracting the length when it wraps, as long as remainder + 1 cannot
    need a bit more than the length itself has. Where that holds (non-negative times, lengths not within
    a sample of a power of two) this steps; elsewhere it works the remainder out again, so the result is
    always the exact remainder, bit for bit what fmod gives for every time a double holds exactly.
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
        remainder = exactRemainder (time, length);

        stepping = time >= 0 && length >= 1.0 && std::isfinite (length) && length + 1.0 < 2.0 * powerOfTwoBelow (length);
    }

    /** time mod length (with fmod's sign), exactly, for every time: a host that has run for years, or counts
        from an odd origin, reports times beyond 2^53 that a double no longer holds to the sample. */
    static double exactRemainder (std::int64_t time, double length) noexcept
    {
        constexpr auto exactInDouble = std::int64_t{ 1 } << 53;

        if (time > -exactInDouble && time < exactInDouble)
            return std::fmod ((double) time, length);

        // time = high * 2^32 + low, each part exact as a double, and so is each part's remainder (fmod is
        // exact). Both remainders are whole multiples of the length's last bit, below the length, so adding
        // them without passing the length, or taking what is left of it from one, is exact too.
        const auto high = time >> 32; // rounds towards minus infinity, so low is never negative
        const auto low = time - high * (std::int64_t{ 1 } << 32);
        const auto a = std::fmod ((double) high * 4294967296.0, length);
        const auto b = std::fmod ((double) low, length);

        if (a >= 0.0)
            return b >= length - a ? b - (length - a) : a + b;

        // A negative time: fmod's remainder lies in (-length, 0].
        const auto sum = a + b; // in (-length, length), exact: the two have opposite signs
        return sum > 0.0 ? -(length - sum) : sum;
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
            remainder = exactRemainder (nextTime, modulus);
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

        const auto below = powerOfTwoBelow (value); // value lies in [below, 2 * below)
        return up ? (std::int64_t) std::ceil (2.0 * below - value) - 1 : (std::int64_t) std::floor (value - below);
    }

    /** The power of two at or below a positive value: read from the value's exponent bits (a division of
        the audio thread's every run, so no library call). */
    static double powerOfTwoBelow (double value) noexcept
    {
        const auto exponentBits = std::bit_cast<std::uint64_t> (value) & std::uint64_t{ 0x7ff0000000000000 };

        if (exponentBits == 0 || exponentBits == std::uint64_t{ 0x7ff0000000000000 })
        {
            int exponent = 0;
            std::frexp (value, &exponent); // subnormal, infinite or not a number: the slow way
            return std::ldexp (1.0, exponent - 1);
        }

        return std::bit_cast<double> (exponentBits);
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
