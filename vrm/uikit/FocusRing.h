#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vrm::UIKit
{
/** The ring round the control that has keyboard focus, in the panel's orange with a soft glow: a circle
    round round controls (knobs, round buttons), a pill or a rounded frame round the others. It follows
    the focus among the components inside its parent and shows nothing while the focus is elsewhere.
    Its line grows and shrinks with the window's scale.

    It shows while the keyboard is in use, as browsers show theirs: a click gives a control the focus
    without a ring (a mouse user sees the panel as it always was), and the first key pressed after it
    brings the ring back round whatever has the focus.

    Controls tell it their shape with setShape(); without one, the ring is a rounded frame just outside
    the control's bounds.
*/
class FocusRing final : public juce::Component, private juce::FocusChangeListener, private juce::ComponentListener
{
public:
    FocusRing();
    ~FocusRing() override;

    /** How the ring sits on a control: `inset` moves it inwards by that fraction of the control's width
        (negative moves it out); `round` gives it fully rounded ends (a circle on a square control). */
    static void setShape (juce::Component& control, float inset, bool round);

    /** The window's scale, for the ring's thickness. */
    void setScale (float newScale);

    /** Puts the ring round `control`, or hides it for null or for a control outside the parent. */
    void follow (juce::Component* control);

    juce::Component* getFollowed() const { return followed.getComponent(); }

    /** False from a mouse button's press until the next key. */
    bool isShownForKeys() const { return shownForKeys; }

    /** Follows whatever has the keyboard focus now; the framework tells the ring of every change a moment
        after it happens. */
    void followKeyboardFocus() { globalFocusChanged (juce::Component::getCurrentlyFocusedComponent()); }

    void paint (juce::Graphics& g) override;

    /** The panel's orange, as its section titles are printed. */
    static const juce::Colour colour;

private:
    void globalFocusChanged (juce::Component* focused) override;
    void componentMovedOrResized (juce::Component&, bool, bool) override;
    void componentVisibilityChanged (juce::Component&) override;
    void place();
    void setShownForKeys (bool shown);
    float thickness() const;

    juce::Component::SafePointer<juce::Component> followed;

    /** Hears every press of a mouse button in the application's windows, and every key at whatever has
        the focus (inside the parent or not), which hears its keys before anything else does. */
    class InputWatcher final : private juce::KeyListener, private juce::MouseListener
    {
    public:
        explicit InputWatcher (FocusRing& ringToTell);
        ~InputWatcher() override;

        void listenAt (juce::Component* focused);

    private:
        bool keyPressed (const juce::KeyPress&, juce::Component*) override;
        void mouseDown (const juce::MouseEvent&) override;

        FocusRing& ring;
        juce::Component::SafePointer<juce::Component> keySource;
    };

    bool shownForKeys = true;
    InputWatcher inputWatcher{ *this };
    juce::Rectangle<float> ring;
    float cornerSize = 0.0f;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FocusRing)
};
} // namespace vrm::UIKit
