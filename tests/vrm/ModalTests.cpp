/*
 * Tests the vrm::Modal overlay and its OK and Cancel buttons inside a plain 600 × 400 window. The
 * fade is driven by calling timerCallback by hand, and clicks by calling mouseDown and mouseUp
 * directly. show() takes an Options value holding a background image, title, message, flags, panel
 * width and height, and a content component. It starts a fade that snapshots the background at
 * half size and blurs it step by step, and places the panel, its buttons and any content. A later
 * show replaces an earlier one and reports superseded. Results reach onResult, which the fixture's
 * record() installs to collect them. The last test paints two dialogs onto a sheet and writes it
 * out as a PNG.
 */
#include "WidgetTestSupport.h"
#include <vrm/About.h>
#include <vrm/Modal.h>

#include <BinaryData.h>

#include <gtest/gtest.h>

namespace
{
// The position is also the mouse-down position, so the event carries no drag.
juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> position, juce::ModifierKeys::Flags button)
{
    return makeMouseEvent (c, position, juce::ModifierKeys (button), position);
}

// A press and release at the component's centre with the given mouse button.
void click (juce::Component& c, juce::ModifierKeys::Flags button)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    c.mouseDown (mouseEventAt (c, centre, button));
    c.mouseUp (mouseEventAt (c, centre, button));
}

int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& matches)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (matches (image.getPixelAt (x, y)))
                ++count;

    return count;
}

// All three channels above 0xc0 picks out the light text against the dark panel.
bool isBright (juce::Colour c)
{
    return c.getRed() > 0xc0 && c.getGreen() > 0xc0 && c.getBlue() > 0xc0;
}

juce::uint8 maxAlpha (const juce::Image& image)
{
    juce::uint8 result = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            result = std::max (result, image.getPixelAt (x, y).getAlpha());

    return result;
}

// Six repeats of a 45-character sentence, 270 characters in all. The growth test shows this is
// enough to make a 300-wide panel taller than 100.
const juce::String longMessage = juce::String::repeatedString ("The quick brown fox jumps over the lazy dog. ", 6);

/** A window with a modal covering it, as an editor holds one, and a record of the results reported. */
struct ModalFixture : public ::testing::Test
{
    ModalFixture()
    {
        // The modal covers the whole window, so its panel is centred in 600 × 400.
        window.setSize (600, 400);
        // Added as a hidden child; it appears only when show() is called.
        window.addChildComponent (modal);
        modal.setBounds (window.getLocalBounds());
    }

    void record()
    {
        // Checks that each report names this modal, then stores the result, keeping the order of
        // reports.
        modal.onResult = [this] (vrm::Modal::results r, vrm::Modal* m)
        {
            EXPECT_EQ (m, &modal);
            results.push_back (r);
        };
    }

    juce::Image background{ juce::Image::RGB, 600, 400, true };
    juce::Component window;
    vrm::Modal modal;
    std::vector<vrm::Modal::results> results;
};
} // namespace

TEST_F (ModalFixture, FadeReachesFullOpacityAfterTenTicksAndStopsOnTheEleventh)
{
    background.clear ({ 100, 100, 200, 100 }, juce::Colours::orange);
    modal.show ({ &background, {}, {}, vrm::Modal::dismissOnOutsideClick });

    ASSERT_TRUE (modal.isVisible());
    ASSERT_TRUE (modal.isTimerRunning());
    EXPECT_EQ (modal.progress, 0.0f);

    // The picture is kept at half size, with an alpha channel.
    EXPECT_EQ (modal.snapshot.getBounds(), juce::Rectangle<int> (300, 200));
    // The 600 × 400 background is kept as a 300 × 200 ARGB snapshot.
    EXPECT_EQ (modal.snapshot.getFormat(), juce::Image::ARGB);

    for (int tick = 1; tick <= 10; ++tick)
    {
        modal.timerCallback();
        // Each tick adds 0.1 to progress. blurStep counts with the ticks but stops at 9, so tick
        // 10 gives progress 1.0 and blurStep 9.
        EXPECT_NEAR (modal.progress, 0.1f * (float) tick, 1.0e-5f);
        EXPECT_EQ (modal.blurStep, (unsigned int) std::min (tick, 9));
        // The timer is still running after the tenth tick; only the eleventh stops it.
        EXPECT_TRUE (modal.isTimerRunning()) << tick;
    }

    EXPECT_GE (modal.progress, 1.0f);
    // The blurred image has the same half-size bounds as the snapshot.
    EXPECT_EQ (modal.blurred.getBounds(), modal.snapshot.getBounds());

    modal.timerCallback();
    EXPECT_FALSE (modal.isTimerRunning());
    EXPECT_GE (modal.progress, 1.0f);
}

TEST_F (ModalFixture, WithoutABackgroundTheFirstTickTakesASnapshotOfTheWindow)
{
    modal.show ({ nullptr, {}, {}, 0 });
    EXPECT_TRUE (modal.snapshot.isNull());

    // With no background, the snapshot waits for the first tick, which takes it from the window
    // and leaves progress at 0.
    modal.timerCallback();
    EXPECT_EQ (modal.snapshot.getBounds(), juce::Rectangle<int> (300, 200));
    EXPECT_EQ (modal.progress, 0.0f);

    // The snapshot is taken once; the fade then runs its ten steps.
    const auto taken = modal.snapshot;

    for (int tick = 0; tick < 11; ++tick)
        modal.timerCallback();

    EXPECT_FALSE (modal.isTimerRunning());
    // The remaining ticks run the fade on the snapshot taken at first, without taking a new one.
    EXPECT_EQ (modal.snapshot, taken);
}

TEST_F (ModalFixture, InstantShowsAtOnceWithoutASnapshot)
{
    vrm::Modal::Options options;
    options.flags = vrm::Modal::showOK;
    options.instant = true;
    // instant skips the fade: the modal is visible at once with progress 1, no timer running and
    // no images made.
    modal.show (options);

    EXPECT_TRUE (modal.isVisible());
    EXPECT_FALSE (modal.isTimerRunning());
    EXPECT_EQ (modal.progress, 1.0f);
    EXPECT_TRUE (modal.snapshot.isNull());
    EXPECT_TRUE (modal.blurred.isNull());
}

TEST_F (ModalFixture, ASecondShowSupersedesTheFirstAndKeepsTheFade)
{
    juce::Component first, second;
    modal.show ({ &background, "First", {}, vrm::Modal::showOK, 0, 0, &first });
    record();

    modal.timerCallback();
    modal.timerCallback();
    // Two ticks in, progress is about 0.2 and blurStep is 2.
    const auto progress = modal.progress;

    // A second show without a background and with other content. The first callback gets
    // superseded, the callback stays installed, and progress, blurStep and the timer carry over
    // from the first show.
    modal.show ({ nullptr, "Second", {}, vrm::Modal::showCancel, 0, 0, &second });

    EXPECT_EQ (results, std::vector{ vrm::Modal::superseded });
    EXPECT_TRUE (modal.onResult != nullptr);
    EXPECT_EQ (modal.progress, progress);
    EXPECT_EQ (modal.blurStep, 2u);
    EXPECT_TRUE (modal.isTimerRunning());

    // The first content is removed from the panel, and the second is placed in body.
    EXPECT_EQ (first.getParentComponent(), nullptr);
    EXPECT_EQ (second.getParentComponent(), &modal.body);
    EXPECT_EQ (modal.body.title, "Second");
    EXPECT_FALSE (modal.okButton.isVisible());
    EXPECT_TRUE (modal.cancelButton.isVisible());
}

TEST_F (ModalFixture, FlagsChooseWhatThePanelShows)
{
    struct Case
    {
        int flags;
        bool ok, cancel, text;
    };

    const Case cases[] = { { 0, false, false, false },
                           { vrm::Modal::showOK, true, false, false },
                           { vrm::Modal::showCancel, false, true, false },
                           { vrm::Modal::showOK | vrm::Modal::showCancel | vrm::Modal::showTitle, true, true, true },
                           { vrm::Modal::showMessage, false, false, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.flags);
        // Each case shows over the previous one, with a 300 × 120 panel.
        modal.show ({ &background, "Title", "Some words of message", c.flags, 300, 120 });

        EXPECT_EQ (modal.okButton.isVisible(), c.ok);
        EXPECT_EQ (modal.cancelButton.isVisible(), c.cancel);

        const auto panel = paintToImage (modal.body);
        // Text counts as shown if any bright pixel is painted in the panel. Only showTitle or
        // showMessage makes it appear.
        EXPECT_EQ (countPixels (panel, isBright) > 0, c.text);
    }
}

TEST_F (ModalFixture, ButtonsSitOnTheBottomRightOfThePanel)
{
    modal.show ({ &background, {}, {}, vrm::Modal::showOK | vrm::Modal::showCancel, 300, 120 });

    const auto panel = modal.body.getBounds();
    const auto ok = modal.okButton.getBounds();
    const auto cancel = modal.cancelButton.getBounds();

    // A 300 × 120 panel centred in 600 × 400 sits at (150, 140).
    EXPECT_EQ (panel, juce::Rectangle<int> (150, 140, 300, 120));
    // OK sits 10 px in from the panel's right and bottom edges, and Cancel sits 10 px to the left
    // of OK on the same row.
    EXPECT_EQ (ok.getRight(), panel.getRight() - 10);
    EXPECT_EQ (cancel.getRight(), ok.getX() - 10);
    EXPECT_EQ (ok.getBottom(), panel.getBottom() - 10);
    EXPECT_EQ (cancel.getY(), ok.getY());
    // The shadow image is 60 px larger than the panel in each direction: 300 + 60 by 120 + 60.
    EXPECT_EQ (modal.shadowImage.getBounds(), juce::Rectangle<int> (360, 180));
}

TEST_F (ModalFixture, OnlyALeftClickOutsideThePanelDismissesAndOnlyWhenAllowed)
{
    struct Case
    {
        int flags;
        juce::ModifierKeys::Flags button;
        bool dismisses;
    };

    const Case cases[] = { { vrm::Modal::dismissOnOutsideClick, juce::ModifierKeys::leftButtonModifier, true },
                           { vrm::Modal::dismissOnOutsideClick, juce::ModifierKeys::rightButtonModifier, false },
                           { vrm::Modal::dismissOnOutsideClick, juce::ModifierKeys::middleButtonModifier, false },
                           { 0, juce::ModifierKeys::leftButtonModifier, false },
                           { vrm::Modal::showOK, juce::ModifierKeys::leftButtonModifier, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.flags);
        juce::Component content;
        results.clear();
        // Hidden before each show, so every case starts from a closed modal.
        modal.setVisible (false);
        modal.show ({ &background, {}, {}, c.flags, 0, 0, &content });
        record();

        // The point (5, 5) lies outside the centred panel, on the backdrop.
        const auto outside = juce::Point<float> (5.0f, 5.0f);
        modal.mouseDown (mouseEventAt (modal, outside, c.button));
        modal.mouseUp (mouseEventAt (modal, outside, c.button));

        EXPECT_EQ (! modal.isVisible(), c.dismisses);

        if (c.dismisses)
        {
            // A dismissal reports once, clears onResult and takes the content out of the panel.
            EXPECT_EQ (results, std::vector{ vrm::Modal::dismissed });
            EXPECT_TRUE (modal.onResult == nullptr);
            EXPECT_EQ (content.getParentComponent(), nullptr);
        }
        else
        {
            EXPECT_TRUE (results.empty());
            // Cleared so the next case's show cannot call this case's recorder.
            modal.onResult = nullptr;
        }
    }
}

TEST_F (ModalFixture, OKAndCancelReportTheirResultsToALeftClickOnly)
{
    struct Case
    {
        // A reference to the modal's own button, so the click goes to the real control.
        vrm::ButtonWithLabel& button;
        juce::ModifierKeys::Flags mouseButton;
        int extraFlags;
        std::optional<vrm::Modal::results> expected;
    };

    const Case cases[] = {
        { modal.okButton, juce::ModifierKeys::leftButtonModifier, 0, vrm::Modal::ok },
        { modal.cancelButton, juce::ModifierKeys::leftButtonModifier, 0, vrm::Modal::cancel },
        { modal.okButton, juce::ModifierKeys::rightButtonModifier, 0, std::nullopt },
        { modal.cancelButton, juce::ModifierKeys::middleButtonModifier, 0, std::nullopt },
        { modal.okButton, juce::ModifierKeys::leftButtonModifier, vrm::Modal::okDisabled, std::nullopt },
        { modal.cancelButton, juce::ModifierKeys::leftButtonModifier, vrm::Modal::okDisabled, vrm::Modal::cancel },
    };

    for (const auto& c : cases)
    {
        modal.onResult = nullptr;
        results.clear();
        modal.setVisible (false);
        modal.show ({ &background, {}, {}, vrm::Modal::showOK | vrm::Modal::showCancel | c.extraFlags });
        record();

        // click sends mouseDown and mouseUp straight to the button, with no peer involved.
        click (c.button, c.mouseButton);

        if (c.expected.has_value())
        {
            EXPECT_EQ (results, std::vector{ *c.expected });
            // A reported result also closes the modal. An ignored click leaves it open.
            EXPECT_FALSE (modal.isVisible());
        }
        else
        {
            EXPECT_TRUE (results.empty());
            EXPECT_TRUE (modal.isVisible());
        }
    }
}

TEST_F (ModalFixture, ADisabledOKButtonDrawsFaint)
{
    modal.show ({ &background, {}, {}, vrm::Modal::showOK });
    // When enabled, OK paints fully opaque pixels and shows the pointing-hand cursor.
    EXPECT_EQ (maxAlpha (paintToImage (modal.okButton)), 0xff);
    EXPECT_EQ (modal.okButton.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    modal.show ({ &background, {}, {}, vrm::Modal::showOK | vrm::Modal::okDisabled });
    const auto faint = paintToImage (modal.okButton);

    // Icon at 30 % opacity, label at alpha 0x4C: nothing in the button is more opaque than that.
    EXPECT_GT (maxAlpha (faint), 0);
    // The cap, 0x4d, is one above the label's alpha.
    EXPECT_LE (maxAlpha (faint), 0x4d);
    // A disabled OK also drops the pointing-hand cursor.
    EXPECT_EQ (modal.okButton.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST (ModalButtons, HoverColoursAreTheButtonColoursBrightened)
{
    vrm::Modal modal;
    EXPECT_EQ (modal.okButton.hoverColour, juce::Colour (0xff4bd75c));
    EXPECT_EQ (modal.cancelButton.hoverColour, juce::Colour (0xffe65454));
    EXPECT_EQ (modal.okButton.label, "OK");
    EXPECT_EQ (modal.cancelButton.label, "Cancel");

    // Sized to the bold face's height, with the icon square and a gap before the label.
    EXPECT_EQ (modal.okButton.getHeight(), 14);
    // Cancel is wider because its label is longer.
    EXPECT_GT (modal.cancelButton.getWidth(), modal.okButton.getWidth());
}

TEST_F (ModalFixture, ThePanelGrowsToFitTheMessageButNeverBeyondTheModalAndNeverShrinks)
{
    modal.show ({ &background, {}, "Short", vrm::Modal::showMessage, 300, 100 });
    // A short message keeps the requested height of 100.
    EXPECT_EQ (modal.bodyHeight, 100);

    modal.show ({ &background, {}, longMessage, vrm::Modal::showMessage | vrm::Modal::showOK, 300, 100 });
    const auto grown = modal.bodyHeight;
    EXPECT_GT (grown, 100);
    // The long message makes the panel taller than 100, but it stays below the modal's 400.
    EXPECT_LT (grown, modal.getHeight());

    // The message drawn in the panel fits above the buttons.
    const auto panel = paintToImage (modal.body);
    const auto lastTextRow = [&]
    {
        for (int y = panel.getHeight() - 1; y >= 0; --y)
            for (int x = 0; x < panel.getWidth(); ++x)
                if (isBright (panel.getPixelAt (x, y)))
                    return y;

        return -1;
    }();
    EXPECT_GT (lastTextRow, 0);
    // The last bright row lies more than 20 px above the panel's bottom, so the text stays clear
    // of the buttons' row.
    EXPECT_LT (lastTextRow, grown - 20);

    modal.show ({ &background, {}, "Short", vrm::Modal::showMessage });
    // A later show with a short message and no height keeps the grown height: the panel does not
    // shrink.
    EXPECT_EQ (modal.bodyHeight, grown);

    modal.show ({ &background, {}, juce::String::repeatedString (longMessage, 10), vrm::Modal::showMessage });
    // A message ten times longer is capped at the modal's full height.
    EXPECT_EQ (modal.bodyHeight, modal.getHeight());
}

TEST (ModalPictures, DialogsAreRenderedForPeopleToLookAt)
{
    // Not compared with anything: the picture is written next to the test program for a person to judge.
    const auto panel = juce::ImageFileFormat::loadFrom (BinaryData::panel_png, (size_t) BinaryData::panel_pngSize);
    const auto aboutArt = juce::ImageFileFormat::loadFrom (BinaryData::about_png, (size_t) BinaryData::about_pngSize);
    ASSERT_TRUE (panel.isValid() && aboutArt.isValid());

    // The window at scale 1: the front plate's 1200 units, one pixel each, whatever the picture's pixels.
    const auto width = 1200, height = juce::roundToInt ((float) (width * panel.getHeight()) / (float) panel.getWidth());
    // Two rows: the About dialog on top and the question below.
    juce::Image sheet (juce::Image::ARGB, width, 2 * height, true);
    juce::Graphics sheetGraphics (sheet);

    const auto render =
        [&] (const vrm::Modal::Options& options, int row, juce::Image icon, const std::function<void()>& afterShowing)
    {
        juce::Component window;
        window.setSize (width, height);
        vrm::Modal modal;
        window.addChildComponent (modal);
        modal.setBounds (window.getLocalBounds());
        // The icon is set before show, and it is shown only if one was given.
        modal.body.icon = icon;
        modal.body.showIcon = icon.isValid();
        modal.show (options);

        // Eleven ticks finish the fade and stop the timer, as the fade tests show.
        for (int tick = 0; tick < 11; ++tick)
            modal.timerCallback();

        afterShowing();

        // The saved state undoes each row's origin shift, so the offsets don't add up from one row
        // to the next.
        const juce::Graphics::ScopedSaveState state (sheetGraphics);
        sheetGraphics.setOrigin (0, row * height);
        sheetGraphics.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        sheetGraphics.drawImage (panel, juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height));
        // The window, with its modal, is painted over the panel picture just drawn for this row.
        window.paintEntireComponent (sheetGraphics, false);
    };

    vrm::About about;
    about.setText (vrm::composeAboutText ("brakkel", "1.2.4", juce::AudioProcessor::wrapperType_VST3));

    vrm::Modal::Options aboutOptions;
    aboutOptions.background = &panel;
    aboutOptions.flags = vrm::Modal::dismissOnOutsideClick | vrm::Modal::contentFillsPanel;
    aboutOptions.width = 400;
    aboutOptions.height = 250;
    aboutOptions.content = &about;

    // Ten seconds of scrolling bring the credits into view.
    render (aboutOptions, 0, aboutArt,
            [&]
            {
                // The ticks go to the About panel's window, not to the modal, so the credits
                // scroll while the modal stays fully faded in.
                for (int tick = 0; tick < 300; ++tick)
                    about.window.timerCallback();
            });

    vrm::Modal::Options question;
    question.background = &panel;
    question.title = "Overwrite preset?";
    question.message = "A preset with this name already exists in your user presets folder. Saving replaces it.";
    question.flags = vrm::Modal::showOK | vrm::Modal::showCancel | vrm::Modal::showTitle | vrm::Modal::showMessage;
    question.width = 320;
    render (question, 1, {}, [] {});

    const auto file =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("modal-dialogs.png");
    // JUCE's FileOutputStream appends to an existing file, so the old picture is deleted first and
    // the PNG is written from the start.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    // Writing is checked only once the stream has opened.
    ASSERT_TRUE (stream.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (sheet, stream));
}
