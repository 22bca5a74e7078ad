#pragma once

/** Where the repeat shaping strip puts its controls, in units of its own plate, which scales with the
    window as the front plate does. The strip places its controls by it, and the artwork generator prints
    the labels and frames round the same places. */
namespace ShapingLayout
{
/** The plate: as wide as the front plate, and tall enough for one row of knobs with their labels. */
inline constexpr int width = 1200, height = 128;

/** The centre of every control: one row. */
inline constexpr float rowY = 62.0f;

/** Knobs a little smaller than the front plate's chance knobs (105), so the row fits the strip. */
inline constexpr float knobSize = 96.0f;

/** The filter type switch: a track with four positions, each a thumb's width and a half apart so that
    their names fit over them. */
inline constexpr float typeWidth = 160.0f, typeHeight = 28.0f;

/** Across the strip: what each cycle of a beat repeat does, then the filter. */
inline constexpr float pitchX = 112.0f, decayX = 278.0f, gateX = 444.0f;
inline constexpr float typeX = 662.0f, frequencyX = 836.0f, resonanceX = 980.0f, sweepX = 1110.0f;

/** The names of the filter type's positions, printed over them, and where their middle is. */
inline constexpr const char* typeNames[] = { "OFF", "LOW", "BAND", "HIGH" };
inline constexpr float typeNamesY = rowY - 27.0f;

/** Labels are printed under their controls, in the gap the ring of marks leaves at the bottom. */
inline constexpr float labelY = rowY + 40.0f;
} // namespace ShapingLayout
