/*
 * Checks the embedded pictures, the named BinaryData resources and the HSL colour adjustment. A
 * small PNG header reader takes the width, height, colour type and any pHYs density marker
 * straight from the bytes. Each toolkit picture and each named resource is then held to its pixel
 * size, its alpha channel and whether it carries the marker. Each must also be at least twice as
 * tall as the most it is shown at, so it stays sharp at double scale. Lookup tests pin the name
 * table and the null, zero-size answers for unknown names. The HSL tests paint one-row swatches,
 * adjust them and compare the channels with traced values.
 */
#include "vrm/uikit/Images.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <BinaryData.h>
#include <UIKitImages.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace vrm::UIKit;

namespace
{
/** What a PNG's header and chunks say about it. */
struct PngFacts
{
    int width = 0, height = 0;
    bool hasAlpha = false;
    bool has72dpiMarker = false;
};

// Reads the IHDR fields at fixed offsets, then walks the chunk list. It relies on the data being a
// PNG whose first chunk is IHDR and that is long enough for those offsets.
PngFacts readPng (const char* data, int size)
{
    const auto* bytes = reinterpret_cast<const juce::uint8*> (data);
    // PNG stores its integers big-endian. The cast keeps widths and lengths as signed ints for the
    // comparisons and offset arithmetic below.
    auto be32 = [bytes] (int at) { return (int) juce::ByteOrder::bigEndianInt (bytes + at); };

    PngFacts facts;
    facts.width = be32 (16); // IHDR follows the 8-byte signature and its own 8-byte chunk header
    facts.height = be32 (20);
    // Byte 25 is the colour-type byte. Before it come 8 signature bytes, 8 chunk-header bytes, 4
    // bytes of width, 4 of height and 1 of bit depth.
    facts.hasAlpha = bytes[25] == 6; // colour type 6 is RGBA, 2 is RGB

    // Each chunk is a 4-byte length, a 4-byte type, its data and a 4-byte CRC. The walk starts
    // just after the signature and stops once fewer than 8 bytes remain for a chunk header.
    for (int at = 8; at + 8 <= size;)
    {
        const auto length = be32 (at);

        // pHYs data holds the X and Y pixels per unit, then one unit byte. The flag is set only
        // when both axes read 2835 and the unit byte is 1, which the PNG standard defines as the
        // metre.
        if (std::memcmp (bytes + at + 4, "pHYs", 4) == 0)
            facts.has72dpiMarker = be32 (at + 8) == 2835 && be32 (at + 12) == 2835 && bytes[at + 16] == 1;

        // Skips the data plus 12 bytes of length, type and CRC. For example, a pHYs chunk with 9
        // data bytes advances the offset by 21.
        at += 12 + length;
    }

    return facts;
}

/** A picture, its size in pixels, and the most pixels its height covers in the window at scale 1 (the
    largest place the editor draws it; an upright switch's pieces as thick as the level ones). */
struct ImageCase
{
    const char* name;
    const char* data;
    // size is the byte count of data. width and height are what both the header and the decoder
    // must report. shownHeight must be at most half of height.
    int size, width, height, shownHeight;
};

// Builds an ImageCase from a bare identifier. #name gives the label for SCOPED_TRACE, and
// name##Size pastes the matching byte-count symbol from Images, so each entry names its picture
// only once.
#define TOOLKIT_IMAGE(name, w, h, shown)                                                                               \
    ImageCase                                                                                                          \
    {                                                                                                                  \
#name, Images::name, Images::name##Size, w, h, shown                                                           \
    }

// Each height clears the double-scale check. For example, smallKnobPointer has 361 rows against 2
// × 105 = 210, and vSwitchMiddleOff has 76 rows against 2 × 23 = 46.
std::vector<ImageCase> toolkitImages()
{
    // Knobs of 105, 100 and 69 pixels, switches 28 thick, a fader 40 tall, a push button of 69.
    return {
        TOOLKIT_IMAGE (smallKnobPointer, 361, 361, 105),
        TOOLKIT_IMAGE (smallKnobFaceDark, 361, 361, 105),
        TOOLKIT_IMAGE (smallKnobFaceLight, 361, 361, 105),
        TOOLKIT_IMAGE (bigKnobMarker, 405, 405, 51),
        TOOLKIT_IMAGE (bigKnobFaceDark, 800, 800, 100),
        TOOLKIT_IMAGE (bigKnobFaceLight, 800, 800, 100),
        TOOLKIT_IMAGE (metalKnobFace, 370, 370, 69),
        TOOLKIT_IMAGE (metalKnobCap, 370, 370, 69),
        TOOLKIT_IMAGE (metalKnobIndicator, 370, 370, 69),
        TOOLKIT_IMAGE (markOff, 81, 81, 24),
        TOOLKIT_IMAGE (markOn, 81, 81, 24),
        TOOLKIT_IMAGE (switchThumb, 95, 95, 28),
        TOOLKIT_IMAGE (vSwitchTopOff, 95, 39, 12),
        TOOLKIT_IMAGE (vSwitchMiddleOff, 95, 76, 23),
        TOOLKIT_IMAGE (vSwitchBottomOff, 95, 39, 12),
        TOOLKIT_IMAGE (vSwitchTopOn, 95, 39, 12),
        TOOLKIT_IMAGE (vSwitchMiddleOn, 95, 77, 23),
        TOOLKIT_IMAGE (vSwitchBottomOn, 95, 39, 12),
        TOOLKIT_IMAGE (hSwitchLeftOff, 39, 95, 28),
        TOOLKIT_IMAGE (hSwitchMiddleOff, 76, 95, 28),
        TOOLKIT_IMAGE (hSwitchRightOff, 39, 95, 28),
        TOOLKIT_IMAGE (hSwitchLeftOn, 39, 95, 28),
        TOOLKIT_IMAGE (hSwitchMiddleOn, 77, 95, 28),
        TOOLKIT_IMAGE (hSwitchRightOn, 39, 95, 28),
        TOOLKIT_IMAGE (sliderTrackLeft, 32, 32, 12),
        TOOLKIT_IMAGE (sliderTrackMiddle, 376, 32, 12),
        TOOLKIT_IMAGE (sliderTrackRight, 32, 32, 12),
        TOOLKIT_IMAGE (sliderThumb, 166, 106, 40),
        TOOLKIT_IMAGE (pushButtonUp, 170, 170, 69),
        TOOLKIT_IMAGE (pushButtonDown, 170, 170, 69),
    };
}

#undef TOOLKIT_IMAGE
} // namespace

TEST (Resources, ToolkitImagesAreRgbaPngsOfTheirNativeSize)
{
    const auto images = toolkitImages();
    // Catches entries added to or dropped from the list, which the loop alone would not notice.
    EXPECT_EQ (images.size(), 30u);

    for (const auto& c : images)
    {
        SCOPED_TRACE (c.name);
        const auto facts = readPng (c.data, c.size);
        EXPECT_EQ (facts.width, c.width);
        EXPECT_EQ (facts.height, c.height);
        EXPECT_GE (c.height, 2 * c.shownHeight) << "two pixels for each it covers at scale 1, sharp at double";
        EXPECT_TRUE (facts.hasAlpha);
        EXPECT_FALSE (facts.has72dpiMarker);

        // The real decoder must agree with the header reader about the size, so each is checked
        // against the other.
        const auto image = loadImage (c.data, c.size);
        EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (c.width, c.height));
    }
}

TEST (Resources, NamedResourcesHaveTheirFormats)
{
    struct Case
    {
        const char* name;
        const char* fileName;
        int width, height;
        bool alpha, marked72dpi;
        int shownHeight; // the most pixels its height covers in the window at scale 1
    };

    // The plates have two pixels a unit; the About panel is at most 250 tall; the engage button is 260.
    const Case table[] = {
        { "about_png", "about.png", 200, 600, false, true, 250 },
        { "dice_svg", "dice.svg", 0, 0, false, false, 0 },
        { "off500_png", "off-500.png", 520, 520, true, false, 260 },
        { "on500_png", "on-500.png", 520, 520, true, false, 260 },
        { "onlatched500_png", "on-latched-500.png", 520, 520, true, false, 260 },
        { "panel_png", "panel.png", 2400, 736, true, true, 368 },
        { "shaping_png", "shaping.png", 2400, 256, true, true, 128 },
        { "preview_png", "preview.png", 2400, 208, true, true, 104 },
    };

    // Stops the test before the loop indexes BinaryData's arrays by table position if the counts
    // differ.
    ASSERT_EQ (BinaryData::namedResourceListSize, (int) std::size (table));

    for (int i = 0; i < (int) std::size (table); ++i)
    {
        const auto& c = table[i];
        SCOPED_TRACE (c.name);
        // The table order must match BinaryData's list order, index by index.
        EXPECT_STREQ (BinaryData::namedResourceList[i], c.name);
        EXPECT_STREQ (BinaryData::originalFilenames[i], c.fileName);
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (c.name), c.fileName);

        // Starts at -1 so the check below proves the lookup wrote a size.
        int size = -1;
        const auto* data = BinaryData::getNamedResource (c.name, size);
        ASSERT_NE (data, nullptr);
        EXPECT_GT (size, 0);

        // A width of 0 marks the SVG, which is not read as a PNG.
        if (c.width > 0)
        {
            const auto facts = readPng (data, size);
            EXPECT_EQ (facts.width, c.width);
            EXPECT_EQ (facts.height, c.height);
            EXPECT_EQ (facts.hasAlpha, c.alpha);
            EXPECT_EQ (facts.has72dpiMarker, c.marked72dpi);
            EXPECT_GE (c.height, 2 * c.shownHeight) << "two pixels for each it covers at scale 1, sharp at double";
        }
    }
}

TEST (Resources, LookupIsByResourceNameOnly)
{
    int size = -1;
    // A lookup by resource name returns the very array BinaryData exposes, and its size symbol.
    EXPECT_EQ (BinaryData::getNamedResource ("panel_png", size), BinaryData::panel_png);
    EXPECT_EQ (size, BinaryData::panel_pngSize);

    // The original file name, a differently cased name, an empty string and a bare prefix all
    // miss, so matching is by the exact resource name. Each miss sets size to 0 and also gives a
    // null file name.
    for (const auto* name : { "panel.png", "PANEL_PNG", "", "about" })
    {
        size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << name;
        EXPECT_EQ (size, 0) << name;
        EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (name), nullptr) << name;
    }

    size = -1;
    // A null name is answered like any unknown one: null data and a size of 0.
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (Resources, DiceIsAFifteenUnitVectorDrawing)
{
    // The SVG bytes are parsed into a Drawable whose bounds must be exactly 15 by 15 units.
    const auto drawable = juce::Drawable::createFromImageData (BinaryData::dice_svg, (size_t) BinaryData::dice_svgSize);
    ASSERT_NE (drawable, nullptr);
    EXPECT_EQ (drawable->getDrawableBounds().getSmallestIntegerContainer(), juce::Rectangle<int> (0, 0, 15, 15));

    // The pips are holes: the centre of the middle pip is not filled, the body between pips is.
    juce::Image image (juce::Image::ARGB, 150, 150, true);
    {
        juce::Graphics g (image);
        // Stretched into 150 by 150 pixels, each unit covers 10 pixels. So (75, 75) samples unit
        // (7.5, 7.5), the middle pip, and (75, 30) samples (7.5, 3.0), the body above it.
        drawable->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
    }
    EXPECT_LT (image.getPixelAt (75, 75).getAlpha(), 20);
    EXPECT_GT (image.getPixelAt (75, 30).getAlpha(), 200);
}

//==============================================================================
namespace
{
// Builds a one-row ARGB image with one pixel per colour, in list order, starting from transparent.
juce::Image swatch (std::initializer_list<juce::Colour> colours)
{
    juce::Image image (juce::Image::ARGB, (int) colours.size(), 1, true);
    int x = 0;

    for (const auto c : colours)
        image.setPixelAt (x++, 0, c);

    return image;
}
} // namespace

TEST (AdjustImageHSL, NeutralSettingsKeepColours)
{
    auto image = swatch ({ juce::Colour (0xffff8a26), juce::Colour (0xff123456), juce::Colour (0xff808080),
                           juce::Colour (0xff0cca23), juce::Colour (0x80402010) });
    const auto original = image.createCopy();
    // Hue 0, saturation 100 and lightness 0 are the neutral settings. The channels may drift by 2
    // levels from rounding, but alpha must match exactly, including on the half-transparent last
    // pixel.
    adjustImageHSL (image, 0.0f, 100.0f, 0.0f);

    for (int x = 0; x < image.getWidth(); ++x)
    {
        const auto a = original.getPixelAt (x, 0), b = image.getPixelAt (x, 0);
        EXPECT_EQ (a.getAlpha(), b.getAlpha()) << x;
        EXPECT_NEAR (a.getRed(), b.getRed(), 2) << x;
        EXPECT_NEAR (a.getGreen(), b.getGreen(), 2) << x;
        EXPECT_NEAR (a.getBlue(), b.getBlue(), 2) << x;
    }
}

TEST (AdjustImageHSL, FullDarkeningTurnsOpaquePixelsBlackAndKeepsTransparentOnes)
{
    auto image = swatch ({ juce::Colour (0xffff8a26), juce::Colours::white, juce::Colour (0xff0cca23),
                           juce::Colours::transparentBlack });
    // Lightness -100 must give opaque black for every opaque colour, white included. The fully
    // transparent pixel must stay all-zero.
    adjustImageHSL (image, 0.0f, 100.0f, -100.0f);

    for (int x = 0; x < 3; ++x)
        EXPECT_EQ (image.getPixelAt (x, 0), juce::Colours::black) << x;

    EXPECT_EQ (image.getPixelAt (3, 0).getARGB(), 0u);

    // Full lightening turns them white, as near as the 8-bit blend gets; transparency again stays.
    adjustImageHSL (image, 0.0f, 100.0f, 100.0f);
    EXPECT_GE (image.getPixelAt (0, 0).getRed(), 254);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (3, 0).getARGB(), 0u);
}

TEST (AdjustImageHSL, DoubleSaturationPushesChannelsFourTimesFurtherFromGrey)
{
    // Grey of (140, 120, 100) is (140·19595 + 120·38470 + 100·7471) >> 16 = 123.
    auto image = swatch ({ juce::Colour::fromRGB (140, 120, 100), juce::Colour::fromRGB (250, 120, 20) });
    // Saturation 200 moves each channel four times as far from grey. Red 140 is 17 above grey 123,
    // so it becomes 123 + 68 = 191. Blue 100 is 23 below grey, so it becomes 31.
    adjustImageHSL (image, 0.0f, 200.0f, 0.0f);

    const auto p = image.getPixelAt (0, 0);
    EXPECT_NEAR (p.getRed(), 123 + 4 * 17, 1);
    EXPECT_NEAR (p.getGreen(), 123 - 4 * 3, 1);
    EXPECT_NEAR (p.getBlue(), 123 - 4 * 23, 1);

    // The second pixel's red and blue are pushed past the 0 to 255 range and must stop at its
    // ends.
    const auto clamped = image.getPixelAt (1, 0);
    EXPECT_EQ (clamped.getRed(), 255);
    EXPECT_EQ (clamped.getBlue(), 0);
}

TEST (AdjustImageHSL, HueTurnsRoundTheWheelAndOtherFormatsAreLeftAlone)
{
    auto image = swatch ({ juce::Colour::fromRGB (255, 0, 0) });
    // A 120-degree hue turn carries pure red exactly to pure green.
    adjustImageHSL (image, 120.0f, 100.0f, 0.0f);
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour::fromRGB (0, 255, 0));

    juce::Image rgb (juce::Image::RGB, 1, 1, true);
    rgb.setPixelAt (0, 0, juce::Colours::red);
    // An RGB image, which has no alpha channel, is left unchanged even with strong settings.
    adjustImageHSL (rgb, 120.0f, 100.0f, -100.0f);
    EXPECT_EQ (rgb.getPixelAt (0, 0), juce::Colours::red);

    juce::Image none;
    // A null Image must come through the call and still be invalid.
    adjustImageHSL (none, 10.0f, 50.0f, 50.0f);
    EXPECT_FALSE (none.isValid());
}
