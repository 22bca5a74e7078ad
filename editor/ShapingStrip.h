#pragma once

#include "editor/FoldingStrip.h"
#include "vrm/uikit/ParameterWidget.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The repeat shaping strip: how each cycle of a beat repeat differs from the one before (pitch, level,
    length) and the filter on the glitched sound with its sweep from cycle to cycle. Its controls are the
    toolkit's knobs and a four-position switch, attached to their parameters by ID. */
class ShapingStrip final : public FoldingStrip
{
public:
    ShapingStrip (juce::AudioProcessorValueTreeState& parameters, std::atomic<bool>& shown);
    ~ShapingStrip() override;

    std::vector<std::pair<juce::Slider*, float>> getSliders() const override;
    void resized() override;

    using Widget = std::unique_ptr<vrm::UIKit::ParameterWidget>;
    Widget repeatPitch, repeatDecay, repeatGate, filterMode, filterFrequency, filterResonance, filterSweep;

private:
    /** Every control, in reading order, which is also the keyboard's. */
    std::vector<const Widget*> controls() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShapingStrip)
};
