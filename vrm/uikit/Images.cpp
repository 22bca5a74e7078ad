/*
 * Decodes embedded pictures and recolours ARGB images in place. For each pixel, adjustImageHSL
 * moves the channels away from or towards a luma grey by a fixed-point factor, then converts the
 * result to hue, saturation and brightness. It turns the hue, rebuilds the colour with the pixel's
 * own alpha, and finally composites black or white over it through applyLightness.
 */
#include "Images.h"

namespace vrm::UIKit
{
juce::Image loadImage (const char* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};

    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

namespace
{
    /** Hue in 0…1 of an RGB triple whose maximum and minimum channel are given. */
    float hueOf (int r, int g, int b, int max, int min)
    {
        // The only caller passes max different from min, so d is never zero.
        const auto d = (float) (max - min);
        float hue;

        if (r == max)
            hue = (float) (g - b) / d;
        else if (g == max)
            hue = 2.0f + (float) (b - r) / d;
        else
            hue = 4.0f + (float) (r - g) / d;

        hue /= 6.0f;
        // For example, magenta (255, 0, 255) has r == max, giving (0 - 255) / 255 = -1, which is
        // -0.1667 after dividing by 6 and wraps to 0.8333.
        return hue < 0.0f ? hue + 1.0f : hue;
    }

    /** Composites black (towards < 0) or white (towards > 0) of strength |towards| % over one premultiplied
        pixel, scaled by the pixel's own alpha. */
    void applyLightness (juce::PixelARGB& p, float towards)
    {
        const auto a = (int) p.getAlpha();
        // The strength is |towards| percent of the alpha: towards = 50 on a pixel with alpha 200
        // gives s = 100.
        const auto s = std::min (255, (int) ((float) a / 255.0f * 255.0f * std::abs (towards) / 100.0f));

        auto channel = [s, towards] (int c)
        {
            if (towards > 0)
                return (juce::uint8) std::min (255, (s * 255 + c * (255 - s)) >> 8);

            // Darkening only scales the channel down: c = 200 with s = 100 gives (200 × 155) >> 8
            // = 121.
            return (juce::uint8) ((c * (255 - s)) >> 8);
        };

        // This is the alpha of a layer of strength s laid over alpha a: s = 100 and a = 200 give
        // 100 + ((156 × 200) >> 8) = 221.
        const auto alpha = (juce::uint8) ((s + (((256 - s - (s >> 7)) * a) >> 8)) & 0xff);
        p.setARGB (alpha, channel (p.getRed()), channel (p.getGreen()), channel (p.getBlue()));
    }
} // namespace

void adjustImageHSL (juce::Image& image, float hueDegrees, float saturation, float lightness)
{
    if (! image.isValid() || image.getFormat() != juce::Image::ARGB)
        return;

    // Above 100 % saturation rises three times as fast; 1024 is the fixed-point unit of the factor.
    const auto s = saturation <= 100.0f ? saturation : (saturation - 100.0f) * 3.0f + 100.0f;
    // k = 1024 leaves the image unchanged. A saturation of 200 gives s = 400 and k = 4096, four
    // times the distance from grey.
    const auto k = s * 1024.0f / 100.0f;
    const auto hueShift = hueDegrees / 360.0f;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            // Reading the pixel as PixelARGB depends on the format check at the top.
            auto& p = *reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            const auto a = p.getAlpha();

            // Luma weights of ITU-R BT.601 in 16-bit fixed point.
            const auto r = (int) p.getRed(), g = (int) p.getGreen(), b = (int) p.getBlue();
            const auto grey = (r * 19595 + g * 38470 + b * 7471) >> 16;

            auto saturate = [k, grey] (int c)
            { return std::clamp (((int) ((float) (c - grey) * k + (float) (grey * 1024))) >> 10, 0, 255); };

            const auto r2 = saturate (r), g2 = saturate (g), b2 = saturate (b);
            const auto max = std::max ({ r2, g2, b2 }), min = std::min ({ r2, g2, b2 });
            const auto brightness = (float) max / 255.0f;
            const auto sat = max == 0 ? 0.0f : (float) (max - min) / (float) max;
            auto hue = max == min ? 0.0f : hueOf (r2, g2, b2, max, min);

            hue += hueShift;

            while (hue >= 1.0f)
                hue -= 1.0f;

            while (hue < 0.0f)
                hue += 1.0f;

            // The colour's alpha is not used: the next line writes the pixel's own alpha a back.
            const auto c = juce::Colour::fromHSV (hue, sat, brightness, a != 0 ? 1.0f : 0.0f);
            p.setARGB (a, c.getRed(), c.getGreen(), c.getBlue());

            // A lightness of 0 skips compositing, while the hue and saturation steps above run for
            // every pixel.
            if (std::abs (lightness) > 0.0f)
                applyLightness (p, lightness);
        }
    }
}
} // namespace vrm::UIKit
