#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vrm::UIKit
{
/** Where the keyboard focus rests in a window while no control has it: the window's own panel (a plug-in's
    editor, the Standalone's whole window). The framework gives the focus to the window's first component
    that wants it whenever the window gets the focus from the system (a window opening, a host focusing
    its plug-in window, a dialog or menu closing): that is the home, so a keyboard user's first Tab starts
    the walk at the first control and Shift+Tab at the last. The home shows no focus ring.

    The home groups its controls: the walk goes round them without stopping at the home itself, so no
    stop is ever invisible. A click on an empty spot of the home leaves the focus where it was.

    A host may also pass keys on to its plug-in's window without giving the window the focus (a GTK
    host forwards the keys its own widget receives): they arrive at the window with no component focused,
    and a Tab among them starts the walk just the same.
*/
class FocusHome final : private juce::KeyListener, private juce::ComponentListener
{
public:
    explicit FocusHome (juce::Component& home);
    ~FocusHome() override;

    /** For a panel that becomes part of a larger one (the Standalone puts the editor under its transport):
        it stops being a home, and its controls join the larger home's walk in their own order. */
    static void joinOuterWalk (juce::Component& formerHome);

    /** The controls Tab walks through, in order. */
    static std::vector<juce::Component*> stops (juce::Component& home);

private:
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void listenAtWindow();

    juce::Component& home;

    /** The window's outermost component, when it is not the home: keys arrive there while nothing in the
        window has the focus. */
    juce::Component::SafePointer<juce::Component> window;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FocusHome)
};
} // namespace vrm::UIKit
