#pragma once

#include "editor/PatternPreview.h"
#include "editor/StripControl.h"
#include "state/ParameterTable.h"

/** The glitch preview strip's control and where things go, in units of its own plate, which scales with
    the window as the front plate does. The strip makes and places its control and lane by it, and the
    artwork generator prints the labels, the frame and the lane's window round the same places. */
namespace PreviewLayout
{
/** The plate: as wide as the front plate, and tall enough for the lane with a frame round it. */
inline constexpr int width = 1200, height = 104;

/** The frame round everything, whose title is printed on its top line at the left. */
inline constexpr float frameLeft = 20.0f, frameTop = 12.0f, frameRight = 1180.0f, frameBottom = 96.0f;

/** The lane: as high as the preview reads well, and as wide as the frame leaves beside the switch. */
inline constexpr float laneX = 280.0f, laneY = 22.0f, laneWidth = 890.0f;
inline constexpr auto laneHeight = (float) PatternPreview::baseHeight;

/** Controls sit on the lane's middle line. */
inline constexpr float rowY = laneY + laneHeight * 0.5f;

/** The Pattern switch, left of the lane: a track with five positions, spaced as the filter type switch's
    so that their names fit over them. */
inline constexpr StripControl controls[] = {
    { .parameterID = ParameterIDs::patternBars,
      .type = vrm::UIKit::WidgetType::horizontalMultiSwitch,
      .place = { 150.0f, rowY, 176.0f, 28.0f },
      .label = "PATTERN",
      .tooltip = "Loop the glitches: every span of this many bars plays the same glitches, from the seed. Free "
                 "never repeats." },
};

/** The names of the positions are printed over the switch, what it is under it. */
inline constexpr float positionsY = rowY - 26.0f, labelY = rowY + 27.0f;
} // namespace PreviewLayout
