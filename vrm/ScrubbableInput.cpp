/*
 * A numeric field changed by vertical drag, the wheel or typed text in a hidden TextEditor, which
 * reads and writes only through the owner's getValue, setValue and valueToText callbacks. During a
 * drag the cached `value` is the working value, and the running 50 ms timer marks that a drag is
 * in progress. AttachedScrubbable binds the field to one parameter: setValue only records the
 * value under a lock and raises an atomic flag, and commit sends it from a 100 ms timer or at once
 * from onEditEnd. Parameter notifications come back through refreshFromParameter, which refreshes
 * directly on the message thread and otherwise defers through AsyncUpdater.
 */
#include "vrm/ScrubbableInput.h"

#include "vrm/HeldValues.h"
#include "vrm/legacy/TextFiles.h"

#include <cmath>

namespace vrm
{
ScrubbableInput::ScrubbableInput (bool fixedWidthToUse, int widthToUse, bool centredText)
    : fixedWidth (fixedWidthToUse)
    , width (widthToUse)
    , centred (centredText)
{
    textEditor.setName ({});
    textEditor.setJustification (centred ? juce::Justification::centred : juce::Justification::centredLeft);
    textEditor.setFont (font);
    textEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    textEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    // Hiding the editor in closeTextEditor also loses focus and calls acceptTypedText again; the
    // `editing` guard turns that second call into a plain re-read of the value.
    textEditor.onReturnKey = [this] { acceptTypedText(); };
    textEditor.onFocusLost = [this] { acceptTypedText(); };
    textEditor.onEscapeKey = [this] { cancelTypedText(); };
    addChildComponent (textEditor);

    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);

    // Without a fixed width no size is set here; fitWidthToText gives one at the first refresh or
    // paint.
    if (fixedWidth)
        setSize (width, fieldHeight);

    // Called explicitly because without a fixed width no setSize runs to trigger it, and the
    // editor still needs its bounds.
    resized();
}

ScrubbableInput::~ScrubbableInput()
{
    stopTimer();
}

int ScrubbableInput::measureText (const juce::String& text) const
{
    // Rounded up so a fitted field never cuts off the fraction of the last glyph.
    return (int) std::ceil (juce::GlyphArrangement::getStringWidth (font, text));
}

void ScrubbableInput::fitWidthToText (int textWidth)
{
    // Text 27 pixels wide gives a field 30 wide and 15 high; the size is only set when it differs,
    // since paint calls this on every frame.
    if (! fixedWidth && getWidth() != textWidth + widthPadding)
        setSize (textWidth + widthPadding, fieldHeight);
}

void ScrubbableInput::refreshDisplay()
{
    // While a drag is in progress the drag's own value stands: the host may round what it receives
    // (whole-number parameters do), and re-reading it would swallow every movement smaller than one
    // step between two commits.
    if (! isTimerRunning())
        value = getValue();

    fitWidthToText (measureText (valueToText (value)));
    repaint();
}

void ScrubbableInput::setFont (const juce::Font& newFont)
{
    font = newFont;
    textEditor.applyFontToAllText (font);

    // The font may be set before the owner supplies the callbacks, and refreshDisplay calls both.
    if (getValue && valueToText)
        refreshDisplay();
}

//==============================================================================
void ScrubbableInput::showTextEditor()
{
    editing = true;
    textEditor.setVisible (true);

    const auto current = getValue();
    // Without valueToText the value is shown with two decimals.
    textEditor.setText (valueToText ? valueToText (current) : juce::String (current, 2), true);
    textEditor.grabKeyboardFocus();
    // Everything is selected, so the first key typed replaces the old text.
    textEditor.selectAll();

    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void ScrubbableInput::acceptTypedText()
{
    if (editing)
    {
        const auto text = textEditor.getText();
        const auto typed = textToValue ? textToValue (text) : (float) Legacy::readDecimal (text, false).value_or (0.0);
        // The typed number is clamped first: 150 with a maximum of 100 is set as 100.
        setValue (clamp (typed));
        closeTextEditor();

        // For AttachedScrubbable this sends the typed value to the host at once instead of at the
        // next timer tick.
        if (onEditEnd)
            onEditEnd();
    }

    // Runs even when nothing was being edited, so the cached value follows the host after every
    // focus loss.
    value = getValue();
}

void ScrubbableInput::cancelTypedText()
{
    closeTextEditor();
}

void ScrubbableInput::closeTextEditor()
{
    // Typing from the keyboard ends where it began: the focus goes back to the field (or to the control
    // that holds it).
    const auto hadFocus = textEditor.hasKeyboardFocus (false);

    editing = false;
    textEditor.setVisible (false);

    // Walks up from this field to the first component that wants focus; when none does, no
    // component takes it.
    if (hadFocus)
        for (auto* c = static_cast<juce::Component*> (this); c != nullptr; c = c->getParentComponent())
            if (c->getWantsKeyboardFocus())
            {
                c->grabKeyboardFocus();
                break;
            }

    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    repaint();
}

//==============================================================================
void ScrubbableInput::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void ScrubbableInput::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void ScrubbableInput::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! e.mods.isLeftButtonDown())
        return;

    // An Alt-click reset starts no timer, so later drag events are ignored and the release sends
    // no onEditEnd.
    if (e.mods.isAltDown() && altClickResets)
    {
        value = defaultValue;
        setValue (value);
        repaint();
    }
    else
    {
        lastDragY = e.position.y;
        dragTravel = 0.0f;
        value = getValue();
        // The running timer is what mouseDrag, mouseUp and refreshDisplay test to tell a drag is
        // in progress.
        startTimer (dragMarkerIntervalMs);
    }

    dragging = true;

    if (onEditStart)
        onEditStart();
}

void ScrubbableInput::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! isTimerRunning() || ! e.mods.isLeftButtonDown())
        return;

    if (stepValue)
    {
        // Whole steps only; what is left over counts towards the next one.
        dragTravel += (lastDragY - e.position.y) / dragPixelsPerUnit;
        lastDragY = e.position.y;
        const auto steps = (int) dragTravel;

        if (steps != 0)
        {
            dragTravel -= (float) steps;
            value = clamp (stepValue (value, steps));
            setValue (value);
        }

        return;
    }

    // Builds on the cached value, not a fresh getValue, so 25 pixels up raises it by exactly 1
    // even when the host rounds what it receives.
    value = clamp ((lastDragY - e.position.y) / dragPixelsPerUnit + value);

    if (e.mods.isShiftDown())
        value = std::round (value);

    setValue (value);
    lastDragY = e.position.y;
}

void ScrubbableInput::mouseUp (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // The modifiers of a mouse-up still carry the button just released, so this catches a left
    // double-click.
    if (e.mods.isLeftButtonDown() && e.getNumberOfClicks() == 2)
        showTextEditor();

    // The timer runs only when the press began a drag, so onEditEnd fires once per drag.
    if (isTimerRunning())
    {
        stopTimer();

        if (onEditEnd)
            onEditEnd();
    }

    dragging = false;

    if (onMouseUp)
        onMouseUp();
}

void ScrubbableInput::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled())
        return;

    if (stepValue)
    {
        const auto delta = e.mods.isShiftDown() ? wheel.deltaX : wheel.deltaY;
        // Only the sign counts: each wheel event moves exactly one step, whatever its size.
        const auto steps = delta > 0.0f ? 1 : (delta < 0.0f ? -1 : 0);

        if (steps != 0)
            value = stepValue (value, steps);
    }
    else if (e.mods.isShiftDown())
        value += wheel.deltaX;
    else if (wheel.deltaY > 0.0f)
        value += wheelStep;
    else if (wheel.deltaY < 0.0f)
        value -= wheelStep;

    // The stepValue result is not clamped where it is computed, so every wheel path is clamped
    // here.
    value = clamp (value);
    setValue (value);
    repaint();
}

void ScrubbableInput::enablementChanged()
{
    setMouseCursor (isEnabled() ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void ScrubbableInput::timerCallback()
{
    // Repainting lets paint show the host's value as it changes during the drag.
    repaint();
}

//==============================================================================
void ScrubbableInput::paint (juce::Graphics& g)
{
    // The TextEditor draws the text while typing is open.
    if (editing)
        return;

    if (! isEnabled())
        g.setColour (disabledColour);
    else if (isMouseOver() || dragging)
        g.setColour (activeColour);
    else
        g.setColour (textColour);

    // Reads getValue rather than the cached value and refits the width, so a change from the host
    // shows at the next repaint.
    const auto text = valueToText (getValue());
    const auto textWidth = measureText (text);
    fitWidthToText (textWidth);

    g.setFont (font);
    g.drawText (text, 0, 0, getWidth(), textHeight,
                centred ? juce::Justification::centred : juce::Justification::centredLeft, false);

    // The underline spans the measured text, not the whole field.
    if (underlined)
        g.drawLine (0.0f, (float) textHeight, (float) textWidth, (float) textHeight, 1.5f);
}

void ScrubbableInput::resized()
{
    // The inline editor's own margins are offset so typed text lands where the shown text was.
    const auto editorWidth = fixedWidth ? width : 60;
    constexpr int editorHeight = 13;

    if (centred)
        textEditor.setBounds (-2, -1, editorWidth, editorHeight);
    else
        textEditor.setBounds (-4, 0, editorWidth, editorHeight);
}

//==============================================================================
AttachedScrubbable::AttachedScrubbable (const juce::String& parameterID, juce::AudioProcessorValueTreeState& state,
                                        std::function<juce::String (float)> text, bool fixedWidth, int width,
                                        bool centred)
    : input (fixedWidth, width, centred)
    , parameter (state.getParameter (parameterID))
{
    jassert (parameter != nullptr);

    // The parameter holds 0 to 1; the field works in the units of the parameter's range.
    input.getValue = [this] { return parameter->convertFrom0to1 (parameter->getValue()); };

    input.setValue = [this] (float v)
    {
        {
            const juce::ScopedLock sl (lock);
            // Only recorded here; commit decides when the host hears of it.
            pendingValue = v;
        }
        // Raised after the value is stored, so a commit that sees the flag reads the new value.
        pendingChange = true;
    };

    input.onEditEnd = [this] { commit(); };
    input.valueToText = std::move (text);

    const auto& range = parameter->getNormalisableRange();
    // The field's limits are the parameter's range, so every clamped value is one the parameter
    // accepts.
    input.maximum = range.end;
    input.minimum = range.start;

    // A whole-number parameter with a wide range holds only some of its numbers exactly.
    wholeNumbers = range.interval >= 1.0f;

    if (wholeNumbers)
        input.stepValue = [this] (float v, int steps) { return stepHeldValue (*parameter, v, steps); };

    // Needs valueToText, which has just been set.
    input.refreshDisplay();
    // Listening starts only after the field is fully set up, so the first notification finds it
    // ready.
    parameter->addListener (this);
    addAndMakeVisible (input);
    startTimer (commitIntervalMs);

    access = std::make_unique<UIKit::ParameterAccess> (*parameter, UIKit::ParameterAccess::Kind::ranged);
    access->applyTo (*this);
}

bool AttachedScrubbable::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    // Return opens typing; every other key goes to the knob-style stepping.
    if (key == juce::KeyPress::returnKey)
    {
        input.showTextEditor();
        return true;
    }

    return access->keyPressed (key);
}

std::unique_ptr<juce::AccessibilityHandler> AttachedScrubbable::createAccessibilityHandler()
{
    return access->createAccessibilityHandler (*this);
}

AttachedScrubbable::~AttachedScrubbable()
{
    // The listener goes first so no notification can queue an async update after
    // cancelPendingUpdate has run.
    parameter->removeListener (this);
    stopTimer();
    cancelPendingUpdate();
}

void AttachedScrubbable::commit()
{
    // Only a value the field has set and not yet sent goes to the host: a click without a drag sends
    // nothing, and a drag's last value is not sent twice (at release and again at the next tick).
    if (! pendingChange.exchange (false))
        return;

    const juce::ScopedLock sl (lock);
    // On a whole-number parameter the value sent is the nearest one it holds, the same rule the
    // field's steps keep to.
    const auto v = wholeNumbers ? nearestHeldValue (*parameter, pendingValue) : pendingValue;
    // The begin and end calls make each sent value one gesture of its own for the host.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
    parameter->endChangeGesture();
}

void AttachedScrubbable::timerCallback()
{
    commit();
}

void AttachedScrubbable::resized()
{
    input.setBounds (getLocalBounds());
}

void AttachedScrubbable::parameterValueChanged (int, float)
{
    refreshFromParameter();
}

void AttachedScrubbable::parameterGestureChanged (int, bool)
{
    refreshFromParameter();
}

void AttachedScrubbable::refreshFromParameter()
{
    // Hosts and the audio thread may tell us from anywhere; the field is only touched on the message
    // thread.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // A refresh done now makes any update still queued from another thread unnecessary.
        cancelPendingUpdate();
        input.refreshDisplay();
    }
    else
    {
        triggerAsyncUpdate();
    }
}

void AttachedScrubbable::handleAsyncUpdate()
{
    input.refreshDisplay();
}
} // namespace vrm
