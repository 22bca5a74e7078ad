#include "vrm/HeldValues.h"

#include <cmath>
#include <limits>

namespace vrm
{
namespace
{
    /** A step looks at the floats after one unit along until it finds a held value; far up a float's
        range they are 128 apart, so a handful of candidates always do. This bounds the search. */
    constexpr int maxCandidates = 1024;

    /** The next value beyond `from` in `direction` (+1 or -1) that the parameter holds exactly, or `from`
        when there is none before the end of the range. */
    float nextHeldValue (const juce::RangedAudioParameter& parameter, float from, int direction)
    {
        const auto& range = parameter.getNormalisableRange();
        const auto up = direction > 0;
        const auto limit = up ? range.end : range.start;
        const auto towards = up ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();

        // One unit along first; the float of that number may round back to `from`, so the candidates go on
        // float by float from there.
        auto candidate = (float) ((double) from + direction);

        for (int i = 0; i < maxCandidates; ++i)
        {
            candidate = up ? std::min (candidate, limit) : std::max (candidate, limit);
            const auto held = heldValue (parameter, candidate);

            if ((up ? held > from : held < from) && holdsExactly (parameter, held))
                return held;

            if (juce::exactlyEqual (candidate, limit))
                break;

            candidate = std::nextafter (candidate, towards);
        }

        return from;
    }
} // namespace

float heldValue (const juce::RangedAudioParameter& parameter, float plain)
{
    return parameter.convertFrom0to1 (parameter.convertTo0to1 (plain));
}

bool holdsExactly (const juce::RangedAudioParameter& parameter, float plain)
{
    return juce::exactlyEqual (heldValue (parameter, plain), plain);
}

float stepHeldValue (const juce::RangedAudioParameter& parameter, float from, int steps)
{
    const auto direction = steps > 0 ? 1 : -1;
    auto value = from;

    for (int i = 0; i < std::abs (steps); ++i)
    {
        const auto next = nextHeldValue (parameter, value, direction);

        if (juce::exactlyEqual (next, value))
            break;

        value = next;
    }

    return value;
}

float nearestHeldValue (const juce::RangedAudioParameter& parameter, float plain)
{
    const auto held = heldValue (parameter, plain);

    if (holdsExactly (parameter, held))
        return held;

    // Held values lie either side; the nearer one wins, upwards on a tie.
    const auto above = nextHeldValue (parameter, held, 1), below = nextHeldValue (parameter, held, -1);
    const auto aboveFound = ! juce::exactlyEqual (above, held), belowFound = ! juce::exactlyEqual (below, held);

    if (aboveFound && belowFound)
        return std::abs ((double) above - plain) <= std::abs ((double) plain - below) ? above : below;

    return aboveFound ? above : (belowFound ? below : held);
}
} // namespace vrm
