/*
 * Tests vrm::applyStackBlur on juce::Image against the separable triangle weights a stack blur of
 * radius r gives. It also checks that flat images stay flat in every pixel format, that radii are
 * clamped, and that null and one-pixel images come through unchanged. Helpers build a black image
 * with one white centre pixel and read raw channel bytes, so ARGB values are the stored
 * premultiplied ones.
 */
#include <vrm/StackBlur.h>

#include <gtest/gtest.h>

namespace
{
/** The weight of offset d in a blur window of the given radius, normalised so the window adds up to 1. */
double triangleWeight (int radius, int d)
{
    // Weights fall linearly from r + 1 at the centre to 1 at ±r. For example, radius 2 gives 1, 2,
    // 3, 2, 1 over 9, so a white dot's centre becomes 255 × 3 / 9 = 85.
    const auto r = (double) radius;
    return std::max (0.0, r + 1.0 - std::abs ((double) d)) / ((r + 1.0) * (r + 1.0));
}

juce::Image imageWithDot (juce::Image::PixelFormat format, int width, int height)
{
    juce::Image image (format, width, height, true);
    image.setPixelAt (width / 2, height / 2, juce::Colours::white);
    return image;
}

int channelAt (const juce::Image& image, int x, int y, int channel)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    // `channel` indexes the pixel's bytes in memory order, not a named colour component.
    return pixels.getPixelPointer (x, y)[channel];
}

bool imagesEqual (const juce::Image& a, const juce::Image& b)
{
    // Colours are compared whole through getPixelAt, and b is taken to be at least as large as a.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
} // namespace

TEST (StackBlur, SingleRowSpreadsAWhitePixelIntoTheTriangleOfTheRadius)
{
    // A one-pixel-high image leaves the vertical pass nothing to mix, so the row shows the horizontal
    // window itself: 255 × (r + 1 − |d|) / (r + 1)², rounded down.
    for (const auto radius : { 2, 5, 9, 30 })
    {
        SCOPED_TRACE (radius);
        // A width of 4r + 9 puts the dot at 2r + 4, more than r from either end, so no window
        // reaches an edge; radius 2 gives width 17 and centre 8.
        auto image = imageWithDot (juce::Image::SingleChannel, 4 * radius + 9, 1);
        vrm::applyStackBlur (image, radius);

        const auto centre = image.getWidth() / 2;

        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto expected = 255.0 * triangleWeight (radius, x - centre);
            EXPECT_NEAR (channelAt (image, x, 0, 0), expected, 1.0) << "x = " << x;

            // Beyond the radius the window has no weight, so these pixels must be exactly 0, not
            // merely near it.
            if (std::abs (x - centre) > radius)
            {
                EXPECT_EQ (channelAt (image, x, 0, 0), 0);
            }
        }
    }
}

TEST (StackBlur, WhitePixelBlursEveryChannelIntoTheSeparableTriangle)
{
    // Premultiplied white: all four channels of an ARGB pixel take part.
    for (const auto radius : { 2, 3, 4 })
    {
        SCOPED_TRACE (radius);
        // Odd sizes of 4r + 5 by 4r + 7 keep the dot more than r from every edge.
        auto image = imageWithDot (juce::Image::ARGB, 4 * radius + 5, 4 * radius + 7);
        vrm::applyStackBlur (image, radius);

        const auto cx = image.getWidth() / 2, cy = image.getHeight() / 2;
        const auto peak = channelAt (image, cx, cy, 0);
        EXPECT_GT (peak, 0);

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                // The 2-D weight is the product of the two 1-D windows, because each pass blurs
                // one axis.
                const auto expected = 255.0 * triangleWeight (radius, x - cx) * triangleWeight (radius, y - cy);

                for (int channel = 0; channel < 4; ++channel)
                {
                    // Each pass rounds down once, so allow a little under a unit per pass.
                    EXPECT_NEAR (channelAt (image, x, y, channel), expected, 2.0)
                        << "x = " << x << ", y = " << y << ", channel " << channel;
                }
            }
        }
    }
}

TEST (StackBlur, UniformImagesStayUniformInEveryFormat)
{
    struct Case
    {
        juce::Image::PixelFormat format;
        juce::Colour colour;
    };

    const Case cases[] = { { juce::Image::ARGB, juce::Colour (0xff123456) },
                           { juce::Image::ARGB, juce::Colour (0x80ffffff) },
                           { juce::Image::RGB, juce::Colour (0xffabcdef) },
                           { juce::Image::SingleChannel, juce::Colour (0xc0000000) } };

    for (const auto& c : cases)
    {
        // Radius 254 is far wider than the 37 × 23 image, so edge handling must also preserve a
        // flat colour.
        for (const auto radius : { 2, 17, 254 })
        {
            juce::Image image (c.format, 37, 23, false);
            image.clear (image.getBounds(), c.colour);
            // The colour read back after clear is the reference, since each format stores the
            // colour in its own way.
            const auto before = image.getPixelAt (0, 0);

            vrm::applyStackBlur (image, radius);

            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    ASSERT_EQ (image.getPixelAt (x, y), before) << "radius " << radius << " at " << x << ", " << y;
        }
    }
}

TEST (StackBlur, RadiiOutsideTheRangeAreClamped)
{
    const auto blurred = [] (int radius)
    {
        auto image = imageWithDot (juce::Image::ARGB, 21, 21);
        // A red pixel near a corner brings edge handling into the comparison.
        image.setPixelAt (3, 17, juce::Colours::red);
        vrm::applyStackBlur (image, radius);
        return image;
    };

    const auto atTwo = blurred (2);

    // Radii below 2 give the same image as 2, and 1000 gives the same as 254, so the range is 2 to
    // 254. Radius 3 differs, which shows the comparison can tell radii apart.
    for (const auto radius : { -5, 0, 1 })
        EXPECT_TRUE (imagesEqual (blurred (radius), atTwo)) << radius;

    EXPECT_FALSE (imagesEqual (blurred (3), atTwo));
    EXPECT_TRUE (imagesEqual (blurred (1000), blurred (254)));
}

TEST (StackBlur, NullAndTinyImagesAreSafe)
{
    juce::Image null;
    // A null image is left null.
    vrm::applyStackBlur (null, 9);
    EXPECT_TRUE (null.isNull());

    // A single pixel is its own neighbourhood.
    juce::Image one (juce::Image::ARGB, 1, 1, false);
    one.setPixelAt (0, 0, juce::Colour (0xff405060));
    // Radius 40 on a 1 × 1 image must still give back its one colour.
    vrm::applyStackBlur (one, 40);
    EXPECT_EQ (one.getPixelAt (0, 0), juce::Colour (0xff405060));
}
