#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vrm
{
/** Which values a parameter can hold exactly.

    A parameter keeps its value as a float and hands it on through its normalised value, so a whole-number
    parameter with a wide range cannot hold every number in it: above 16,777,216 a float skips numbers,
    and a few below that come back as a neighbour from the trip through the normalised value. A value the
    parameter holds exactly is the same for the host, for the controls attached to it, for the engine and
    in a stored session.
*/

/** What the parameter holds after being set to `plain`, as read back through its normalised value. */
float heldValue (const juce::RangedAudioParameter& parameter, float plain);

/** True when setting the parameter to `plain` leaves exactly `plain`, read back the same way. */
bool holdsExactly (const juce::RangedAudioParameter& parameter, float plain);

/** Moves `from` by `steps` whole units (up for positive steps), each step going on to the next value the
    parameter holds exactly. Stops at the ends of the range. */
float stepHeldValue (const juce::RangedAudioParameter& parameter, float from, int steps);

/** The value nearest to `plain` (within the range) that the parameter holds exactly. */
float nearestHeldValue (const juce::RangedAudioParameter& parameter, float plain);
} // namespace vrm
