#include "ParameterWidget.h"

#include "Buttons.h"
#include "HorizontalSlider.h"
#include "Knobs.h"
#include "LeftClickOnly.h"
#include "Switches.h"

namespace vrm::UIKit
{
namespace
{
    std::unique_ptr<juce::Slider> makeSlider (WidgetType type)
    {
        switch (type)
        {
            case WidgetType::smallKnob:
                return std::make_unique<LeftClickOnly<SmallKnob>> (false);
            case WidgetType::smallKnobLight:
                return std::make_unique<LeftClickOnly<SmallKnob>> (true);
            case WidgetType::bigKnob:
                return std::make_unique<LeftClickOnly<BigKnob>> (false);
            case WidgetType::bigKnobLight:
                return std::make_unique<LeftClickOnly<BigKnob>> (true);
            case WidgetType::metalKnob:
                return std::make_unique<LeftClickOnly<MetalKnob>>();
            case WidgetType::horizontalSlider:
                return std::make_unique<LeftClickOnly<HorizontalSlider>>();
            case WidgetType::verticalMultiSwitch:
                return std::make_unique<LeftClickOnly<VerticalMultiSwitch>>();
            case WidgetType::horizontalMultiSwitch:
                return std::make_unique<LeftClickOnly<HorizontalMultiSwitch>>();
            case WidgetType::verticalSwitch:
            case WidgetType::horizontalSwitch:
            case WidgetType::pushButton:
                break;
        }

        return {};
    }

    std::unique_ptr<juce::Button> makeButton (WidgetType type)
    {
        switch (type)
        {
            case WidgetType::verticalSwitch:
                return std::make_unique<LeftClickOnly<VerticalSwitch>>();
            case WidgetType::horizontalSwitch:
                return std::make_unique<LeftClickOnly<HorizontalSwitch>>();
            case WidgetType::pushButton:
                return std::make_unique<LeftClickOnly<PushButton>>();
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
} // namespace

ParameterWidget::ParameterWidget (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                                  WidgetType widgetType)
    : slider (makeSlider (widgetType))
    , button (makeButton (widgetType))
    , type (widgetType)
{
    if (slider != nullptr)
        sliderAttachment =
            std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterID, *slider);

    if (button != nullptr)
        buttonAttachment =
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, parameterID, *button);
}

ParameterWidget::~ParameterWidget() = default;

juce::Component* ParameterWidget::getComponent() const
{
    if (slider != nullptr)
        return slider.get();

    return button.get();
}
} // namespace vrm::UIKit
