/*
 * Tests the fonts from Style.h and the drawing and placement choices of VRMLaF, each on its own
 * with no window. The fonts are checked by typeface name, height and measured width. The placement
 * methods are checked by the rectangles they return. The drawing methods are checked by painting
 * into a small image and reading chosen pixels.
 */
#include "vrm/uikit/Style.h"
#include "vrm/uikit/VRMLaF.h"

#include <gtest/gtest.h>

TEST (Style, FontsAreTheEmbeddedFaceInFourWeights)
{
    using namespace vrm::UIKit::Fonts;
    // All four weights share one face and a height of 14, so they differ only in how wide they set
    // text.
    const juce::Font* fonts[] = { &regular, &semiBold, &bold, &extraBold };

    for (const auto* font : fonts)
    {
        ASSERT_NE (font->getTypefacePtr(), nullptr);
        EXPECT_EQ (font->getTypefacePtr()->getName(), "Manrope");
        EXPECT_FLOAT_EQ (font->getHeight(), 14.0f);
    }

    // Heavier weights set the same text wider.
    auto widthOf = [] (const juce::Font& f)
    { return juce::GlyphArrangement::getStringWidth (f.withHeight (20.0f), "brakkel glitch"); };
    // Measured at 20 px, each heavier weight must set the same string strictly wider than the one
    // before.
    EXPECT_LT (widthOf (regular), widthOf (semiBold));
    EXPECT_LT (widthOf (semiBold), widthOf (bold));
    EXPECT_LT (widthOf (bold), widthOf (extraBold));
}

TEST (VRMLaF, UsesTheEmbeddedFaceAsTheDefaultSansSerif)
{
    vrm::VRMLaF laf;
    const auto typeface = laf.getTypefaceForFont (juce::FontOptions (14.0f));
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Manrope");
    EXPECT_EQ (laf.findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0xff616161));
}

TEST (VRMLaF, TooltipsGoRightAndBelowUnlessPastTheCentre)
{
    vrm::VRMLaF laf;
    const juce::Rectangle<int> parent (0, 0, 1000, 800);
    const auto atCentre = laf.getTooltipBounds ("Trigger slices", { 500, 400 }, parent);
    // At (500, 400), the exact centre of a 1000 × 800 parent, the tip still goes right and below,
    // its corner 24 px right of and 6 px below the mouse.
    EXPECT_EQ (atCentre.getPosition(), juce::Point<int> (524, 406));

    const auto pastCentre = laf.getTooltipBounds ("Trigger slices", { 501, 401 }, parent);
    // One pixel past the centre on both axes flips it: the tip's right edge ends 12 px left of the
    // mouse and its bottom 6 px above it.
    EXPECT_EQ (pastCentre.getRight(), 501 - 12);
    EXPECT_EQ (pastCentre.getBottom(), 401 - 6);

    const auto nearCorner = laf.getTooltipBounds ("Trigger slices", { 995, 795 }, { 900, 700, 100, 100 });
    // Near the corner of a 100 × 100 area, the bounds are kept inside that area.
    EXPECT_TRUE (juce::Rectangle<int> (900, 700, 100, 100).contains (nearCorner));
}

TEST (VRMLaF, SliderBubblesOpenBesideTheSlider)
{
    vrm::VRMLaF laf;
    juce::Slider slider;
    // The bubble may open on either the left or the right of the slider.
    EXPECT_EQ (laf.getSliderPopupPlacement (slider), juce::BubbleComponent::left | juce::BubbleComponent::right);
    EXPECT_FLOAT_EQ (laf.getSliderPopupFont (slider).getHeight(), 12.0f);
}

TEST (VRMLaF, TextButtonsOutlineOnlyTheirUnconnectedEdges)
{
    vrm::VRMLaF laf;
    juce::TextButton button;
    button.setLookAndFeel (&laf);
    button.setSize (40, 20);

    auto outlined = [&] (int flags)
    {
        button.setConnectedEdges (flags);
        juce::Image image (juce::Image::ARGB, 40, 20, true);
        juce::Graphics g (image);
        laf.drawButtonBackground (g, button, laf.findColour (juce::TextButton::buttonColourId), false, false);
        // The outline is light grey; the fill towards the middle is near black.
        return image.getPixelAt (0, 10).getBrightness() > 0.25f;
    };

    // With no edges connected, the left-edge pixel at (0, 10) is lit by the outline. With all four
    // connected it stays dark.
    EXPECT_TRUE (outlined (0));
    EXPECT_FALSE (outlined (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight |
                            juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom));
    // Cleared so the button holds no pointer to laf when the test ends.
    button.setLookAndFeel (nullptr);
}

TEST (VRMLaF, DisabledTextEditorsDrawNoOutline)
{
    vrm::VRMLaF laf;
    juce::TextEditor editor;
    editor.setSize (60, 20);
    // An opaque red shadow colour means the inner shadow, when drawn, leaves pixels that can be
    // seen.
    editor.setColour (juce::TextEditor::shadowColourId, juce::Colours::red);

    auto drawsAnything = [&]
    {
        // The image is two pixels taller than the editor's 20, so anything drawn just below it
        // still counts.
        juce::Image image (juce::Image::ARGB, 60, 22, true);
        juce::Graphics g (image);
        laf.drawTextEditorOutline (g, 60, 20, editor);

        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 60; ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    return true;

        return false;
    };

    EXPECT_TRUE (drawsAnything()) << "the inner shadow";
    editor.setEnabled (false);
    // Once the editor is disabled, the same call leaves every pixel transparent.
    EXPECT_FALSE (drawsAnything());
}

TEST (VRMLaF, CornerResizerBrightensUnderTheMouse)
{
    vrm::VRMLaF laf;

    auto colourAt = [&] (bool over)
    {
        juce::Image image (juce::Image::ARGB, 16, 16, true);
        juce::Graphics g (image);
        laf.drawCornerResizer (g, 16, 16, over, false);
        // The pixel at (12, 12) lies on the resizer's marks, and its colour differs with the mouse
        // over or away.
        return image.getPixelAt (12, 12);
    };

    EXPECT_EQ (colourAt (false), juce::Colour (0xff444444));
    EXPECT_EQ (colourAt (true), juce::Colour (0xff797979));
}
