/*
 * Connects one ranged audio parameter to keyboard keys and accessibility clients. ParameterControl
 * forwards key presses, key state changes and handler creation to a ParameterAccess. That object
 * turns each request into plain-value arithmetic followed by one begin, set and end gesture on the
 * parameter. Ranged controls step by whole values, by intervals or along a skewed travel; toggle
 * and momentary switches write 0 or 1, and the momentary kind records the held key in held between
 * keyPressed() and keyStateChanged(). The accessibility objects keep a reference to their
 * ParameterAccess, which must outlive the handlers it creates.
 */
#include "ParameterAccess.h"

#include "vrm/HeldValues.h"
#include "vrm/legacy/TextFiles.h"

namespace vrm::UIKit
{
namespace
{
    /** Screen readers read titles whole; no parameter name of ours comes near this. */
    constexpr int maxTitleLength = 100;

    /** The parameter's value, range and text for accessibility clients; a new value is a gesture. */
    struct ValueInterface final : juce::AccessibilityValueInterface
    {
        explicit ValueInterface (ParameterAccess& a)
            : access (a)
        {
        }

        bool isReadOnly() const override { return false; }
        // Plain units, not the 0 to 1 form the parameter stores.
        double getCurrentValue() const override { return access.getPlainValue(); }
        juce::String getCurrentValueAsString() const override { return access.getValueText(); }
        // Routed through setPlainValue(), so a client's value is clamped, snapped for whole
        // numbers and sent as one gesture.
        void setValue (double v) override { access.setPlainValue ((float) v); }

        void setValueAsString (const juce::String& text) override
        {
            // Our own decimal reader: the framework's has undefined behaviour on absurd exponents.
            if (const auto v = vrm::Legacy::readDecimal (text, false))
                setValue (*v);
        }

        AccessibleValueRange getRange() const override
        {
            const auto& range = access.parameter.getNormalisableRange();
            // Reports the plain range's ends, with getStep() as the step.
            return { { range.start, range.end }, access.getStep() };
        }

        ParameterAccess& access;
    };

    /** A switch's value as the parameter's own text ("Pass", "1/8T"); it changes through its actions. */
    struct StateText final : juce::AccessibilityTextValueInterface
    {
        explicit StateText (ParameterAccess& a)
            : access (a)
        {
        }

        // Text from a client is ignored; the switch changes only through the handler's press and
        // toggle actions.
        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override { return access.getValueText(); }
        void setValueAsString (const juce::String&) override {}

        ParameterAccess& access;
    };

    /** A switch reports whether it is on. */
    struct SwitchHandler final : juce::AccessibilityHandler
    {
        // Press and toggle both flip the parameter, including for a momentary switch.
        SwitchHandler (juce::Component& c, ParameterAccess& a)
            : juce::AccessibilityHandler (c, juce::AccessibilityRole::toggleButton,
                                          juce::AccessibilityActions()
                                              .addAction (juce::AccessibilityActionType::press, [&a] { a.toggle(); })
                                              .addAction (juce::AccessibilityActionType::toggle, [&a] { a.toggle(); }),
                                          { std::make_unique<StateText> (a) })
            , access (a)
        {
        }

        juce::AccessibleState getCurrentState() const override
        {
            // Always checkable, and checked while the normalised value is at least 0.5.
            const auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
            return access.isOn() ? state.withChecked() : state;
        }

        ParameterAccess& access;
    };

    bool isTriggerKey (const juce::KeyPress& key)
    {
        return key == juce::KeyPress::returnKey || key == juce::KeyPress::spaceKey;
    }
} // namespace

ParameterAccess::ParameterAccess (juce::RangedAudioParameter& parameterToUse, Kind kindOfControl)
    : parameter (parameterToUse)
    , kind (kindOfControl)
{
}

void ParameterAccess::applyTo (juce::Component& control) const
{
    control.setTitle (getTitle());
    control.setWantsKeyboardFocus (true);
    control.setMouseClickGrabsKeyboardFocus (true);
}

juce::String ParameterAccess::getTitle() const
{
    // Names longer than maxTitleLength are cut to it.
    return parameter.getName (maxTitleLength);
}

juce::String ParameterAccess::getValueText() const
{
    return parameter.getCurrentValueAsText();
}

float ParameterAccess::getPlainValue() const
{
    return parameter.convertFrom0to1 (parameter.getValue());
}

bool ParameterAccess::wholeNumbers() const
{
    // An interval of 1 or more marks a whole-number parameter; an unstepped range has interval 0
    // and never counts.
    return parameter.getNormalisableRange().interval >= 1.0f;
}

void ParameterAccess::setPlainValue (float plain)
{
    const auto& range = parameter.getNormalisableRange();
    // Clamped before snapping, so Home, End and out-of-range client values land on the ends.
    plain = juce::jlimit (range.start, range.end, plain);

    if (wholeNumbers())
        plain = nearestHeldValue (parameter, plain);

    // Each call is a gesture of its own, so a held arrow key gives the host one gesture per
    // repeat.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plain));
    parameter.endChangeGesture();
}

bool ParameterAccess::followsTravel() const
{
    // Any skew other than 1 makes steps move along the normalised travel.
    return ! juce::approximatelyEqual (parameter.getNormalisableRange().skew, 1.0f);
}

double ParameterAccess::getStep() const
{
    const auto& range = parameter.getNormalisableRange();

    if (wholeNumbers())
        return range.interval;

    // At least a hundredth of the range, in whole steps of the parameter where it has them, so that every
    // press moves by the same amount. (The slack keeps a float's rounding from adding a step.)
    const auto hundredth = (double) (range.end - range.start) / 100.0;

    // An unstepped range takes an exact hundredth.
    if (range.interval <= 0.0f)
        return hundredth;

    // For range 0 to 100 with interval 0.25, the hundredth is 1 and 1 / 0.25 less the slack is
    // 3.999, whose ceiling 4 gives a step of 1.0. Interval 0.3 gives ceil(3.332) = 4, a step of
    // 1.2. jmax keeps at least one interval, even on an empty range.
    return range.interval * juce::jmax (1.0, std::ceil (hundredth / range.interval - 1.0e-3));
}

double ParameterAccess::getLargeStep() const
{
    const auto& range = parameter.getNormalisableRange();
    const auto tenth = (double) (range.end - range.start) / 10.0;
    // Whole numbers round the tenth and never go below 1: a range of 0 to 16 gives 2, and 0 to 4
    // gives 1.
    return wholeNumbers() ? juce::jmax (1.0, std::round (tenth)) : tenth;
}

void ParameterAccess::step (int steps)
{
    if (wholeNumbers())
    {
        const auto& range = parameter.getNormalisableRange();
        // Moves by the step count times the interval in plain units, through the held values, and
        // then writes the result directly without a further setPlainValue() snap.
        const auto target = stepHeldValue (parameter, getPlainValue(), steps * (int) range.interval);

        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (target));
        parameter.endChangeGesture();
        return;
    }

    // A skewed range moves by 0.01 of its normalised travel per step; a linear one adds getStep()
    // in plain units.
    if (followsTravel())
        moveAlongTravel ((float) steps * travelStep);
    else
        setPlainValue ((float) (getPlainValue() + steps * getStep()));
}

void ParameterAccess::largeStep (int steps)
{
    // Whole-number parameters take plain large steps even when their range is skewed.
    if (followsTravel() && ! wholeNumbers())
        moveAlongTravel ((float) steps * largeTravelStep);
    else
        setPlainValue ((float) (getPlainValue() + steps * getLargeStep()));
}

void ParameterAccess::moveAlongTravel (float amount)
{
    // The normalised position is clamped before converting back, and setPlainValue() then clamps
    // and snaps again.
    setPlainValue (parameter.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getValue() + amount)));
}

bool ParameterAccess::isOn() const
{
    // Any normalised value from 0.5 up counts as on.
    return parameter.getValue() >= 0.5f;
}

void ParameterAccess::setOn (bool on)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (on ? 1.0f : 0.0f);
    parameter.endChangeGesture();
}

void ParameterAccess::toggle()
{
    setOn (! isOn());
}

bool ParameterAccess::keyPressed (const juce::KeyPress& key)
{
    // Returning false leaves the key to the wrapped widget's own handling in ParameterControl.
    if (kind == Kind::toggle)
    {
        if (! isTriggerKey (key))
            return false;

        toggle();
        return true;
    }

    if (kind == Kind::momentary)
    {
        if (! isTriggerKey (key))
            return false;

        // Key repeat sends more presses while the key is held: the button is already on.
        if (! held)
        {
            // Set before switching on, so later repeats of the same key return early without a new
            // gesture.
            held = true;
            setOn (true);
        }

        return true;
    }

    // Ranged controls only; the keys below all act through the gestures of step(), largeStep() or
    // setPlainValue().
    const auto& range = parameter.getNormalisableRange();

    if (key == juce::KeyPress::upKey || key == juce::KeyPress::rightKey)
        step (1);
    else if (key == juce::KeyPress::downKey || key == juce::KeyPress::leftKey)
        step (-1);
    else if (key == juce::KeyPress::pageUpKey)
        largeStep (1);
    else if (key == juce::KeyPress::pageDownKey)
        largeStep (-1);
    else if (key == juce::KeyPress::homeKey)
        setPlainValue (range.start);
    else if (key == juce::KeyPress::endKey)
        setPlainValue (range.end);
    else
        return false;

    return true;
}

void ParameterAccess::keyStateChanged (bool)
{
    // The keyDown argument is ignored: the keyboard is asked directly, so a user who holds Space,
    // presses Return and then lets go of Space keeps the button on until Return is released too.
    if (kind != Kind::momentary || ! held)
        return;

    if (! juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::returnKey) &&
        ! juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::spaceKey))
    {
        held = false;
        setOn (false);
    }
}

std::unique_ptr<juce::AccessibilityHandler> ParameterAccess::createAccessibilityHandler (juce::Component& control)
{
    // Ranged controls get the slider role with no actions, and change only through the value
    // interface.
    if (kind == Kind::ranged)
        return std::make_unique<juce::AccessibilityHandler> (
            control, juce::AccessibilityRole::slider, juce::AccessibilityActions(),
            juce::AccessibilityHandler::Interfaces{ std::make_unique<ValueInterface> (*this) });

    // A screen reader cannot hold a momentary button: for it, a press latches the button until the next.
    return std::make_unique<SwitchHandler> (control, *this);
}
} // namespace vrm::UIKit
