/*
 * Declares a LookAndFeel_V4 subclass whose overrides the framework calls while painting. They
 * replace how buttons, tick boxes, text editor outlines, bubbles, popup menu items, combo boxes,
 * tooltips and the corner resizer are drawn, and they supply the font and side for slider popups.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vrm
{
/** The toolkit's look and feel: a dark body with light-grey translucent popups, the embedded face as
    the default sans-serif typeface, and flat, square-cornered stock widgets. The editor installs it as
    the framework default; editor-specific looks derive from it. */
class VRMLaF : public juce::LookAndFeel_V4
{
public:
    VRMLaF();
    ~VRMLaF() override;

    juce::Path getTickShape (float height) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool isHighlighted,
                               bool isDown) override;

    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool isHighlighted, bool isDown) override;

    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;

    // ValueBubble measures and draws its text with the font returned here, so a larger font widens
    // and heightens that bubble.
    juce::Font getSliderPopupFont (juce::Slider&) override;
    // The BubbleComponent side returned here is where ValueBubble first opens; it switches left
    // and right when the window lacks room on that side.
    int getSliderPopupPlacement (juce::Slider&) override;

    // The framework places the tooltip window at the returned rectangle.
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

private:
    // Copying is forbidden, and leaked instances are reported in debug builds.
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VRMLaF)
};
} // namespace vrm
