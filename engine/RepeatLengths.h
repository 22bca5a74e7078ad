#pragma once

#include "engine/GlitchSettings.h"

#include <array>
#include <cstddef>

/** One length a beat repeat can take: the setting that holds its chance, and the length in slices. */
struct RepeatLength
{
    float GlitchSettings::*chance;
    double sliceMultiple; // 0 for the user length, which is counted in samples
};

/** The repeat lengths in the order a decision tries them: the longest first, the user length last.
    In triplet mode a slice is an eighth-note triplet, so 12 slices are a whole bar there. */
inline constexpr std::array<RepeatLength, 10> repeatLengths = { {
    { &GlitchSettings::repeat3QuartersChance, 12.0 },
    { &GlitchSettings::repeatHalfBarChance, 8.0 },
    { &GlitchSettings::repeat1BeatChance, 4.0 },
    { &GlitchSettings::repeatThree16thsChance, 3.0 },
    { &GlitchSettings::repeat8thChance, 2.0 },
    { &GlitchSettings::repeat16thChance, 1.0 },
    { &GlitchSettings::repeat32ndChance, 0.5 },
    { &GlitchSettings::repeat64thChance, 0.25 },
    { &GlitchSettings::repeat128thChance, 0.125 },
    { &GlitchSettings::repeatUserChance, 0.0 },
} };

inline constexpr std::size_t userRepeatLength = repeatLengths.size() - 1;

/** Sets the chance of every repeat length at once. */
inline void setEveryRepeatLengthChance (GlitchSettings& settings, float chance) noexcept
{
    for (const auto& length : repeatLengths)
        settings.*length.chance = chance;
}

/** Each repeat length in samples, for slices of `sliceLength` samples: truncated to whole samples; the user
    length is counted in samples, whatever the tempo. */
inline std::array<int, repeatLengths.size()> repeatSamplesFor (double sliceLength, int userLength) noexcept
{
    std::array<int, repeatLengths.size()> samples{};

    for (size_t row = 0; row < repeatLengths.size(); ++row)
        samples[row] = (int) (repeatLengths[row].sliceMultiple * sliceLength);

    samples[userRepeatLength] = userLength;
    return samples;
}
