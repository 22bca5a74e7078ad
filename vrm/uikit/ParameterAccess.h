#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vrm::UIKit
{
/** What keyboard and screen-reader users reach a parameter's control through.

    The control's title is the parameter's name, its value is the parameter's own text ("33.3%", "1/16"),
    and every change it makes is a host gesture of its own, as automation would make it: one per key press
    or per request of an accessibility client. Ranged controls (knobs, faders, fields) step with the arrow
    keys, take a large step with Page Up and Page Down and go to the ends with Home and End; switches
    toggle with Return or Space; a momentary button is on while Return or Space is held.

    Whole-number parameters keep to the values they hold exactly (see vrm/HeldValues.h).
*/
class ParameterAccess final
{
public:
    enum class Kind
    {
        ranged,
        toggle,
        momentary
    };

    ParameterAccess (juce::RangedAudioParameter& parameter, Kind kind);

    /** Gives the control the parameter's name as its title and lets it take keyboard focus, from Tab and
        from a click alike, so the keys work on the control just touched. */
    void applyTo (juce::Component& control) const;

    juce::String getTitle() const;
    juce::String getValueText() const;
    float getPlainValue() const;

    /** Sets the parameter as one gesture. Whole-number parameters take the nearest value they hold. */
    void setPlainValue (float plain);

    /** Moves by whole steps (negative for down) or large steps, as one gesture. */
    void step (int steps);
    void largeStep (int steps);

    /** The arrow keys' step: one number for whole-number parameters, else at least a hundredth of the range
        in whole intervals of the parameter. The large step is a tenth of the range. A skewed range (a
        frequency) steps along its travel instead, a hundredth and a tenth of it, as its knob turns. */
    double getStep() const;
    double getLargeStep() const;

    bool isOn() const;
    void setOn (bool on);
    void toggle();

    /** Handles the keys of the control's kind; false for any other key. */
    bool keyPressed (const juce::KeyPress& key);

    /** A momentary control goes off when Return and Space are both up again. */
    void keyStateChanged (bool keyDown);

    /** The handler for the control: its role, its press and toggle actions, and its value. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler (juce::Component& control);

    juce::RangedAudioParameter& parameter;
    const Kind kind;

private:
    bool wholeNumbers() const;
    bool followsTravel() const;
    void moveAlongTravel (float amount);

    /** The steps along a skewed range's travel, as proportions of it. */
    static constexpr float travelStep = 0.01f, largeTravelStep = 0.1f;

    bool held = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterAccess)
};

/** A toolkit widget bound to a parameter, with the keyboard and screen-reader access of ParameterAccess.
    The factory makes every widget this way; the left-button filter stays in place. */
template <typename WidgetType>
class ParameterControl final : public WidgetType
{
public:
    template <typename... Args>
    explicit ParameterControl (ParameterAccess& accessToUse, Args&&... args)
        : WidgetType (std::forward<Args> (args)...)
        , access (accessToUse)
    {
        access.applyTo (*this);
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        return access.keyPressed (key) || WidgetType::keyPressed (key);
    }

    bool keyStateChanged (bool keyDown) override
    {
        access.keyStateChanged (keyDown);
        return WidgetType::keyStateChanged (keyDown);
    }

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return access.createAccessibilityHandler (*this);
    }

    ParameterAccess& access;
};
} // namespace vrm::UIKit
