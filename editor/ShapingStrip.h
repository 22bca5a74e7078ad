#pragma once

#include "editor/FoldingStrip.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The repeat shaping strip: how each cycle of a beat repeat differs from the one before (pitch, level,
    length) and the filter on the glitched sound with its sweep from cycle to cycle. Its controls are the
    toolkit's knobs and a four-position switch, the rows of ShapingLayout::controls. */
class ShapingStrip final : public FoldingStrip
{
public:
    ShapingStrip (juce::AudioProcessorValueTreeState& parameters, std::atomic<bool>& shown);
    ~ShapingStrip() override;

    /** How much of their light the filter's knobs keep while the filter is off. */
    static constexpr float offFilterAlpha = 0.4f;

private:
    /** Dims the filter's knobs while the filter is off, and says so in their tooltips; they stay free to
        turn, so a filter can be set up before it is switched on. */
    void showFilterOn (bool on);

    std::unique_ptr<juce::ParameterAttachment> filterFollower;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShapingStrip)
};
