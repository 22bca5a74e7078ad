#include "Modal.h"

#include "StackBlur.h"
#include "uikit/Style.h"

namespace vrm
{
namespace
{
    // The fade runs at 25 frames a second: ten steps of 0.1 take 400 ms.
    constexpr int fadeIntervalMs = 40;
    constexpr float fadeStep = 0.1f;

    // Darkening laid over the blurred window (30 % black) and the strength of the panel's drop shadow.
    constexpr juce::uint8 veilAlpha = 0x4c;
    constexpr float shadowOpacity = 0.6f;

    // The shadow image has 30 pixels of room around the panel for the blur to spread into, and sits
    // 5 pixels lower than the panel, as if lit from above.
    constexpr int shadowMargin = 30;
    constexpr int shadowRadius = 9;
    constexpr int shadowDrop = 5;

    // Distance of the buttons from the panel's right and bottom edges, and from each other.
    constexpr int buttonMargin = 10;

    // Side margins of the message text, and the room taken by the title row and the bottom margin
    // (plus the button row when there are buttons) when the panel is sized to fit the message.
    constexpr int messageMargins = 30;
    constexpr int titleSpace = 30;
    constexpr int bottomSpace = 20;
    constexpr int bottomSpaceWithButtons = 45;

    /** A copy at half the width and height, where the blur costs a quarter as much. RGB pictures gain an
        alpha channel so the copy blurs and draws like the others. */
    juce::Image halfSizeCopy (const juce::Image& source)
    {
        const auto format =
            source.getFormat() == juce::Image::SingleChannel ? juce::Image::SingleChannel : juce::Image::ARGB;
        juce::Image half (format, std::max (1, source.getWidth() / 2), std::max (1, source.getHeight() / 2), true);

        if (source.isValid())
        {
            juce::Graphics g (half);
            g.drawImageTransformed (
                source, juce::AffineTransform::scale ((float) half.getWidth() / (float) source.getWidth(),
                                                      (float) half.getHeight() / (float) source.getHeight()));
        }

        return half;
    }

    int measureMessageHeight (const juce::String& message, int width)
    {
        juce::AttributedString text;
        text.append (message, UIKit::Fonts::regular.withHeight (14.0f));
        text.setJustification (juce::Justification::left);
        text.setWordWrap (juce::AttributedString::byWord);

        juce::TextLayout layout;
        layout.createLayout (text, (float) std::max (1, width));
        return (int) std::ceil (layout.getHeight());
    }
} // namespace

Modal::Modal()
{
    addAndMakeVisible (body);
    addChildComponent (okButton);
    addChildComponent (cancelButton);

    const auto& green = UIKit::Colours::green;
    const auto& red = UIKit::Colours::red;

    // The hover colours are the button colours brightened by 0.35.
    if (const auto tick = DialogIcons::createTick())
        okButton.setIcon (*tick, "OK", green, green.brighter (0.35f));

    if (const auto cross = DialogIcons::createCross())
        cancelButton.setIcon (*cross, "Cancel", red, red.brighter (0.35f));

    okButton.onClick = [this] { dismiss (ok); };
    cancelButton.onClick = [this] { dismiss (cancel); };

    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
}

Modal::~Modal()
{
    stopTimer();
}

void Modal::show (const Options& options)
{
    if (options.background != nullptr)
        snapshot = halfSizeCopy (*options.background);

    if (onResult)
    {
        const juce::Component::SafePointer<Modal> self (this);
        const auto callback = onResult;
        callback (superseded, this);

        if (self == nullptr)
            return;
    }

    if (body.content != nullptr)
    {
        body.removeChildComponent (body.content);
        body.content = nullptr;
    }

    if (options.content != nullptr)
    {
        body.addAndMakeVisible (options.content);
        body.content = options.content;
    }

    const auto dialogFlags = options.flags;
    okButton.setEnabled ((dialogFlags & okDisabled) == 0);
    body.flags = dialogFlags;
    body.title = options.title;
    body.message = options.message;

    if (options.width != 0)
        bodyWidth = options.width;

    if (options.height != 0)
        bodyHeight = options.height;

    const auto textHeight = measureMessageHeight (options.message, bodyWidth - messageMargins);
    const auto titleHeight = (dialogFlags & showTitle) != 0 ? titleSpace : 0;
    int needed;

    if ((dialogFlags & (showOK | showCancel)) != 0)
    {
        okButton.setVisible ((dialogFlags & showOK) != 0);
        cancelButton.setVisible ((dialogFlags & showCancel) != 0);
        needed = textHeight + titleHeight + bottomSpaceWithButtons;
    }
    else
    {
        okButton.setVisible (false);
        cancelButton.setVisible (false);
        needed = textHeight + titleHeight + bottomSpace;
    }

    bodyHeight = std::max (bodyHeight, std::min (needed, getHeight()));

    const auto wasVisible = isVisible();

    if (! wasVisible && ! options.instant)
    {
        progress = 0.0f;
        blurStep = 0;
        startTimer (fadeIntervalMs);
    }

    if (! wasVisible)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        focusBefore = focused != nullptr && ! isParentOf (focused) ? focused : nullptr;
    }

    setTitle (options.title.isNotEmpty() ? options.title
                                         : (options.content != nullptr ? options.content->getTitle() : juce::String()));
    setVisible (true);
    resized();
    takeFocus();
}

void Modal::takeFocus()
{
    // The dialog's first control that wants the keyboard: its content, or a button; the dialog itself
    // when it has none.
    if (auto* first = juce::KeyboardFocusTraverser().getDefaultComponent (this))
        first->grabKeyboardFocus();
    else
        grabKeyboardFocus();
}

bool Modal::keyPressed (const juce::KeyPress& key)
{
    if (! isVisible())
        return false;

    if (key == juce::KeyPress::escapeKey)
    {
        dismiss (cancelButton.isVisible() ? cancel : dismissed);
        return true;
    }

    if (key == juce::KeyPress::returnKey && okButton.isVisible() && okButton.isEnabled())
    {
        dismiss (ok);
        return true;
    }

    return false;
}

std::unique_ptr<juce::AccessibilityHandler> Modal::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::dialogWindow);
}

void Modal::paint (juce::Graphics& g)
{
    const auto fade = std::min (progress, 1.0f);

    if (progress < 1.0f)
        g.setOpacity (fade);

    if (blurred.isValid())
        g.drawImage (blurred, getLocalBounds().toFloat());

    // The darkening fades in with the picture under it.
    g.setColour (juce::Colours::black.withAlpha (veilAlpha).withMultipliedAlpha (fade));
    g.fillAll();

    g.setOpacity (shadowOpacity);
    g.drawImageAt (shadowImage, (getWidth() - shadowImage.getWidth()) / 2,
                   (getHeight() - shadowImage.getHeight()) / 2 + shadowDrop);
}

void Modal::resized()
{
    const auto panelX = getWidth() / 2 - bodyWidth / 2;
    const auto panelY = getHeight() / 2 - bodyHeight / 2;
    const juce::Rectangle<int> panel (panelX, panelY, bodyWidth, bodyHeight);

    // The panel's contents depend on the flags as well as its size, so lay it out even when it has not
    // moved.
    if (body.getBounds() == panel)
        body.resized();
    else
        body.setBounds (panel);

    const auto buttonY = panelY + bodyHeight - std::max (okButton.getHeight(), cancelButton.getHeight()) - buttonMargin;
    auto w = bodyWidth;

    if (okButton.isVisible())
    {
        okButton.setTopLeftPosition (panelX + w - okButton.getWidth() - buttonMargin, buttonY);
        w -= okButton.getWidth() + buttonMargin;
    }

    if (cancelButton.isVisible())
        cancelButton.setTopLeftPosition (panelX + w - cancelButton.getWidth() - buttonMargin, buttonY);

    shadowImage = juce::Image (juce::Image::ARGB, bodyWidth + 2 * shadowMargin, bodyHeight + 2 * shadowMargin, true);
    {
        juce::Graphics g (shadowImage);
        g.setColour (juce::Colours::black);
        g.fillRoundedRectangle ((float) shadowMargin, (float) shadowMargin, (float) bodyWidth, (float) bodyHeight,
                                3.0f);
    }
    applyStackBlur (shadowImage, shadowRadius);
}

void Modal::mouseUp (const juce::MouseEvent& e)
{
    if ((body.flags & dismissOnOutsideClick) != 0 && e.mods.isLeftButtonDown())
        dismiss (dismissed);
}

void Modal::timerCallback()
{
    if (snapshot.isNull())
    {
        auto* window = getTopLevelComponent();
        snapshot = halfSizeCopy (window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f));
        repaint();
        return;
    }

    if (progress >= 1.0f)
    {
        stopTimer();
        repaint();
        return;
    }

    progress += fadeStep;

    // Each step blurs the sharp snapshot afresh with a larger radius, so the blur grows as it fades in.
    if (blurStep < blurRadii.size() && snapshot.getWidth() > 0 && snapshot.getHeight() > 0)
    {
        blurred = snapshot.createCopy();
        applyStackBlur (blurred, blurRadii[blurStep]);
        ++blurStep;
    }

    repaint();
}

void Modal::dismiss (results result)
{
    if (onResult)
    {
        const juce::Component::SafePointer<Modal> self (this);
        const auto callback = onResult;
        callback (result, this);

        if (self == nullptr)
            return;
    }

    if (body.content != nullptr)
    {
        body.removeChildComponent (body.content);
        body.content = nullptr;
    }

    onResult = nullptr;
    setVisible (false);

    if (focusBefore != nullptr && focusBefore->isShowing())
        focusBefore->grabKeyboardFocus();

    focusBefore = nullptr;
}
} // namespace vrm
