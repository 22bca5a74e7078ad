/*
 * Tests EngageButton wrapped in LeftClickOnly, attached to the "engage" parameter and given the
 * processor's engageNoteReceived flag. The button's timer is stopped, so tests advance it with
 * tick(); press() and release() send mouse events at the centre, and engaged() reads the
 * processor's settings. A short press engages only while held, holding for thirty ticks latches,
 * and shownImage() mirrors which of the three pictures the button should show from its toggle
 * state and flash countdown.
 */
#include "ParameterHost.h"
#include "WidgetTestSupport.h"

#include "editor/EngageButton.h"
#include "vrm/uikit/LeftClickOnly.h"

#include <gtest/gtest.h>

namespace
{
struct EngageFixture : ::testing::Test
{
    EngageFixture()
    {
        button.setBounds (0, 0, 260, 260);
        button.stopTimer(); // the tests tick it by hand
    }

    bool engaged() const { return processor.readSettings().engage; }

    void press (MouseButton which = MouseButton::left) { button.mouseDown (mouseEvent (button, centre, which)); }
    void release (MouseButton which = MouseButton::left) { button.mouseUp (mouseEvent (button, centre, which)); }

    void tick (int n)
    {
        for (int i = 0; i < n; ++i)
            button.timerCallback();
    }

    const juce::Image* shownImage() const
    {
        if (! button.getToggleState())
            return &button.offImage;

        // While the toggle is on, the latched picture shows as long as flashCountdown is 2 or
        // more, and the on picture after that.
        return button.flashCountdown < 2 ? &button.onImage : &button.latchedImage;
    }

    ParameterHost processor;
    vrm::LeftClickOnly<EngageButton> button{ processor.parameters, processor.engageNoteReceived };
    juce::AudioProcessorValueTreeState::ButtonAttachment attachment{ processor.parameters, "engage", button };
    juce::Point<float> centre{ 130.0f, 130.0f };
};
} // namespace

TEST_F (EngageFixture, AShortPressEngagesOnlyWhileHeld)
{
    processor.parameters.getParameter ("engage")->setValueNotifyingHost (0.0f);
    ASSERT_FALSE (button.getToggleState());

    press();
    EXPECT_TRUE (engaged());
    // 29 ticks are one short of the 30 that latch, so the release still disengages.
    tick (29);
    release();
    EXPECT_FALSE (engaged());
    EXPECT_FALSE (button.latched);
}

TEST_F (EngageFixture, HoldingForThirtyTicksLatchesWithAGreenFlash)
{
    processor.parameters.getParameter ("engage")->setValueNotifyingHost (0.0f);
    press();
    tick (29);
    EXPECT_FALSE (button.latched);
    tick (1);
    EXPECT_TRUE (button.latched);
    EXPECT_EQ (shownImage(), &button.latchedImage);

    release();
    EXPECT_TRUE (engaged()) << "the latching press's release leaves it on";

    // Seven ticks after the release still show the latched picture; the eighth switches to the on
    // picture.
    tick (7);
    EXPECT_EQ (shownImage(), &button.latchedImage);
    tick (1);
    EXPECT_EQ (shownImage(), &button.onImage) << "the flash lasts eight ticks";

    press();
    EXPECT_TRUE (engaged()) << "a press on a latched button changes nothing";
    release();
    EXPECT_FALSE (engaged());
    EXPECT_FALSE (button.latched);
}

TEST_F (EngageFixture, TheMidiEngageNoteDropsTheLatch)
{
    press();
    tick (30);
    release();
    ASSERT_TRUE (button.latched);

    // One tick consumes the flag, clearing both it and the latch while the parameter stays on; the
    // next short press then ends with engage off.
    processor.engageNoteReceived = true;
    tick (1);
    EXPECT_FALSE (button.latched);
    EXPECT_FALSE (processor.engageNoteReceived);
    EXPECT_TRUE (engaged()) << "the toggle follows the parameter, not the latch";

    press();
    release();
    EXPECT_FALSE (engaged());
}

TEST_F (EngageFixture, AutomationShowsOnWithoutLatching)
{
    processor.parameters.getParameter ("engage")->setValueNotifyingHost (0.0f);
    EXPECT_EQ (shownImage(), &button.offImage);
    // Through the attachment the toggle turns on without latching, so a later short press and
    // release turns engage off.
    processor.parameters.getParameter ("engage")->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (shownImage(), &button.onImage);

    press();
    release();
    EXPECT_FALSE (engaged());
}

TEST_F (EngageFixture, OnlyTheLeftButtonAndTheCentralSquareCount)
{
    processor.parameters.getParameter ("engage")->setValueNotifyingHost (0.0f);

    for (const auto which : { MouseButton::right, MouseButton::middle })
    {
        press (which);
        EXPECT_FALSE (engaged());
    }

    // left = top = int (260 * 0.275) = 71, side int (260 * 0.5) = 130.
    const std::tuple<int, int, bool> points[] = { { 71, 71, true },    { 200, 200, true }, { 70, 130, false },
                                                  { 201, 130, false }, { 130, 70, false }, { 130, 201, false } };

    // The square runs from 71 to 200 inclusive on both axes; each false point lies one pixel
    // outside one of its edges.
    for (const auto& [x, y, hit] : points)
        EXPECT_EQ (button.hitTest (x, y), hit) << x << ", " << y;
}

TEST_F (EngageFixture, PaintsItsPicturesAtAnySize)
{
    // Square pictures with two pixels for each of the 260 the button covers at scale 1.
    for (const auto* image : { &button.offImage, &button.onImage, &button.latchedImage })
    {
        EXPECT_TRUE (image->isValid());
        EXPECT_EQ (image->getWidth(), image->getHeight());
        EXPECT_GE (image->getWidth(), 520);
    }

    button.setBounds (0, 0, 173, 173);
    juce::Image canvas (juce::Image::ARGB, 173, 173, true);
    juce::Graphics g (canvas);
    // Painting at 173 pixels, not the 260 the pictures are scaled for, must still cover the centre
    // pixel at 86.
    button.paintButton (g, false, false);
    EXPECT_GT (canvas.getPixelAt (86, 86).getAlpha(), 0);

    // The picture fills the button whatever its number of pixels: across the middle row the bezel, 344 of
    // the drawing's 500 units wide, is centred in the button.
    int first = -1, last = -1;

    for (int x = 0; x < canvas.getWidth(); ++x)
        if (canvas.getPixelAt (x, 86).getAlpha() > 128)
        {
            first = first < 0 ? x : first;
            last = x;
        }

    // first + last near 172 puts the bezel's middle at column 86, and its width should be 173 ×
    // 344 / 500, about 119 pixels.
    EXPECT_NEAR (first + last, 172, 2);
    EXPECT_NEAR (last - first + 1, 173 * 344 / 500, 3);
}
