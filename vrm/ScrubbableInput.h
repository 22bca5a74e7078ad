#pragma once

#include "vrm/uikit/ParameterAccess.h"
#include "vrm/uikit/Style.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

namespace vrm
{
/** A small numeric text field: drag vertically over it (up raises the value) or turn the wheel to change
    it, double-click to type a value. It knows nothing about parameters; it reads and writes through
    getValue, setValue and valueToText, which the owner must set before the field is shown.

    Shift while dragging rounds to whole numbers, Shift on the wheel follows its horizontal movement, and
    Alt-click restores defaultValue when altClickResets is on. Every way in keeps the value within
    [minimum, maximum]. A disabled field (or one inside a disabled parent) ignores the mouse. */
class ScrubbableInput : public juce::Component, public juce::Timer, public juce::SettableTooltipClient
{
public:
    /** With fixedWidth the field keeps `width` pixels; otherwise it fits its text on every refresh. */
    ScrubbableInput (bool fixedWidth, int width, bool centred);
    ~ScrubbableInput() override;

    /** Re-reads the value, fits the width to the text unless the width is fixed, and repaints. */
    void refreshDisplay();

    /** Uses another font for the shown and the typed text and refreshes the display. */
    void setFont (const juce::Font& newFont);

    /** Opens the inline editor with the current value's text selected. */
    void showTextEditor();

    /** Return and focus loss: parses the typed text, clamps it and passes it on. */
    void acceptTypedText();

    /** Escape: closes the inline editor without changing the value. */
    void cancelTypedText();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    std::function<float()> getValue;
    std::function<void (float)> setValue;
    std::function<juce::String (float)> valueToText;
    /** Parses typed text; when empty, the decimal number at the start of the text is used (0 when there is
        none, or when it is too large to read). */
    std::function<float (const juce::String&)> textToValue;
    /** When set, the wheel and the drag move the value in whole steps through this, given the value and a
        number of steps (negative for down), instead of by wheelStep and by fractions of a unit: for values
        of which only some can be held. */
    std::function<float (float, int)> stepValue;
    /** After a drag ends and after typed text is accepted. */
    std::function<void()> onEditEnd;
    /** At every primary-button press. */
    std::function<void()> onEditStart;
    /** At the end of every mouse release. */
    std::function<void()> onMouseUp;

    juce::Font font = UIKit::Fonts::regular;
    juce::TextEditor textEditor;
    bool editing = false;
    float lastDragY = 0.0f;
    /** Drag movement in units not yet taken as a whole step (with stepValue only). */
    float dragTravel = 0.0f;
    float value = 0.0f;
    float wheelStep = 1.0f;
    float dragPixelsPerUnit = 25.0f;
    float maximum = 1.0f;
    float minimum = 0.0f;
    float defaultValue = 0.0f;
    bool altClickResets = false;
    bool dragging = false;
    bool underlined = false;
    const bool fixedWidth;
    const int width;
    const bool centred;
    juce::Colour textColour = juce::Colours::white;
    juce::Colour activeColour = UIKit::Colours::light;
    juce::Colour disabledColour = UIKit::Colours::mid;

    /** The text sits in the top 12 pixels of a 15-pixel-high field. */
    static constexpr int textHeight = 12;
    static constexpr int fieldHeight = 15;

    /** A field that fits its text is this much wider than the text. */
    static constexpr int widthPadding = 3;

    /** The drag marker repaints 20 times a second while a drag is in progress. */
    static constexpr int dragMarkerIntervalMs = 50;

private:
    float clamp (float v) const { return juce::jlimit (minimum, maximum, v); }
    int measureText (const juce::String& text) const;
    void fitWidthToText (int textWidth);
    void closeTextEditor();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrubbableInput)
};

/** A ScrubbableInput bound to one host parameter. Drags and wheel turns reach the host at most 100 ms
    later, each as a gesture of its own; the end of a drag and accepted typing reach it at once. The field
    follows the parameter whichever thread tells it about a change.

    On a whole-number parameter the wheel and every unit of drag move to the next value the parameter
    holds exactly, and typed numbers go to the nearest such value (see HeldValues.h): the field never
    offers a number the parameter would silently change, and what it shows is what the host, the engine
    and a stored session hold.

    From the keyboard the field steps like a knob (UIKit::ParameterAccess), and Return opens it for typing;
    screen readers get the parameter's name, its text and its range. */
class AttachedScrubbable final : public juce::Component,
                                 public juce::AudioProcessorParameter::Listener,
                                 public juce::Timer,
                                 public juce::AsyncUpdater
{
public:
    AttachedScrubbable (const juce::String& parameterID, juce::AudioProcessorValueTreeState& state,
                        std::function<juce::String (float)> valueToText, bool fixedWidth, int width, bool centred);
    ~AttachedScrubbable() override;

    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void timerCallback() override;

    /** Refreshes the field on the message thread after a change reported from another thread. */
    void handleAsyncUpdate() override;

    /** Sends the last value the field set to the host as one gesture, unless it has been sent already. */
    void commit();

    ScrubbableInput input;
    juce::RangedAudioParameter* parameter = nullptr;
    /** The parameter steps in whole numbers, so the field keeps to the values it holds exactly. */
    bool wholeNumbers = false;
    juce::CriticalSection lock;
    float pendingValue = 0.0f;
    std::atomic<bool> pendingChange{ false };

    /** Values set by dragging or the wheel reach the host at most this much later. */
    static constexpr int commitIntervalMs = 100;

private:
    void refreshFromParameter();
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    std::unique_ptr<UIKit::ParameterAccess> access;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AttachedScrubbable)
};
} // namespace vrm
