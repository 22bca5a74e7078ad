#include "FocusHome.h"

namespace vrm::UIKit
{
FocusHome::FocusHome (juce::Component& homeToUse)
    : home (homeToUse)
{
    home.setWantsKeyboardFocus (true);
    home.setMouseClickGrabsKeyboardFocus (false);
    home.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    home.addKeyListener (this);
    home.addComponentListener (this);
    listenAtWindow();
}

FocusHome::~FocusHome()
{
    if (window != nullptr)
        window->removeKeyListener (this);

    home.removeComponentListener (this);
    home.removeKeyListener (this);
}

void FocusHome::componentParentHierarchyChanged (juce::Component&)
{
    listenAtWindow();
}

void FocusHome::listenAtWindow()
{
    if (window != nullptr)
        window->removeKeyListener (this);

    auto* top = home.getTopLevelComponent();
    window = top != &home ? top : nullptr;

    if (window != nullptr)
        window->addKeyListener (this);
}

void FocusHome::joinOuterWalk (juce::Component& formerHome)
{
    formerHome.setWantsKeyboardFocus (false);
    formerHome.setFocusContainerType (juce::Component::FocusContainerType::none);
}

std::vector<juce::Component*> FocusHome::stops (juce::Component& home)
{
    return juce::KeyboardFocusTraverser().getAllComponents (&home);
}

bool FocusHome::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // A control's unused keys pass up through the home and the window too, and go on to the framework,
    // which moves the focus from that control: only a Tab that finds no control focused is the home's.
    if (! key.isKeyCode (juce::KeyPress::tabKey) || ! home.isKeyboardFocusContainer())
        return false; // not a Tab, or no home any more: it joined a larger one

    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    auto* top = home.getTopLevelComponent();

    if (focused != nullptr && focused != &home && focused != top && top->isParentOf (focused))
        return false;

    const auto walk = stops (home);

    if (walk.empty())
        return false;

    auto* target = key.getModifiers().isShiftDown() ? walk.back() : walk.front();
    target->grabKeyboardFocus();
    return true;
}
} // namespace vrm::UIKit
