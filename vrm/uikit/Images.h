#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vrm::UIKit
{
/** Decodes one of the embedded pictures; a picture that fails to decode gives a null image, which the
    widgets skip when painting. */
juce::Image loadImage (const char* data, int size);

/** Changes the hue, saturation and lightness of an ARGB image in place; other formats and null images are
    left alone.

    hueDegrees turns every colour round the colour wheel. saturation is a percentage: 100 leaves it as
    it is, 0 makes the image grey, and above 100 it rises three times as fast (200 pushes each channel
    four times as far from grey). lightness is a percentage from -100 (black) through 0 (unchanged) to
    100 (white); it composites black or white of that strength, scaled by each pixel's alpha, over the
    pixel. Meant for construction time, never for painting.
*/
void adjustImageHSL (juce::Image& image, float hueDegrees, float saturation, float lightness);
} // namespace vrm::UIKit
