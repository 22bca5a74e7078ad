/*
 * Draws a dialog button as a tinted vector icon in a square beside a bold label, and builds the
 * tick and cross icons it uses. setIcon makes two recoloured copies of the icon, one for the
 * resting state and one for hover or focus. It also sizes the button from the bold font's height,
 * which is the icon square's side, plus the gap and the label width. Until setIcon runs, both
 * icons are null and paintButton draws only the label.
 */
#include "ButtonWithLabel.h"

#include "uikit/Style.h"

namespace vrm
{
namespace
{
    // Gap between the icon square and the label.
    constexpr int iconGap = 3;

    // A disabled button keeps its shape but fades well into the panel: icon at 30 %, label at alpha 0x4C.
    constexpr float disabledIconOpacity = 0.3f;
    constexpr juce::uint8 disabledLabelAlpha = 0x4c;

    // Returns null when the SVG text does not parse; callers check before calling setIcon.
    std::unique_ptr<juce::Drawable> drawableFromSvg (const char* svg)
    {
        if (const auto xml = juce::parseXML (juce::String (svg)))
            return juce::Drawable::createFromSVG (*xml);

        return {};
    }
} // namespace

ButtonWithLabel::ButtonWithLabel()
    : LeftClickOnly<juce::Button> (juce::String())
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setMouseClickGrabsKeyboardFocus (false);
}

void ButtonWithLabel::setIcon (const juce::Drawable& newIcon, const juce::String& newLabel, juce::Colour newColour,
                               juce::Colour newHoverColour)
{
    colour = newColour;
    hoverColour = newHoverColour;
    label = newLabel;
    setTitle (label);

    // Only exactly-white parts change colour, so the icon must be drawn in pure white to be
    // tinted.
    icon = newIcon.createCopy();
    icon->replaceColour (juce::Colours::white, colour);

    hoverIcon = newIcon.createCopy();
    hoverIcon->replaceColour (juce::Colours::white, hoverColour);

    const auto& font = UIKit::Fonts::bold;
    const auto fontHeight = (int) font.getHeight();
    // The width is rounded up so the label is not cut: a font height of 15 and a label width of
    // 20.2 give a 39 × 15 button (21 + 15 + 3).
    const auto labelWidth = (int) std::ceil (juce::GlyphArrangement::getStringWidth (font, label));

    setSize (labelWidth + fontHeight + iconGap, fontHeight);
}

void ButtonWithLabel::enablementChanged()
{
    LeftClickOnly<juce::Button>::enablementChanged();
    // The cursor goes back to normal so a disabled button does not look clickable.
    setMouseCursor (isEnabled() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void ButtonWithLabel::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto& font = UIKit::Fonts::bold;
    const auto h = (int) font.getHeight();
    const auto iconArea = juce::Rectangle<int> (0, 0, h, h).toFloat();
    const auto enabled = isEnabled();

    // Keyboard focus lights the button as the mouse does.
    if ((shouldDrawButtonAsHighlighted || hasKeyboardFocus (false)) && enabled)
    {
        if (hoverIcon != nullptr)
            hoverIcon->drawWithin (g, iconArea, juce::RectanglePlacement::centred, 1.0f);

        g.setColour (hoverColour);
    }
    else
    {
        if (icon != nullptr)
            icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred, enabled ? 1.0f : disabledIconOpacity);

        g.setColour (enabled ? colour : colour.withAlpha (disabledLabelAlpha));
    }

    g.setFont (font);
    // The label box starts after the icon square and the gap; if the label is too long it ends in
    // an ellipsis.
    g.drawText (label, h + iconGap, 0, getWidth() - h - iconGap, h, juce::Justification::centredLeft, true);
}

namespace DialogIcons
{
    std::unique_ptr<juce::Drawable> createTick()
    {
        // Drawn in pure white so that setIcon can tint it.
        return drawableFromSvg (R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 30 30">
  <path d="M6 15.5 L12.5 22 L24 8.5" fill="none" stroke="#ffffff" stroke-width="4"
        stroke-linecap="round" stroke-linejoin="round"/>
</svg>)");
    }

    std::unique_ptr<juce::Drawable> createCross()
    {
        return drawableFromSvg (R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 30 30">
  <path d="M8 8 L22 22 M22 8 L8 22" fill="none" stroke="#ffffff" stroke-width="4"
        stroke-linecap="round"/>
</svg>)");
    }
} // namespace DialogIcons
} // namespace vrm
