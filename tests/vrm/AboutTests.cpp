/*
 * Tests the scrolling About panel and the text it shows. A fixture sizes an About panel to 297 ×
 * 250, fills it with composed credits and drives its window directly. tick() calls the timer
 * callback by hand, and press/release call mouseDown/mouseUp at the window's centre, so speed,
 * scrollY and the scroller's bounds can be checked after a known number of ticks. The other tests
 * check composeAboutText and aboutCredits: the heading line, the marker that only the VST3 wrapper
 * keeps, the licence and library lines, and the source archive path found through the XDG data
 * directories, which the last test sets and then restores.
 */
#include "WidgetTestSupport.h"
#include <vrm/About.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace
{
// The centre is used as both the position and the mouse-down position, so the event carries no
// drag distance.
juce::MouseEvent mouseEventAt (juce::Component& c, juce::ModifierKeys modifiers)
{
    const auto position = c.getLocalBounds().getCentre().toFloat();
    return makeMouseEvent (c, position, modifiers, position);
}

/** An About panel of the size the editor's dialog gives it, holding some lines of credits. */
struct AboutFixture : public ::testing::Test
{
    // The first test relies on this size: the window fills the panel, and the scroller is 277 wide
    // and starts at y 250, just below the bottom edge.
    AboutFixture()
    {
        about.setText (vrm::composeAboutText ("brakkel", "1.2.4", juce::AudioProcessor::wrapperType_Standalone));
        about.setSize (297, 250);
    }

    // Calling the timer callback directly moves the animation on frame by frame, with no message
    // loop and no waiting.
    void tick (int times)
    {
        for (int i = 0; i < times; ++i)
            window.timerCallback();
    }

    void press (juce::ModifierKeys modifiers) { window.mouseDown (mouseEventAt (window, modifiers)); }
    void release (juce::ModifierKeys modifiers) { window.mouseUp (mouseEventAt (window, modifiers)); }

    vrm::About about;
    // A reference to the panel's own window member, so the tests can read its fields.
    vrm::AboutWindow& window = about.window;
};

const juce::ModifierKeys leftButton{ juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys rightButton{ juce::ModifierKeys::rightButtonModifier };
// A left click with control held. The test below counts it as a popup-menu click only on the Mac.
const juce::ModifierKeys controlClick{ juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier };
} // namespace

TEST_F (AboutFixture, TextStartsBelowTheWindowAndScrollsUpAtHalfAPixelPerTick)
{
    EXPECT_EQ (window.getBounds(), about.getLocalBounds());
    // It starts at y 250, the panel's height, so the text begins just out of sight below.
    EXPECT_EQ (window.scroller.getY(), 250);
    EXPECT_EQ (window.scroller.getWidth(), 277);
    EXPECT_GT (window.scroller.getHeight(), 100);

    tick (10);
    // Ten ticks at 0.5 px each take scrollY from 250 to 245, and the scroller's integer y follows.
    EXPECT_NEAR (window.scrollY, 245.0f, 1.0e-4f);
    EXPECT_EQ (window.scroller.getY(), 245);
    EXPECT_EQ (window.speed, 0.5f);
}

TEST_F (AboutFixture, HoldingLeftStopsTheTextWithinTenTicksAndReleasingResumes)
{
    tick (5);
    press (leftButton);
    tick (10);
    // The speed eases down rather than dropping at once, but ten ticks after the press it has
    // reached 0.
    EXPECT_EQ (window.speed, 0.0f);

    const auto stoppedAt = window.scrollY;
    tick (50);
    // Once stopped, fifty more ticks leave scrollY where it was.
    EXPECT_EQ (window.scrollY, stoppedAt);

    release (leftButton);
    tick (10);
    EXPECT_EQ (window.speed, 0.5f);
    // Within ten ticks of the release the speed is back to 0.5, and the text has moved up past
    // where it stopped.
    EXPECT_LT (window.scrollY, stoppedAt);
}

TEST_F (AboutFixture, HoldingAPopupMenuClickSpeedsTheTextUp)
{
    // A popup-menu click is the right button, or on the Mac also a control-click.
#if JUCE_MAC
    const auto popupMenuClicks = { rightButton, controlClick };
#else
    // A braced list with auto becomes a std::initializer_list of modifier sets, so both branches
    // feed the same loop.
    const auto popupMenuClicks = { rightButton };
#endif

    for (const auto& modifiers : popupMenuClicks)
    {
        // The speed is reset on each round, so the second modifier also starts from rest.
        window.speed = 0.5f;
        press (modifiers);
        EXPECT_TRUE (window.fast);
        tick (100);
        // After 100 held ticks the speed has eased up to about 1.67 px per tick.
        EXPECT_NEAR (window.speed, 1.67f, 0.01f);

        // Letting go eases back to the resting speed and stays there.
        release (modifiers);
        tick (100);
        EXPECT_EQ (window.speed, 0.5f);
    }
}

TEST_F (AboutFixture, TextReentersFromBelowAfterLeavingTheTop)
{
    // The text must cross the window's height plus its own before it leaves the top. Ten times
    // that many ticks is a cap that ends the loop if it never leaves.
    const auto travel = window.getHeight() + window.scroller.getHeight();
    auto ticks = 0;

    while (window.scroller.getBottom() > 0 && ticks < 10 * travel)
    {
        tick (1);
        ++ticks;
    }

    EXPECT_LE (window.scroller.getBottom(), 0);
    // When its bottom first reaches 0, the scroller stands at exactly minus its own height.
    EXPECT_EQ (window.scroller.getY(), -window.scroller.getHeight());

    // Just past the top it comes round to the bottom edge again.
    tick (2);
    // Two ticks later scrollY has wrapped to the window's height, less up to 1.5 px of travel.
    EXPECT_GT (window.scrollY, (float) window.getHeight() - 1.5f);
    EXPECT_LE (window.scrollY, (float) window.getHeight());
}

TEST_F (AboutFixture, ScrollerLetsClicksThroughAndDrawsWhiteText)
{
    bool clicks = true, childClicks = true;
    window.scroller.getInterceptsMouseClicks (clicks, childClicks);
    // The scroller takes neither its own clicks nor its children's, so presses reach the window
    // under it.
    EXPECT_FALSE (clicks || childClicks);

    juce::Image image (juce::Image::ARGB, window.scroller.getWidth(), window.scroller.getHeight(), true);
    {
        juce::Graphics g (image);
        // It is painted into a cleared ARGB image, so only drawn text has any alpha.
        window.scroller.paintEntireComponent (g, false);
    }

    // Every pixel the text touches is white, more or less covered.
    auto inked = 0, coloured = 0;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            // Pixels over half alpha count as ink. Any channel below 0xf0 marks an inked pixel as
            // coloured.
            if (pixel.getAlpha() > 0x80)
            {
                ++inked;

                if (pixel.getRed() < 0xf0 || pixel.getGreen() < 0xf0 || pixel.getBlue() < 0xf0)
                    ++coloured;
            }
        }
    }

    EXPECT_GT (inked, 1000);
    EXPECT_EQ (coloured, 0);
}

TEST (AboutText, TheVstNoticeAppearsInTheVst3WrapperOnly)
{
    const juce::String notice =
        "VST is a trademark of Steinberg Media Technologies GmbH, registered in Europe and other countries.";

    struct Case
    {
        juce::AudioProcessor::WrapperType wrapper;
        bool showsNotice;
    };

    const Case cases[] = { { juce::AudioProcessor::wrapperType_VST3, true },
                           { juce::AudioProcessor::wrapperType_AudioUnit, false },
                           { juce::AudioProcessor::wrapperType_LV2, false },
                           { juce::AudioProcessor::wrapperType_Standalone, false },
                           { juce::AudioProcessor::wrapperType_Undefined, false } };

    // The credits open with a blank line, and the first marker comes straight after a blank line.
    // Removing the marker then leaves no run of three newlines.
    EXPECT_TRUE (vrm::aboutCredits().startsWith ("\n\n"));
    EXPECT_EQ (vrm::aboutCredits().indexOf ("{{VST}}"), vrm::aboutCredits().indexOf ("\n\n{{VST}}") + 2);

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.wrapper);
        const auto text = vrm::composeAboutText ("brakkel", "1.2.4", c.wrapper);

        EXPECT_TRUE (text.startsWith ("brakkel v1.2.4\n\n"));
        // No marker braces are left in the text for any wrapper.
        EXPECT_FALSE (text.contains ("{{") || text.contains ("}}") || text.contains ("VST}"));
        // The notice counts only when the blank line follows it.
        EXPECT_EQ (text.contains (notice + "\n\n"), c.showsNotice);

        // Without the notice nothing is left where it would be: no extra blank lines.
        EXPECT_FALSE (text.contains ("\n\n\n"));
    }

    // Every marker is removed, not just the first, when the wrapper shows no notice.
    EXPECT_EQ (vrm::resolveAboutMarkers ("{{VST}}a{{VST}}", juce::AudioProcessor::wrapperType_AudioUnit), "a");
}

TEST (AboutText, SaysBrakkelIsFreeSoftwareWithoutWarrantyWhereItsSourceIsAndWhatItIsMadeWith)
{
    const auto credits = vrm::aboutCredits();

    EXPECT_TRUE (credits.contains ("Copyright (c) 2026 vorralune.\n"));
    EXPECT_FALSE (credits.containsIgnoreCase ("all rights reserved"));

    // What the AGPL asks an interactive program to show: the copyright, the licence and how to read it,
    // that there is no warranty, and where the source is.
    for (const auto* notice :
         { "free software", "GNU Affero General Public License", "either version 3 of the License", "any later version",
           "WITHOUT ANY WARRANTY", "https://www.gnu.org/licenses/agpl-3.0.html", "corresponding source code" })
        EXPECT_TRUE (credits.contains (notice)) << notice;

    EXPECT_TRUE (credits.contains (vrm::sourceArchiveName()));
    EXPECT_FALSE (credits.contains ("example")) << "an address that can never resolve is no offer";

    // Every library in the binaries, each with its licence, in one line of its own.
    struct Library
    {
        const char* name;
        const char* licence;
    };

    const Library libraries[] = { { "JUCE", "GNU AGPL v3" },
                                  { "VST3 SDK", "GNU GPL v3" },
                                  { "LV2", "ISC licence" },
                                  { "CLAP", "MIT licence" },
                                  { "clap-juce-extensions", "MIT licence" },
                                  { "HarfBuzz", "MIT licence" },
                                  { "SheenBidi", "Apache License 2.0" },
                                  { "Manrope", "SIL Open Font License 1.1" } };

    // Splitting into lines makes each library and its licence have to appear on the same line.
    const auto lines = juce::StringArray::fromLines (credits);

    for (const auto& library : libraries)
    {
        SCOPED_TRACE (library.name);
        auto found = false;

        for (const auto& line : lines)
            found = found || (line.contains (library.name) && line.contains (library.licence));

        EXPECT_TRUE (found);
    }
}

TEST (AboutText, NamesTheInstalledSourceArchiveByItsPath)
{
    // Every install carries the source as an archive in share/brakkel/source; the About text names the one it
    // finds, the user's own install first, then the system's.
    const auto saved = [] (const char* name)
    {
        const auto* value = std::getenv (name);
        return value != nullptr ? std::optional<std::string> (value) : std::nullopt;
    };
    // The values are saved so they can be put back at the end. A variable that was unset is
    // restored by unsetting it.
    const auto home = saved ("XDG_DATA_HOME"), dirs = saved ("XDG_DATA_DIRS");

    // A temporary path used as a root. Nothing exists under it until the archives are created
    // below.
    const auto root = juce::File::createTempFile ("brakkel-share");
    const auto user = root.getChildFile ("user"), system = root.getChildFile ("system");
    setenv ("XDG_DATA_HOME", user.getFullPathName().toRawUTF8(), 1);
    // A relative entry comes first in the data directories list, so the search has to pass over it
    // to reach the system directory.
    setenv ("XDG_DATA_DIRS", ("relative:" + system.getFullPathName()).toRawUTF8(), 1);

    // With no archive anywhere, findInstalledSource returns a default File, and the credits still
    // name the path that installs use.
    EXPECT_EQ (vrm::findInstalledSource(), juce::File());
    EXPECT_TRUE (vrm::aboutCredits().contains ("share/brakkel/source")) << "where installs put it";

    const auto systemArchive = system.getChildFile ("brakkel/source").getChildFile (vrm::sourceArchiveName());
    // create() makes the empty file together with its parent folders.
    ASSERT_TRUE (systemArchive.create().wasOk());
    EXPECT_EQ (vrm::findInstalledSource(), systemArchive);
    EXPECT_TRUE (vrm::aboutCredits().contains (systemArchive.getFullPathName()));

    const auto userArchive = user.getChildFile ("brakkel/source").getChildFile (vrm::sourceArchiveName());
    ASSERT_TRUE (userArchive.create().wasOk());
    // With both archives present, the user's one is returned ahead of the system's.
    EXPECT_EQ (vrm::findInstalledSource(), userArchive);

    root.deleteRecursively();

    // Each variable goes back to what it was before the test, including being unset.
    for (const auto& [name, value] : { std::pair{ "XDG_DATA_HOME", home }, std::pair{ "XDG_DATA_DIRS", dirs } })
    {
        if (value)
            setenv (name, value->c_str(), 1);
        else
            unsetenv (name);
    }
}
