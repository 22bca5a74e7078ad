#pragma once

#include "vrm/uikit/LeftClickOnly.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vrm
{
/** A dialog button drawn as a small vector icon followed by a bold label, in one colour that changes to
    a hover colour while the mouse is over it. Only the left mouse button acts. When disabled the icon
    and label are drawn faint and the button does not react. */
class ButtonWithLabel : public LeftClickOnly<juce::Button>
{
public:
    ButtonWithLabel();

    /** Takes two copies of the icon, turning its white parts into colour in one and hoverColour in the
        other, stores the label and resizes the button (keeping its position) to fit icon and label. */
    void setIcon (const juce::Drawable& icon, const juce::String& label, juce::Colour colour, juce::Colour hoverColour);

    void enablementChanged() override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    std::unique_ptr<juce::Drawable> icon, hoverIcon;
    juce::String label;
    juce::Colour colour, hoverColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonWithLabel)
};

/** The dialog's confirming button. */
class OKButton final : public ButtonWithLabel
{
};

/** The dialog's cancelling button. */
class CancelButton final : public ButtonWithLabel
{
};

namespace DialogIcons
{
    /** A white tick on a 30 × 30 view box, 20 × 20 pixels. */
    std::unique_ptr<juce::Drawable> createTick();

    /** A white cross on a 30 × 30 view box, 20 × 20 pixels. */
    std::unique_ptr<juce::Drawable> createCross();
} // namespace DialogIcons
} // namespace vrm
