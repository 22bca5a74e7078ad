#pragma once

#include <juce_core/juce_core.h>

namespace vrm::Legacy
{
/** The editor's scales: small, medium and large. */
inline constexpr float editorScales[] = { 0.5f, 0.666f, 1.0f };

/** Brings a stored scale to the nearest of the editor's sizes, so no file or session can give the window
    a degenerate size. Values that are not finite or not positive give `fallback`. */
float sanitiseEditorScale (double scale, float fallback);

/** A scale as the size default stores it: up to six significant digits, no trailing zeros, always with a
    full stop ("0.5", "0.666", "1"). */
juce::String formatScale (float scale);
} // namespace vrm::Legacy
