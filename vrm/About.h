#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace vrm
{
/** The strip of About text that moves inside the About window. It lets clicks through to the window. */
class AboutScroller final : public juce::Component
{
public:
    AboutScroller();

    void paint (juce::Graphics&) override;

    juce::String text;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutScroller)
};

/** The clipping viewport of the About panel. It scrolls its text upwards endlessly, a little on every
    timer tick, for as long as it shows on screen (its timer stops whenever it or a parent is hidden or
    taken away). Holding the left button slows the text to a stop; holding a popup-menu click (right button
    or control-click) speeds it up; letting go returns it to the resting speed. */
class AboutWindow final : public juce::Component, public juce::Timer
{
public:
    AboutWindow();
    ~AboutWindow() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void resized() override;
    void timerCallback() override;

    /** Screen readers read the whole text at once, titled by its first line. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** Scrolling speeds in pixels per tick: at rest about 15 pixels a second; the speed-up and stop
        aimed for while a button is held; the change per tick, so the speed eases in and out. */
    static constexpr float restingSpeed = 0.5f;
    static constexpr float fastSpeed = 1.666f;
    static constexpr float speedStep = 0.05f;

    /** 33 ms: about 30 ticks a second. */
    static constexpr int tickIntervalMs = 33;

    AboutScroller scroller;
    float scrollY = 0.0f;
    float speed = restingSpeed;
    bool held = false;
    bool fast = false;

private:
    /** True while the panel is inside a window and it and every component up to the window is visible
        (and, for a window on the desktop, not minimised). */
    bool isOnScreen() const;

    /** Starts the timer when the window comes on screen and stops it when it leaves: it hears of every
        change of visibility of the window and its parents, and of every change of parents. */
    struct ShowingWatcher final : juce::ComponentMovementWatcher
    {
        explicit ShowingWatcher (AboutWindow& w);

        using juce::ComponentMovementWatcher::componentMovedOrResized;
        void componentMovedOrResized (bool, bool) override {}
        void componentPeerChanged() override {}
        void componentVisibilityChanged() override {}
        void componentVisibilityChanged (juce::Component&) override;

        AboutWindow& window;
    };

    ShowingWatcher showingWatcher{ *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};

/** The About panel hosted in the modal dialog: the product name, version and credits scrolling upwards.
    Give it its text with setText before it is first laid out. */
class About final : public juce::Component
{
public:
    About();

    void resized() override;

    void setText (const juce::String& text);

    AboutWindow window;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (About)
};

/** Lays out About text: white, in the toolkit's regular face at its default height, left-justified and
    word-wrapped at the given width. */
juce::TextLayout layoutAboutText (const juce::String& text, float width);

/** Resolves the "{{VST}}" marker of an About text for the plug-in wrapper in use: the VST trademark
    notice and a blank line in the VST3 wrapper, nothing in every other one. */
juce::String resolveAboutMarkers (const juce::String& text, juce::AudioProcessor::WrapperType wrapper);

/** The name of the source archive every install of brakkel carries: brakkel-<version>-source.tar.xz. */
juce::String sourceArchiveName();

/** The installed source archive: in share/brakkel/source under the user's data folder or the system's
    (XDG_DATA_HOME, XDG_DATA_DIRS), or no file where none is installed. */
juce::File findInstalledSource();

/** The sentence that says where the corresponding source is: the installed archive's path, or where every
    install puts it. */
juce::String sourceOffer();

/** The maker's credits: the copyright, the authorship, the licence (free software under the GNU AGPL, no
    warranty, where the source is) and the libraries the plug-in contains, each with its licence. It begins
    with a blank line and holds the "{{VST}}" marker. */
juce::String aboutCredits();

/** The whole About text of a product: "name vVERSION" followed by the credits, with the marker resolved
    for the wrapper. */
juce::String composeAboutText (const juce::String& productName, const juce::String& version,
                               juce::AudioProcessor::WrapperType wrapper);
} // namespace vrm
