/*
 * A focus ring component that lives in a parent and follows the component that has the keyboard
 * focus. Each desktop focus change goes first to InputWatcher, which moves its key listener to the
 * newly focused component, and then to follow(), which moves the ring's component listener there.
 * place() computes the bounds from the followed control's shape properties and the scale. It hides
 * the ring when there is no valid followed control or when a mouse press came after the last key.
 * The watcher flips shownForKeys and so triggers place().
 */
#include "FocusRing.h"

namespace vrm::UIKit
{
namespace
{
    // These are stored as properties on each control, so a control carries its own shape and needs
    // no link to the ring.
    const juce::Identifier insetProperty ("vrmFocusRingInset"), roundProperty ("vrmFocusRingRound");

    /** At the full window size the line is 1.5 pixels, its glow twice as wide; never under a pixel. */
    constexpr float fullSizeThickness = 1.5f, glowWidth = 2.0f;

    /** Without a shape of its own, a control's ring sits this far outside it (at full size), with
        corners of this radius. */
    constexpr float defaultOutset = 3.0f, defaultCorner = 4.0f;
} // namespace

const juce::Colour FocusRing::colour{ 0xffff8a26 };

FocusRing::FocusRing()
{
    setInterceptsMouseClicks (false, false);
    setAccessible (false);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

FocusRing::~FocusRing()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    // This removes the component listener from the followed control before the ring is destroyed.
    follow (nullptr);
}

void FocusRing::setShape (juce::Component& control, float inset, bool round)
{
    control.getProperties().set (insetProperty, inset);
    control.getProperties().set (roundProperty, round);
}

void FocusRing::setScale (float newScale)
{
    scale = newScale;
    place();
}

float FocusRing::thickness() const
{
    return juce::jmax (1.0f, fullSizeThickness * scale);
}

void FocusRing::follow (juce::Component* control)
{
    if (followed != nullptr)
        followed->removeComponentListener (this);

    auto* parent = getParentComponent();
    // Controls outside the parent, and the ring itself, are refused, because the ring's bounds are
    // only meaningful in the parent's coordinates.
    followed = (control != nullptr && parent != nullptr && parent->isParentOf (control) && control != this) ? control
                                                                                                            : nullptr;

    if (followed != nullptr)
        followed->addComponentListener (this);

    place();
}

void FocusRing::place()
{
    auto* parent = getParentComponent();

    if (followed == nullptr || parent == nullptr || ! followed->isVisible() || ! shownForKeys)
    {
        setVisible (false);
        return;
    }

    const auto bounds = parent->getLocalArea (followed, followed->getLocalBounds()).toFloat();
    const auto& shape = followed->getProperties();

    if (shape.contains (insetProperty))
    {
        // The inset is a fraction of the width: a 40-wide knob with an inset of 0.1 gets a ring 4
        // pixels inside each edge. The round flag then makes the corner half the smaller side,
        // which is a circle on a square.
        const auto inset = (float) shape[insetProperty] * bounds.getWidth();
        ring = bounds.reduced (inset);
        cornerSize =
            (bool) shape[roundProperty] ? juce::jmin (ring.getWidth(), ring.getHeight()) / 2.0f : defaultCorner * scale;
    }
    else
    {
        ring = bounds.expanded (defaultOutset * scale);
        cornerSize = defaultCorner * scale;
    }

    // The bounds reach past the ring by the glow's width so the wide stroke is not clipped; at
    // scale 1 that margin is 1.5 × 2 = 3 pixels.
    const auto margin = thickness() * glowWidth;
    setBounds (ring.expanded (margin).getSmallestIntegerContainer());
    // ring was computed in parent coordinates, but paint() draws in the ring's own.
    ring = ring.translated ((float) -getX(), (float) -getY());
    setVisible (true);
    // Passing false keeps the ring above its siblings without it taking the focus away from the
    // control.
    toFront (false);
    repaint();
}

void FocusRing::paint (juce::Graphics& g)
{
    const auto t = thickness();
    g.setColour (colour.withAlpha (0.2f));
    // The faint wide glow is drawn first so the solid line lies on top of it.
    g.drawRoundedRectangle (ring, cornerSize, t * glowWidth);
    g.setColour (colour);
    g.drawRoundedRectangle (ring, cornerSize, t);
}

void FocusRing::globalFocusChanged (juce::Component* focused)
{
    // Keys are heard at the focused component itself, even outside the parent, so any key restores
    // the ring.
    inputWatcher.listenAt (focused);
    follow (focused);
}

void FocusRing::setShownForKeys (bool shown)
{
    if (shownForKeys != shown)
    {
        shownForKeys = shown;
        place();
    }
}

FocusRing::InputWatcher::InputWatcher (FocusRing& ringToTell)
    : ring (ringToTell)
{
    juce::Desktop::getInstance().addGlobalMouseListener (this);
}

FocusRing::InputWatcher::~InputWatcher()
{
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    listenAt (nullptr);
}

void FocusRing::InputWatcher::listenAt (juce::Component* focused)
{
    if (keySource != nullptr)
        keySource->removeKeyListener (this);

    keySource = focused;

    if (keySource != nullptr)
        keySource->addKeyListener (this);
}

bool FocusRing::InputWatcher::keyPressed (const juce::KeyPress&, juce::Component*)
{
    // Only shows the ring: the key goes on to the control (or to Tab, which moves the focus and the ring).
    ring.setShownForKeys (true);
    // Returning false leaves the key unconsumed, so the control still receives it.
    return false;
}

void FocusRing::InputWatcher::mouseDown (const juce::MouseEvent&)
{
    ring.setShownForKeys (false);
}

void FocusRing::componentMovedOrResized (juce::Component&, bool, bool)
{
    place();
}

void FocusRing::componentVisibilityChanged (juce::Component&)
{
    place();
}
} // namespace vrm::UIKit
