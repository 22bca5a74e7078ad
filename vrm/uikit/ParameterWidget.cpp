/*
 * Builds the control for one parameter. It looks the parameter up in the state tree and wraps it
 * in a ParameterAccess whose kind follows from the widget type. It then makes either a slider or a
 * button for that type and binds it to the parameter with the framework's attachment. Last, it
 * gives the focus ring a shape for that type. makeSlider and makeButton each return null for the
 * other's types and for codes outside the list, so at most one widget exists, and getComponent
 * returns it. The access is made first and lent by raw pointer to the factories.
 */
#include "ParameterWidget.h"

#include "Buttons.h"
#include "FocusRing.h"
#include "HorizontalSlider.h"
#include "Knobs.h"
#include "LeftClickOnly.h"
#include "ParameterAccess.h"
#include "Switches.h"

namespace vrm::UIKit
{
namespace
{
    /** The widget kind, answering the left button only, with keyboard and screen-reader access when the
        parameter exists. */
    template <typename Base, typename Widget, typename... Args>
    std::unique_ptr<Base> make (ParameterAccess* access, Args&&... args)
    {
        // With a parameter found, the widget is wrapped so it takes the access by reference, which
        // is why that access must live as long as the widget. Any extra arguments, such as a
        // knob's light flag, go on to the widget's own constructor.
        if (access != nullptr)
            return std::make_unique<ParameterControl<LeftClickOnly<Widget>>> (*access, std::forward<Args> (args)...);

        // Without a parameter the widget still ignores buttons other than the left one, but it has
        // no keyboard or screen-reader wrapper.
        return std::make_unique<LeftClickOnly<Widget>> (std::forward<Args> (args)...);
    }

    std::unique_ptr<juce::Slider> makeSlider (WidgetType type, ParameterAccess* access)
    {
        // Button types fall through to the null result below, and so does a code outside the enum,
        // such as 5 or 9 cast to WidgetType.
        switch (type)
        {
            case WidgetType::smallKnob:
                // The bool is passed straight to the knob's constructor: false here, true for the
                // light variant below.
                return make<juce::Slider, SmallKnob> (access, false);
            case WidgetType::smallKnobLight:
                return make<juce::Slider, SmallKnob> (access, true);
            case WidgetType::bigKnob:
                return make<juce::Slider, BigKnob> (access, false);
            case WidgetType::bigKnobLight:
                return make<juce::Slider, BigKnob> (access, true);
            case WidgetType::metalKnob:
                return make<juce::Slider, MetalKnob> (access);
            case WidgetType::horizontalSlider:
                return make<juce::Slider, HorizontalSlider> (access);
            case WidgetType::verticalMultiSwitch:
                return make<juce::Slider, VerticalMultiSwitch> (access);
            case WidgetType::horizontalMultiSwitch:
                return make<juce::Slider, HorizontalMultiSwitch> (access);
            case WidgetType::verticalSwitch:
            case WidgetType::horizontalSwitch:
            case WidgetType::pushButton:
                break;
        }

        return {};
    }

    // Mirror of makeSlider: only the three button types make a widget, and every slider type gives
    // null.
    std::unique_ptr<juce::Button> makeButton (WidgetType type, ParameterAccess* access)
    {
        switch (type)
        {
            case WidgetType::verticalSwitch:
                return make<juce::Button, VerticalSwitch> (access);
            case WidgetType::horizontalSwitch:
                return make<juce::Button, HorizontalSwitch> (access);
            case WidgetType::pushButton:
                return make<juce::Button, PushButton> (access);
            case WidgetType::smallKnob:
            case WidgetType::smallKnobLight:
            case WidgetType::bigKnob:
            case WidgetType::bigKnobLight:
            case WidgetType::metalKnob:
            case WidgetType::horizontalSlider:
            case WidgetType::verticalMultiSwitch:
            case WidgetType::horizontalMultiSwitch:
                break;
        }

        return {};
    }

    /** How the keyboard and screen readers work a widget type's parameter. */
    ParameterAccess::Kind accessKind (WidgetType type)
    {
        if (type == WidgetType::pushButton)
            return ParameterAccess::Kind::momentary;

        // Worked through the codes: pushButton (12) is taken above, so 10 and 11, the two-state
        // switches, come out as toggle, and 0 to 8, the knobs, fader and multi-switches, as
        // ranged. A cast code above 12 would also count as toggle.
        return (int) type >= 10 ? ParameterAccess::Kind::toggle : ParameterAccess::Kind::ranged;
    }

    std::unique_ptr<ParameterAccess> makeAccess (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                                 WidgetType type)
    {
        // An id missing from the state gives a null access, and the widgets are then made without
        // the wrapper.
        if (auto* parameter = state.getParameter (id))
            return std::make_unique<ParameterAccess> (*parameter, accessKind (type));

        return {};
    }
} // namespace

// Members are set up in declaration order, so access already holds its object when access.get() is
// passed to the two factories.
ParameterWidget::ParameterWidget (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                                  WidgetType widgetType)
    : access (makeAccess (state, parameterID, widgetType))
    , slider (makeSlider (widgetType, access.get()))
    , button (makeButton (widgetType, access.get()))
    , type (widgetType)
{
    // The attachment is made only after its widget exists. From then on it keeps the widget and
    // the parameter in step.
    if (slider != nullptr)
        sliderAttachment =
            std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterID, *slider);

    if (button != nullptr)
        buttonAttachment =
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, parameterID, *button);

    // The focus ring hugs each kind's artwork, clear of the labels printed round it: a circle just outside
    // a knob's ring of marks (the small knob's reach 0.3 of its width from the centre, the big knob's
    // 0.26) or just outside a metal knob's face or a button's, a pill round a switch's track. The fader
    // takes the ring's plain frame.
    if (auto* component = getComponent())
    {
        // The switch reads the type member, which the initialiser list has already set.
        switch (type)
        {
            case WidgetType::smallKnob:
            case WidgetType::smallKnobLight:
                FocusRing::setShape (*component, 0.185f, true);
                break;
            case WidgetType::bigKnob:
            case WidgetType::bigKnobLight:
                FocusRing::setShape (*component, 0.22f, true);
                break;
            case WidgetType::metalKnob:
                FocusRing::setShape (*component, 0.1f, true);
                break;
            case WidgetType::pushButton:
                FocusRing::setShape (*component, 0.05f, true);
                break;
            case WidgetType::verticalSwitch:
            case WidgetType::horizontalSwitch:
            case WidgetType::verticalMultiSwitch:
            case WidgetType::horizontalMultiSwitch:
                FocusRing::setShape (*component, -0.06f, true);
                break;
            case WidgetType::horizontalSlider:
                break;
        }
    }
}

// Members are destroyed in reverse declaration order: each attachment before its widget, and both
// widgets before the access they hold a reference to.
ParameterWidget::~ParameterWidget() = default;

// Checking the slider first is enough, because at most one of the two is ever non-null. Null is
// returned only for a type without a widget.
juce::Component* ParameterWidget::getComponent() const
{
    if (slider != nullptr)
        return slider.get();

    return button.get();
}
} // namespace vrm::UIKit
