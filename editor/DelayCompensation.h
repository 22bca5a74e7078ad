#pragma once

#include "vrm/uikit/Buttons.h"
#include "vrm/uikit/LeftClickOnly.h"
#include "vrm/uikit/ParameterAccess.h"
#include "vrm/uikit/VRMLaF.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The scope's delay slider: draws its value (a number of samples) over its own, invisible text box. */
class SampleOffsetSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    void paintOverChildren (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleOffsetSlider)
};

/** A hairline track with a thin vertical thumb, and a text box that shows nothing of its own. */
class OffsetSliderLaF final : public vrm::VRMLaF
{
public:
    OffsetSliderLaF() = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OffsetSliderLaF)
};

/** The translucent strip across the top of the editor that sets how many samples the scope's waveform
    is shifted by to make up for the host's delay. The cross at the right hides it again. It stays 55
    pixels high at every window scale. */
class DelayCompensation final : public juce::Component
{
public:
    explicit DelayCompensation (juce::AudioProcessorValueTreeState& state);
    ~DelayCompensation() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    vrm::UIKit::XButton closeButton;
    OffsetSliderLaF sliderLookAndFeel;

    /** The slider's keyboard and screen-reader access to `pdc`. */
    std::unique_ptr<vrm::UIKit::ParameterAccess> access;
    std::unique_ptr<vrm::UIKit::ParameterControl<vrm::LeftClickOnly<SampleOffsetSlider>>> slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    /** Unscaled height of the panel, in pixels. */
    static constexpr int panelHeight = 55;

    /** Room left of the slider for the title, and right of it for the cross. */
    static constexpr int sliderLeft = 80;
    static constexpr int sliderRightMargin = 20;

    static const juce::Colour backgroundColour;
    static const juce::Colour trackColour;
    static const juce::Colour disabledColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayCompensation)
};
