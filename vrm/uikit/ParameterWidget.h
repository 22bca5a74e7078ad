#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "vrm/uikit/ParameterAccess.h"

#include <memory>

namespace vrm::UIKit
{
/** The toolkit widget kinds the factory can make; codes below 10 are sliders, 10 and above buttons. */
enum class WidgetType : int
{
    smallKnob = 0,
    smallKnobLight = 1,
    bigKnob = 2,
    bigKnobLight = 3,
    metalKnob = 4,
    horizontalSlider = 6,
    verticalMultiSwitch = 7,
    horizontalMultiSwitch = 8,
    verticalSwitch = 10,
    horizontalSwitch = 11,
    pushButton = 12,
};

/** Makes a toolkit widget of the given type, answering the left mouse button only, bound to one
    parameter by the framework's attachment, and owns both. The widget can be reached and worked from the
    keyboard and by screen readers (ParameterAccess). The caller adds the widget (slider or button,
    whichever is not null) to its component tree and sets its bounds and type-specific fields.

    Types without a widget (codes 5 and 9, or any code outside the list) make neither widget nor
    attachment.
*/
class ParameterWidget final
{
public:
    ParameterWidget (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, WidgetType type);
    ~ParameterWidget();

    /** The widget as a component, or null for a type without one. */
    juce::Component* getComponent() const;

    /** Keyboard and screen-reader access to the parameter; declared first, so it outlives the widget. */
    std::unique_ptr<ParameterAccess> access;

    // Declared in this order so that each attachment is destroyed before its widget.
    std::unique_ptr<juce::Slider> slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachment;
    std::unique_ptr<juce::Button> button;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachment;
    WidgetType type;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterWidget)
};
} // namespace vrm::UIKit
