#pragma once

#include "editor/StripControl.h"
#include "state/ParameterTable.h"

/** The repeat shaping strip's controls and where they go, in units of its own plate, which scales with the
    window as the front plate does. The strip makes and places its controls by it, and the artwork generator
    prints the labels and frames round the same places. */
namespace ShapingLayout
{
/** The plate: as wide as the front plate, and tall enough for one row of knobs with their labels. */
inline constexpr int width = 1200, height = 128;

/** The centre of every control: one row. */
inline constexpr float rowY = 62.0f;

/** A knob of the row, `x` units across: a little smaller than the front plate's chance knobs (105), so
    the row fits the strip. */
constexpr StripPlace knobAt (float x)
{
    return { x, rowY, 96.0f, 96.0f };
}

/** Across the strip: what each cycle of a beat repeat does, then the filter; this is also the keyboard's
    order. Pitch and sweep light their rings from the middle, zero, towards the side they move to; the
    gate's ring lights what it cuts away, from the pointer to the end, so a gate wide open shows no lit
    mark. The frequency knob turns as the ear hears, 1 kHz straight up. The filter type switch is a track
    with four positions, each a thumb's width and a half apart so that their names fit over them. */
inline constexpr StripControl controls[] = {
    { .parameterID = ParameterIDs::repeatPitch,
      .type = vrm::UIKit::WidgetType::smallKnob,
      .place = knobAt (112.0f),
      .label = "PITCH",
      .tooltip = "Each cycle of a beat repeat plays this many semitones above the one before; below zero the "
                 "repeats fall.",
      .marks = vrm::UIKit::MarkStyle::bipolarOrange },
    { .parameterID = ParameterIDs::repeatDecay,
      .type = vrm::UIKit::WidgetType::smallKnob,
      .place = knobAt (278.0f),
      .label = "DECAY",
      .tooltip = "Each cycle of a beat repeat plays this much quieter than the one before: a fading echo.",
      .marks = vrm::UIKit::MarkStyle::fillFromStart },
    { .parameterID = ParameterIDs::repeatGate,
      .type = vrm::UIKit::WidgetType::smallKnob,
      .place = knobAt (444.0f),
      .label = "GATE",
      .tooltip = "How much of each cycle of a beat repeat sounds; the rest of it is silent.",
      .marks = vrm::UIKit::MarkStyle::fillToEnd },
    { .parameterID = ParameterIDs::filterMode,
      .type = vrm::UIKit::WidgetType::horizontalMultiSwitch,
      .place = { 662.0f, rowY, 160.0f, 28.0f },
      .label = "TYPE",
      .tooltip = "Filter the glitched sound: off, low-pass, band-pass or high-pass." },
    { .parameterID = ParameterIDs::filterFrequency,
      .type = vrm::UIKit::WidgetType::smallKnob,
      .place = knobAt (836.0f),
      .label = "FREQUENCY",
      .tooltip = "The filter's cutoff, or the middle of its band, on the first cycle.",
      .marks = vrm::UIKit::MarkStyle::fillFromStart,
      .pointerFollowsSkew = true,
      .idleWhileFilterOff = true },
    { .parameterID = ParameterIDs::filterResonance,
      .type = vrm::UIKit::WidgetType::smallKnob,
      .place = knobAt (980.0f),
      .label = "RESONANCE",
      .tooltip = "How strongly the filter rings at its cutoff.",
      .marks = vrm::UIKit::MarkStyle::fillFromStart,
      .idleWhileFilterOff = true },
    { .parameterID = ParameterIDs::filterSweep,
      .type = vrm::UIKit::WidgetType::smallKnob,
      .place = knobAt (1110.0f),
      .label = "SWEEP",
      .tooltip = "Octaves the cutoff moves with each cycle of a beat repeat; below zero a low-pass closes and "
                 "the repeats darken.",
      .marks = vrm::UIKit::MarkStyle::bipolarOrange,
      .idleWhileFilterOff = true },
};

/** The names of the filter type's positions, printed over them, and where their middle is. */
inline constexpr const char* typeNames[] = { "OFF", "LOW", "BAND", "HIGH" };
inline constexpr float typeNamesY = rowY - 27.0f;

/** Labels are printed under their controls, in the gap the ring of marks leaves at the bottom. */
inline constexpr float labelY = rowY + 40.0f;
} // namespace ShapingLayout
