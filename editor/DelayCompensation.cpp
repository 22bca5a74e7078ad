#include "editor/DelayCompensation.h"
#include "state/ParameterTable.h"

#include "vrm/uikit/Style.h"

namespace
{
/** Title and value text height, in pixels. */
constexpr float textHeight = 10.0f;

/** The slider's value is drawn in the right 100 pixels. */
constexpr int valueWidth = 100;

/** The thumb is a vertical line this thick. */
constexpr float thumbThickness = 2.0f;

/** The text box sits at the right of the slider, 80 × 16 pixels. */
constexpr int textBoxWidth = 80;
constexpr int textBoxHeight = 16;
} // namespace

const juce::Colour DelayCompensation::backgroundColour{ 0xd9000000 }; // black, about 85 % opaque
const juce::Colour DelayCompensation::trackColour{ 0xffb6b6b6 };      // white at 5/7: 255 × 5 / 7 = 182 = 0xb6
const juce::Colour DelayCompensation::disabledColour{ 0xff555555 };

//==============================================================================
void SampleOffsetSlider::paintOverChildren (juce::Graphics& g)
{
    g.setColour (isEnabled() ? juce::Colours::white : DelayCompensation::disabledColour);
    g.setFont (vrm::UIKit::Fonts::regular.withHeight (textHeight));
    g.drawText (getTextFromValue (getValue()), getWidth() - valueWidth, 0, valueWidth, getHeight(),
                juce::Justification::centredRight, true);
}

//==============================================================================
void OffsetSliderLaF::drawLinearSlider (juce::Graphics& g, int x, int, int width, int height, float sliderPos, float,
                                        float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto enabled = slider.isEnabled();
    const auto middle = (float) height / 2.0f;

    g.setColour (enabled ? DelayCompensation::trackColour : DelayCompensation::disabledColour);
    g.drawLine (0.0f, middle, (float) width + 1.0f, middle, 1.0f);

    // The thumb's position counts from the slider's left indent, which is itself the thumb radius: the
    // line runs from one pixel in at the minimum to the track's end at the maximum.
    const auto radius = (float) getSliderThumbRadius (slider);
    const auto thumbX = (float) x + sliderPos - 2.0f * radius + 1.0f;

    g.setColour (enabled ? juce::Colours::white : DelayCompensation::disabledColour);
    g.drawLine (thumbX, 0.0f, thumbX, (float) height, thumbThickness);
}

int OffsetSliderLaF::getSliderThumbRadius (juce::Slider&)
{
    return 2;
}

juce::Label* OffsetSliderLaF::createSliderTextBox (juce::Slider&)
{
    // The slider takes ownership. The box keeps its place but draws nothing: SampleOffsetSlider paints
    // the value over it.
    auto* label = new juce::Label ({}, {});
    label->setJustificationType (juce::Justification::centredRight);
    label->setColour (juce::Label::textColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    return label;
}

//==============================================================================
DelayCompensation::DelayCompensation (juce::AudioProcessorValueTreeState& state)
{
    closeButton.colours[0] = juce::Colours::white;
    closeButton.colours[1] = trackColour;
    closeButton.thickness = 2.0f;
    closeButton.onClick = [this] { setVisible (false); };
    closeButton.setTitle ("Close delay compensation");
    addAndMakeVisible (closeButton);

    access = std::make_unique<vrm::UIKit::ParameterAccess> (*state.getParameter (ParameterIDs::pdc),
                                                            vrm::UIKit::ParameterAccess::Kind::ranged);
    slider = std::make_unique<vrm::UIKit::ParameterControl<vrm::LeftClickOnly<SampleOffsetSlider>>> (
        *access, juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    slider->setTextBoxStyle (juce::Slider::TextBoxRight, true, textBoxWidth, textBoxHeight);
    attachment =
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, ParameterIDs::pdc, *slider);
    addAndMakeVisible (*slider);
    slider->setLookAndFeel (&sliderLookAndFeel);

    // Keyboard order inside the panel: the slider, then the cross.
    slider->setExplicitFocusOrder (1);
    closeButton.setExplicitFocusOrder (2);
}

DelayCompensation::~DelayCompensation()
{
    slider->setLookAndFeel (nullptr);
}

void DelayCompensation::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    g.setColour (juce::Colours::white);
    g.setFont (vrm::UIKit::Fonts::regular.withHeight (textHeight));
    g.drawText ("Delay compensation", 5, 5, 100, 10, juce::Justification::centredLeft, true);
}

void DelayCompensation::resized()
{
    const auto w = getWidth();
    closeButton.setBounds (w - 15, 5, 10, 10);
    slider->setBounds (sliderLeft, 22, w - sliderLeft - sliderRightMargin, 16);
}
