/*
 * Builds and shows a scrolling About panel. composeAboutText joins the product name, the version
 * and the credits, then resolveAboutMarkers replaces the marker with a trademark notice or with
 * nothing, depending on the plug-in wrapper. About::setText hands the result to the window and
 * titles it from the first line. AboutWindow moves its AboutScroller child upward on a timer, and
 * ShowingWatcher runs that timer only while the panel is on screen. Holding the mouse down eases
 * the scroll to a stop, or speeds it up for a popup-menu click. The credits name the installed
 * source archive when findInstalledSource finds one.
 */
#include "About.h"

#include "uikit/Style.h"

#include <cstdlib>

namespace vrm
{
namespace
{
    // The text strip is 20 pixels narrower than the window, keeping it clear of the panel's right edge,
    // and 20 pixels taller than its text so descenders of the last line are never cut.
    constexpr int textInset = 20;
    constexpr int textTail = 20;

    // Placed in the credits by aboutCredits and replaced in every composed text by
    // resolveAboutMarkers.
    const juce::String vstMarker{ "{{VST}}" };
} // namespace

// Both paint and resized lay the text out through this function, so the height the scroller is
// given matches what it draws.
juce::TextLayout layoutAboutText (const juce::String& text, float width)
{
    juce::AttributedString attributed;
    attributed.append (text, UIKit::Fonts::regular, juce::Colours::white);
    attributed.setJustification (juce::Justification::left);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.setLineSpacing (0.0f);

    juce::TextLayout layout;
    // A window not yet laid out can have zero or negative width; the layout gets at least 1.
    layout.createLayout (attributed, std::max (1.0f, width));
    return layout;
}

//==============================================================================
AboutScroller::AboutScroller()
{
    // Clicks pass through to AboutWindow, whose mouseDown and mouseUp drive the scroll speed.
    setInterceptsMouseClicks (false, false);
}

void AboutScroller::paint (juce::Graphics& g)
{
    // The text is laid out again on every paint at the scroller's current width.
    layoutAboutText (text, (float) getWidth())
        .draw (g, juce::Rectangle<int> (0, 0, getWidth(), getHeight() + textTail).toFloat());
}

//==============================================================================
AboutWindow::AboutWindow()
{
    addAndMakeVisible (scroller);

    // The panel takes the keyboard while it shows, so Escape closes it.
    setWantsKeyboardFocus (true);
    // A click does not take the keyboard focus.
    setMouseClickGrabsKeyboardFocus (false);
}

// Screen readers get the whole scroller text as read-only static text; setValueAsString ignores
// any write.
std::unique_ptr<juce::AccessibilityHandler> AboutWindow::createAccessibilityHandler()
{
    struct Text final : juce::AccessibilityTextValueInterface
    {
        explicit Text (AboutWindow& w)
            : window (w)
        {
        }

        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override { return window.scroller.text; }
        void setValueAsString (const juce::String&) override {}

        AboutWindow& window;
    };

    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::staticText, juce::AccessibilityActions(),
        juce::AccessibilityHandler::Interfaces{ std::make_unique<Text> (*this) });
}

AboutWindow::~AboutWindow()
{
    // Stops the ticks before the window's members are destroyed.
    stopTimer();
}

void AboutWindow::mouseDown (const juce::MouseEvent& e)
{
    held = true;
    // A popup-menu click (as JUCE's modifiers report it) makes holding speed the text up; any
    // other click slows it to a stop.
    fast = e.mods.isPopupMenu();
}

void AboutWindow::mouseUp (const juce::MouseEvent&)
{
    held = false;
}

AboutWindow::ShowingWatcher::ShowingWatcher (AboutWindow& w)
    : juce::ComponentMovementWatcher (&w)
    , window (w)
{
}

// The timer is started only if it is not already running, so repeated notices while on screen
// leave it alone.
void AboutWindow::ShowingWatcher::componentVisibilityChanged (juce::Component&)
{
    const auto onScreen = window.isOnScreen();

    if (onScreen && ! window.isTimerRunning())
        window.startTimer (tickIntervalMs);
    else if (! onScreen)
        window.stopTimer();
}

bool AboutWindow::isOnScreen() const
{
    // The panel must be hosted somewhere: the About component on its own is not a window.
    const auto* panel = getParentComponent();

    // Unless the window has a parent and a grandparent, it is not on screen.
    if (panel == nullptr || panel->getParentComponent() == nullptr)
        return false;

    const juce::Component* c = this;

    // Walks up to the topmost parent; any hidden component on the way hides the text.
    for (; c->getParentComponent() != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    // On the desktop the framework knows best, minimised windows included; a window that is not (yet) on
    // the desktop counts by its own visibility.
    return c->getPeer() != nullptr ? isShowing() : c->isVisible();
}

void AboutWindow::resized()
{
    const auto textWidth = getWidth() - textInset;
    const auto layout = layoutAboutText (scroller.text, (float) textWidth);

    // The text starts just below the visible area and scrolls in.
    scrollY = (float) getHeight();
    // The scroller's height covers the laid-out text plus the tail, and the scroll wraps at that
    // height.
    scroller.setBounds (0, (int) scrollY, textWidth, (int) layout.getHeight() + textTail);
}

// Each tick moves the text up by the current speed in pixels. The speed starts eased one step per
// tick: holding with fast climbs to fastSpeed, holding otherwise falls to 0, and letting go
// returns to restingSpeed from either side.
void AboutWindow::timerCallback()
{
    // The speed eases towards its target by one step per tick and settles on it exactly.
    if (held && fast)
        speed = std::min (speed + speedStep, fastSpeed);
    else if (held)
        speed = std::max (speed - speedStep, 0.0f);
    else if (speed < restingSpeed)
        speed = std::min (speed + speedStep, restingSpeed);
    else if (speed > restingSpeed)
        speed = std::max (speed - speedStep, restingSpeed);

    scrollY -= speed;

    // Once the last line has left the top, the text comes round again from the bottom.
    if (scrollY < (float) -scroller.getHeight())
        scrollY = (float) getHeight();

    // scrollY stays a float, so fractional speeds add up across ticks even though the bounds are
    // truncated to whole pixels.
    scroller.setBounds (0, (int) scrollY, scroller.getWidth(), scroller.getHeight());
    repaint();
}

//==============================================================================
About::About()
{
    addAndMakeVisible (window);
}

void About::resized()
{
    window.setBounds (getLocalBounds());
}

void About::setText (const juce::String& text)
{
    window.scroller.text = text;
    // The title is the text's first line, which composeAboutText makes the product name and
    // version.
    window.setTitle (juce::StringArray::fromLines (text)[0]);
    setTitle ("About");
}

//==============================================================================
juce::String resolveAboutMarkers (const juce::String& text, juce::AudioProcessor::WrapperType wrapper)
{
    // Only the VST3 wrapper gets the notice; every other wrapper has the marker replaced with an
    // empty string.
    const auto notice = wrapper == juce::AudioProcessor::wrapperType_VST3
                            ? juce::String ("VST is a trademark of Steinberg Media Technologies GmbH, registered in "
                                            "Europe and other countries.\n\n")
                            : juce::String();

    return text.replace (vstMarker, notice);
}

juce::String sourceArchiveName()
{
    // The archive name depends on the build's version macro, so only the archive of the running
    // build is found.
    return juce::String ("brakkel-") + BRAKKEL_VERSION_STRING + "-source.tar.xz";
}

// Searches the user's data root first, then each system root in order, and returns the first
// archive that exists. If none is found it returns a default File, which sourceOffer compares
// against.
juce::File findInstalledSource()
{
    // Where installs put it: share/brakkel/source under the user's data folder (scripts/install), then under
    // the system's (/usr/local/share for --system, /usr/share for the package), as freedesktop has them.
    const auto environment = [] (const char* name, const char* fallback)
    {
        const auto* value = std::getenv (name);
        // An unset or empty variable counts as absent, so its fallback is used.
        return juce::String (value != nullptr && *value != 0 ? value : fallback);
    };

    juce::StringArray roots;
    roots.add (environment (
        "XDG_DATA_HOME",
        (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName() + "/.local/share")
            .toRawUTF8()));
    // XDG_DATA_DIRS is split at each colon into separate roots, searched in the order given.
    roots.addTokens (environment ("XDG_DATA_DIRS", "/usr/local/share:/usr/share"), ":", "");

    for (const auto& root : roots)
    {
        // A relative root is skipped.
        if (! juce::File::isAbsolutePath (root))
            continue;

        if (const auto archive = juce::File (root).getChildFile ("brakkel/source").getChildFile (sourceArchiveName());
            archive.existsAsFile())
            return archive;
    }

    return {};
}

juce::String sourceOffer()
{
    // When the archive is found, the text names its full path; otherwise it describes where
    // installs put it.
    if (const auto archive = findInstalledSource(); archive != juce::File())
        return "Its corresponding source code, with the licence's text, is installed with it: " +
               archive.getFullPathName() + ".";

    return "Its corresponding source code, with the licence's text, goes with every install of it, as " +
           sourceArchiveName() +
           " in share/brakkel/source (under ~/.local for your own install, /usr/local for one for everyone, /usr "
           "for the Debian package).";
}

juce::String aboutCredits()
{
    // Starts with a blank line so the credits follow the name-and-version line. The marker sits
    // just before the list of libraries.
    return "\n\n"
           "Copyright (c) 2026 vorralune.\n\n"
           "Designed, drawn and programmed by vorralune.\n\n"
           "brakkel is free software: you can redistribute it and/or modify it under the terms of the GNU Affero "
           "General Public License as published by the Free Software Foundation, either version 3 of the License, "
           "or (at your option) any later version.\n\n"
           "brakkel is distributed in the hope that it will be useful, but WITHOUT ANY WARRANTY; without even the "
           "implied warranty of MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE. See the GNU Affero General "
           "Public License for more details.\n\n" +
           sourceOffer() +
           " The licence is also at https://www.gnu.org/licenses/agpl-3.0.html.\n\n"
           "{{VST}}"
           "brakkel is made with:\n"
           "JUCE by Raw Material Software Limited, under the GNU AGPL v3;\n"
           "the VST3 SDK by Steinberg Media Technologies GmbH, under the GNU GPL v3 (in the VST3 plug-in);\n"
           "the LV2 headers by Steve Harris, David Robillard and others, under the ISC licence (in the LV2 "
           "plug-in);\n"
           "the CLAP headers and clap-helpers by Alexandre Bique, and clap-juce-extensions by Paul Walker and "
           "others, under the MIT licence (in the CLAP plug-in);\n"
           "HarfBuzz, the text shaper inside JUCE, by Behdad Esfahbod and others, under the MIT licence;\n"
           "SheenBidi, the bidirectional text algorithm inside JUCE, by Muhammad Tayyab Akram, under the Apache "
           "License 2.0;\n"
           "the Manrope typeface by Mikhail Sharanda, under the SIL Open Font License 1.1.\n\n"
           "Dialog backgrounds are softened with Stack Blur, after the algorithm by Mario Klingemann.\n\n"
           "Thank you for making music with us.";
}

juce::String composeAboutText (const juce::String& productName, const juce::String& version,
                               juce::AudioProcessor::WrapperType wrapper)
{
    // The version is prefixed with " v" and the marker is resolved after the credits are appended,
    // so the marker inside them is always replaced.
    return resolveAboutMarkers (productName + " v" + version + aboutCredits(), wrapper);
}
} // namespace vrm
