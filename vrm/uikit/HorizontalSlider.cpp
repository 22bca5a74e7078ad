/*
 * Paints a horizontal slider from four embedded pictures: two track end caps, a stretched middle
 * piece and a thumb. Every size comes from the artwork's unit sizes multiplied by the slider's
 * height over the thumb's height. The thumb's x follows what linearProportion returns for this
 * slider.
 */
#include "HorizontalSlider.h"

#include "Images.h"
#include "Knobs.h"

#include <UIKitImages.h>

namespace vrm::UIKit
{
namespace
{
    // Artwork sizes in units: the thumb is 83 × 53, the track end pieces 16 × 16 and its middle piece
    // 188 × 16. Each picture is stretched over its place whatever its number of pixels.
    constexpr float thumbW = 83.0f, thumbH = 53.0f, capSize = 16.0f;
} // namespace

HorizontalSlider::HorizontalSlider()
    : trackLeftImage (loadImage (Images::sliderTrackLeft, Images::sliderTrackLeftSize))
    , trackMiddleImage (loadImage (Images::sliderTrackMiddle, Images::sliderTrackMiddleSize))
    , trackRightImage (loadImage (Images::sliderTrackRight, Images::sliderTrackRightSize))
    , thumbImage (loadImage (Images::sliderThumb, Images::sliderThumbSize))
{
    // The rotary style with horizontal drag changes the value by the distance dragged from where
    // the drag began, so a click does not jump the value.
    setSliderStyle (juce::Slider::RotaryHorizontalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

void HorizontalSlider::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // d converts units to pixels: a slider 26.5 pixels high gives d = 0.5 and a thumb 41.5 pixels
    // wide.
    const auto d = h / thumbH;
    const auto half = thumbW * d / 2.0f;

    // 8 is half the cap's unit height, so the groove is centred vertically.
    const auto capY = (int) (h / 2.0f - 8.0f * d);
    const auto cap = (int) (capSize * d);
    // The left cap ends at half and the right cap starts at w - half, where the thumb's centre
    // lies at each extreme.
    const auto leftX = (int) (half - capSize * d);
    const auto rightX = (int) (w - half);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    auto draw = [&g] (const juce::Image& image, int x, int y, int width, int height)
    {
        if (image.isValid())
            g.drawImage (image, x, y, width, height, 0, 0, image.getWidth(), image.getHeight());
    };

    draw (trackLeftImage, leftX, capY, cap, cap);
    draw (trackRightImage, rightX, capY, cap, cap);
    draw (trackMiddleImage, (int) ((float) leftX + capSize * d), capY,
          (rightX - leftX) - (int) std::floor (capSize * d), cap);
    // The thumb's x runs from 0 to w minus its own width, so it never leaves the slider.
    draw (thumbImage, (int) ((w - thumbW * d) * linearProportion (*this)), 0, (int) (thumbW * d), (int) (thumbH * d));
}
} // namespace vrm::UIKit
