#pragma once

#include <juce_core/juce_core.h>

namespace vrm::Legacy
{
/** The editor's quick sizes: small, medium and large. Between them and around them the window scales
    freely, from half the large size to twice it. */
inline constexpr float editorScales[] = { 0.5f, 0.666f, 1.0f };
inline constexpr float smallestEditorScale = 0.5f, largestEditorScale = 2.0f;

/** Brings a stored scale into the range the window can take, so no file or session can give the window a
    degenerate size; a scale within the range is kept as it is. Values that are not finite or not positive
    give `fallback`. */
float sanitiseEditorScale (double scale, float fallback);

/** A scale as the size default stores it: up to six significant digits, no trailing zeros, always with a
    full stop ("0.5", "0.666", "1"). */
juce::String formatScale (float scale);
} // namespace vrm::Legacy
