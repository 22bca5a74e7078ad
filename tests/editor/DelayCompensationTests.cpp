/*
 * Tests the DelayCompensation panel built on a ParameterHost's parameter tree: its layout at
 * several widths, its slider writing the "pdc" parameter in whole samples, left-button-only mouse
 * handling, the closing cross, and the brightness of what it paints. pdc() reads the parameter's
 * raw value rounded to int, so results compare as whole samples.
 */
#include "ParameterHost.h"
#include "WidgetTestSupport.h"

#include "editor/DelayCompensation.h"

#include <gtest/gtest.h>

namespace
{
struct DelayPanel : ::testing::Test
{
    DelayPanel() { panel.setBounds (0, 0, 799, 55); }

    int pdc() const { return juce::roundToInt (processor.parameters.getRawParameterValue ("pdc")->load()); }

    ParameterHost processor;
    DelayCompensation panel{ processor.parameters };
    // Bound after panel, since members initialise in declaration order.
    juce::Slider& slider = *panel.slider;
};
} // namespace

TEST_F (DelayPanel, KeepsTitleAndCrossRoomAtEveryWidth)
{
    for (const auto width : { 600, 799, 1200 })
    {
        panel.setSize (width, DelayCompensation::panelHeight);
        EXPECT_EQ (panel.closeButton.getBounds(), juce::Rectangle<int> (width - 15, 5, 10, 10));
        // At width 600 the cross sits at (585, 5) and the slider spans x 80 to 580, so both follow
        // the right edge while the slider's left stays at 80.
        EXPECT_EQ (slider.getBounds(), juce::Rectangle<int> (80, 22, width - 100, 16));
    }
}

TEST_F (DelayPanel, TheSliderSetsPdcInWholeSamples)
{
    EXPECT_EQ (slider.getMinimum(), 0.0);
    EXPECT_EQ (slider.getMaximum(), 50000.0);

    // 1234.6 is stored as 1235, and the slider then reads back the rounded value with a "samples"
    // suffix.
    slider.setValue (1234.6, juce::sendNotificationSync);
    EXPECT_EQ (pdc(), 1235);
    EXPECT_EQ (slider.getValue(), 1235.0);
    EXPECT_EQ (slider.getTextFromValue (slider.getValue()), "1235 samples");

    slider.setValue (70000.0, juce::sendNotificationSync);
    EXPECT_EQ (pdc(), 50000);
}

TEST_F (DelayPanel, OnlyTheLeftButtonMovesTheSlider)
{
    const auto y = (float) slider.getHeight() / 2.0f;

    // Right and middle drags across 290 pixels must leave pdc at 0, while the same drag with the
    // left button must raise it.
    for (const auto button : { MouseButton::right, MouseButton::middle })
        pressDragRelease (slider, { 10, y }, { 300, y }, button);

    EXPECT_EQ (pdc(), 0);

    pressDragRelease (slider, { 10, y }, { 300, y }, MouseButton::left);
    EXPECT_GT (pdc(), 0);
}

TEST_F (DelayPanel, TheCrossHidesThePanelOnALeftClick)
{
    panel.setVisible (true);
    panel.closeButton.mouseUp (mouseEvent (panel.closeButton, { 5, 5 }, MouseButton::right));
    EXPECT_TRUE (panel.isVisible());

    panel.closeButton.mouseUp (mouseEvent (panel.closeButton, { 5, 5 }, MouseButton::left));
    EXPECT_FALSE (panel.isVisible());
}

TEST_F (DelayPanel, PaintsATranslucentStripWithTheValueOnTheRight)
{
    slider.setValue (777.0, juce::sendNotificationSync);
    const auto image = paintToImage (panel);
    // Point (40, 50) lies left of the slider at x 80 and below the title.
    EXPECT_EQ (image.getPixelAt (40, 50), DelayCompensation::backgroundColour) << "below the title, left of the slider";

    // The track runs through the slider's middle; the value is drawn in white at its right end.
    const auto trackY = slider.getY() + slider.getHeight() / 2;
    EXPECT_GT (image.getPixelAt (slider.getX() + 200, trackY).getBrightness(), 0.3f);
    // The pixel four rows above the centre must be dark, so the bright pixel belongs to the thin
    // track.
    EXPECT_LT (image.getPixelAt (slider.getX() + 200, trackY - 4).getBrightness(), 0.1f);

    int whiteInValue = 0;
    for (int y = slider.getY(); y < slider.getBottom(); ++y)
        for (int x = slider.getRight() - 60; x < slider.getRight(); ++x)
            whiteInValue += image.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;

    EXPECT_GT (whiteInValue, 10);

    const auto caption = paintToImage (panel).getClippedImage ({ 5, 5, 70, 10 });
    int titlePixels = 0;
    for (int y = 0; y < caption.getHeight(); ++y)
        for (int x = 0; x < caption.getWidth(); ++x)
            titlePixels += caption.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;

    EXPECT_GT (titlePixels, 20) << "the title is drawn";
}

TEST_F (DelayPanel, DisabledPartsAreGrey)
{
    const auto trackBrightness = [this]
    {
        const auto image = paintToImage (panel);
        return image.getPixelAt (slider.getX() + 200, slider.getY() + slider.getHeight() / 2).getBrightness();
    };

    // 0x55 is about 0.47 of 0xb6, under the 0.6 limit.
    const auto enabled = trackBrightness();
    panel.setEnabled (false);
    EXPECT_LT (trackBrightness(), enabled * 0.6f) << "0x55 grey against 0xb6";
}
