/*
 * Look-and-feel that gives the framework's stock controls the toolkit's palette and embedded face.
 * The constructor sets colour ids and the default sans-serif typeface, and the overrides redraw
 * buttons, tick boxes, text-editor outlines, bubbles, popup-menu items, combo boxes, tooltips and
 * the corner resizer. getTooltipBounds and drawTooltip both call layoutTooltip, so the window is
 * sized for exactly the text that is drawn in it. getTickShape serves both the tick box and ticked
 * menu items.
 */
#include "VRMLaF.h"

#include "Style.h"

namespace vrm
{
namespace
{
    /** Tooltips: the whole tip in the regular face at 11 pixels, centred, with balanced line lengths no
        wider than 400 pixels. */
    juce::TextLayout layoutTooltip (const juce::String& text, juce::Colour colour)
    {
        juce::AttributedString s;
        s.setJustification (juce::Justification::centred);
        s.setWordWrap (juce::AttributedString::byWord);
        s.append (text, UIKit::Fonts::regular.withHeight (11.0f), colour);

        juce::TextLayout layout;
        // Balancing makes the lines of a wrapped tip similar in length instead of leaving one full
        // line and a short one, and 400 is the widest any line may be.
        layout.createLayoutWithBalancedLineLengths (s, 400.0f);
        return layout;
    }
} // namespace

VRMLaF::VRMLaF()
{
    using namespace UIKit::Colours;

    // Popup menus, tooltips and value bubbles share the translucent light grey with black text,
    // while text fields, text buttons, lists and combo boxes use the dark body colour.
    setColour (juce::PopupMenu::backgroundColourId, light);
    setColour (juce::PopupMenu::textColourId, juce::Colours::black);
    setColour (juce::TooltipWindow::backgroundColourId, light);
    setColour (juce::TooltipWindow::textColourId, juce::Colours::black);
    setColour (juce::BubbleComponent::backgroundColourId, light);
    setColour (juce::BubbleComponent::outlineColourId, juce::Colours::black);
    setColour (juce::TextEditor::backgroundColourId, dark);
    setColour (juce::TextEditor::outlineColourId, dark);
    setColour (juce::TextEditor::focusedOutlineColourId, dark.brighter());
    setColour (juce::TextEditor::textColourId, juce::Colours::white);
    setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    setColour (juce::TextButton::buttonColourId, dark);
    setColour (juce::TextButton::buttonOnColourId, dark.brighter());
    setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    setColour (juce::ListBox::backgroundColourId, dark);
    setColour (juce::ComboBox::backgroundColourId, dark);
    setColour (juce::ComboBox::outlineColourId, light);
    setColour (juce::ScrollBar::thumbColourId, dark.brighter());

    // Any stock text that asks for the default sans-serif face gets the regular embedded face.
    setDefaultSansSerifTypeface (UIKit::Fonts::regular.getTypefacePtr());
}

VRMLaF::~VRMLaF() = default;

juce::Path VRMLaF::getTickShape (float height)
{
    // A check mark: a short stroke down to the right, then a long one up to the top right corner.
    juce::Path tick;
    // Every coordinate scales with height, so the shape is the same at any size before callers fit
    // it to an area. With height 1 it fills a 2 by 2 box, and the strokes, 0.5 thick, overlap
    // between x 0.95 and 1.05 so they meet without a gap.
    tick.addLineSegment ({ 0.0f, 1.2f * height, 1.05f * height, 2.0f * height }, 0.5f * height);
    tick.addLineSegment ({ 0.95f * height, 2.0f * height, 2.0f * height, 0.0f }, 0.5f * height);
    // Non-zero winding fills the place where the two strokes overlap instead of leaving a hole
    // there.
    tick.setUsingNonZeroWinding (true);
    return tick;
}

void VRMLaF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                   bool isHighlighted, bool isDown)
{
    auto base = backgroundColour;

    // A pressed button moves 0.2 toward its contrasting colour and a hovered one 0.05, and a
    // pressed state wins when both apply.
    if (isHighlighted || isDown)
        base = base.contrasting (isDown ? 0.2f : 0.05f);

    const auto width = (float) button.getWidth(), height = (float) button.getHeight();

    // The gradient reaches the body colour two thirds of the way down.
    g.setGradientFill ({ base.darker(), 0.0f, 0.0f, UIKit::Colours::dark, 0.0f, 0.666f * height, false });
    g.fillRect (button.getLocalBounds());

    // The outline colour is looked up through the button, so a colour set on the button itself
    // overrides the light one set in the constructor.
    g.setColour (button.findColour (juce::ComboBox::outlineColourId));

    // An edge is drawn only where the button is not joined to a neighbour, so buttons in a group
    // draw no line between them.
    if (! button.isConnectedOnLeft())
        g.drawLine (0.0f, 0.0f, 0.0f, height);

    if (! button.isConnectedOnRight())
        g.drawLine (width, 0.0f, width, height);

    if (! button.isConnectedOnTop())
        g.drawLine (0.0f, 0.0f, width, 0.0f);

    if (! button.isConnectedOnBottom())
        g.drawLine (0.0f, height, width, height);
}

void VRMLaF::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                          bool ticked, bool, bool, bool)
{
    // The box outline uses the disabled tick colour in every state, because the highlighted, down
    // and enabled flags are ignored.
    g.setColour (component.findColour (juce::ToggleButton::tickDisabledColourId));
    g.drawRect (x, y, w, h, 1.0f);

    if (ticked)
    {
        g.setColour (component.findColour (juce::ToggleButton::tickColourId));
        const auto tick = getTickShape (0.75f);
        // The tick sits 4 pixels in from the sides and 5 from the top and bottom, and a 20 by 20
        // box gives a 12 by 10 area. The area is clamped at zero for tiny boxes, and the tick is
        // stretched to fill it without keeping its proportions.
        const juce::Rectangle<float> area (x + 4.0f, y + 5.0f, std::max (w - 8.0f, 0.0f), std::max (h - 10.0f, 0.0f));
        g.fillPath (tick, tick.getTransformToScaleToFit (area, false));
    }
}

void VRMLaF::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // A disabled editor gets neither outline nor bevel.
    if (! editor.isEnabled())
        return;

    auto shadow = editor.findColour (juce::TextEditor::shadowColourId);

    // The focus outline shows only on an editable editor that has focus, itself or in a child, and
    // then the shadow is drawn at three quarters of its alpha.
    if (editor.hasKeyboardFocus (true) && ! editor.isReadOnly())
    {
        g.setColour (editor.findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, width, height);
        shadow = shadow.withMultipliedAlpha (0.75f);
    }

    g.setOpacity (1.0f);
    // The bevel's rectangle reaches 2 pixels below the editor's height.
    juce::LookAndFeel_V2::drawBevel (g, 0, 0, width, height + 2, 3, shadow, shadow);
}

void VRMLaF::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                         const juce::Rectangle<float>& body)
{
    juce::Path p;
    // The body is shrunk by half a pixel so the 1-pixel stroke stays inside it, and the outer area
    // is the body joined with the tip. The arrow's base is a fifth of the body's shorter side, at
    // most 15: a 40 by 20 body gives 4.
    p.addBubble (body.reduced (0.5f), body.getUnion ({ tip.x, tip.y, 1.0f, 1.0f }), tip, 2.0f,
                 std::min (15.0f, std::min (body.getWidth(), body.getHeight()) * 0.2f));

    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (p);
    g.setColour (bubble.findColour (juce::BubbleComponent::outlineColourId));
    g.strokePath (p, juce::PathStrokeType (1.0f));
}

void VRMLaF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                const juce::Colour* textColour)
{
    // A separator is a 1-pixel line across the row's middle, 5 pixels in from each side, in the
    // text colour at about 30 % alpha. An 11-pixel row drops 5 pixels, round(5.5 - 0.5), so the
    // line lies at y 5.
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        r.removeFromTop (juce::roundToInt ((float) r.getHeight() * 0.5f - 0.5f));
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x4c));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    const auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (1);

    // Only active items highlight. Inactive ones are drawn at half alpha and never highlighted.
    if (isHighlighted && isActive)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (colour.withMultipliedAlpha (isActive ? 1.0f : 0.5f));
    }

    // Narrow items get a side margin of a twentieth of their width instead of 5 pixels.
    r.reduce (std::min (area.getWidth() / 20, 5), 0);

    auto font = getPopupMenuFont();
    // The font may be at most the row's height divided by 1.3: a 26-pixel item, 24 after the
    // 1-pixel inset, caps it near 18.5.
    const auto maxFontHeight = (float) r.getHeight() / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setFont (font);

    // With an icon, the tick gets its own column two thirds of the capped font height wide,
    // shifted 2 pixels left. Then come an icon column one font height wide and a gap of half a
    // font height before the text.
    if (icon != nullptr)
    {
        // Tick and icon side by side: the tick gets a column of its own left of the icon.
        const auto tickWidth = std::min (juce::roundToInt (0.666f * maxFontHeight), r.getWidth());
        const auto tickArea = r.removeFromLeft (tickWidth).translated (-2, 0).toFloat();
        const auto iconArea = r.removeFromLeft (juce::roundToInt (maxFontHeight)).toFloat();
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
        r.removeFromLeft (juce::roundToInt (0.5f * maxFontHeight));

        if (isTicked)
        {
            const auto tick = getTickShape (1.0f);
            g.fillPath (tick, tick.getTransformToScaleToFit (tickArea, true));
        }
    }
    else
    {
        // The tick column is taken even when the item is not ticked, so the text of every item
        // starts at the same x. The tick itself is narrowed by a fifth of the column's width on
        // each side.
        const auto iconArea = r.removeFromLeft (juce::roundToInt (maxFontHeight)).toFloat();

        if (isTicked)
        {
            const auto tick = getTickShape (1.0f);
            g.fillPath (tick,
                        tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5.0f, 0.0f), true));
        }
    }

    if (hasSubMenu)
    {
        // The arrow is sized from the popup font's own ascent, not the capped font. It is a
        // chevron 0.6 of that size wide, stroked 2 pixels thick, at the right of the row.
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto x = (float) r.removeFromRight ((int) arrowH).getX();
        const auto halfH = (float) (r.getY() + r.getHeight() / 2);

        juce::Path arrow;
        arrow.startNewSubPath (x, halfH - arrowH * 0.5f);
        arrow.lineTo (x + 0.6f * arrowH, halfH);
        arrow.lineTo (x, halfH + arrowH * 0.5f);
        g.strokePath (arrow, juce::PathStrokeType (2.0f));
    }

    // A 3-pixel gap is kept at the right before the text, which is fitted on one line.
    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1, 0.0f);

    // The shortcut is drawn right-justified in the same area as the label, at three quarters of
    // the label's height and 95 % width.
    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void VRMLaF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRect (0, 0, width, height);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (0, 0, width, height);

    const auto h = (float) height;
    // With a height of 24, s = (18 - 6) / 2 = 6, so the triangle starts 15 pixels from the right
    // at y 9.6, about 8 wide and 6 tall. height / 4 is integer division.
    const auto s = (0.75f * h - (float) (height / 4)) * 0.5f;
    const auto x1 = (float) width - 2.5f * s;
    const auto top = 0.4f * h;

    juce::Path arrow;
    arrow.addTriangle (x1, top, x1 + 1.33f * s, top, x1 + 0.5f * 1.33f * s, top + s);

    // Alpha 0xe6 (90 %) while enabled, 0x33 (20 %) while disabled.
    g.setColour (
        box.findColour (juce::ComboBox::arrowColourId).withAlpha ((juce::uint8) (box.isEnabled() ? 0xe6 : 0x33)));
    g.fillPath (arrow);
}

juce::Font VRMLaF::getSliderPopupFont (juce::Slider&)
{
    return UIKit::Fonts::semiBold.withHeight (12.0f);
}

int VRMLaF::getSliderPopupPlacement (juce::Slider&)
{
    // The value bubble appears only to the left or right of a slider, never above or below it.
    return juce::BubbleComponent::left | juce::BubbleComponent::right;
}

juce::Rectangle<int> VRMLaF::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                               juce::Rectangle<int> parentArea)
{
    // The colour plays no part in the size; only the layout's width and height are used here.
    const auto layout = layoutTooltip (tipText, juce::Colours::black);
    const auto w = (int) (layout.getWidth() + 14.0f); // 7 pixels of padding either side
    const auto h = (int) (layout.getHeight() + 6.0f); // 3 pixels above and below

    // The tip goes to the side of the pointer away from the parent's centre. With the centre at x
    // 400, a pointer at 500 puts the tip w + 12 to its left, and one at 300 puts it at 324. The
    // result is then kept inside the parent.
    const auto x = screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24;
    const auto y = screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6;

    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void VRMLaF::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto w = (float) width, h = (float) height;

    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 2.0f);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    // The outline is inset half a pixel so the 1-pixel stroke lies inside the window, and its size
    // is clamped at zero for tiny windows.
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), 2.0f, 1.0f);

    layoutTooltip (text, findColour (juce::TooltipWindow::textColourId)).draw (g, { 0.0f, 0.0f, w, h });
}

void VRMLaF::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool)
{
    // The handle brightens under the mouse, and the dragging flag is ignored. The triangle has its
    // right angle at the bottom right, 2 pixels in from the edges.
    g.setColour (isMouseOver ? UIKit::Colours::mid.brighter() : UIKit::Colours::mid);

    juce::Path triangle;
    triangle.addTriangle ((float) w - 2.0f, 2.0f, (float) w - 2.0f, (float) h - 2.0f, 2.0f, (float) h - 2.0f);
    g.fillPath (triangle);
}
} // namespace vrm
