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

    /** How much of their light the filter's knobs keep while the filter is off. */
    static constexpr float offFilterAlpha = 0.4f;

private:
    /** Dims the filter's knobs while the filter is off, and says so in their tooltips; they stay free to
        turn, so a filter can be set up before it is switched on. */
    void showFilterOn (bool on);

    /** The filter's knobs with what their tooltips say while the filter is on. */
    std::vector<std::pair<const Widget*, juce::String>> filterTooltips;
    std::unique_ptr<juce::ParameterAttachment> filterFollower;

    /** Every control, in reading order, which is also the keyboard's. */
    std::vector<const Widget*> controls() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShapingStrip)
};
