#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vrm::UIKit
{
/** A horizontal fader: a thin groove with a ribbed metal thumb, range start at the left. Dragging moves
    the value relative to where the drag started; a click never jumps it. */
class HorizontalSlider : public juce::Slider
{
public:
    HorizontalSlider();

    void paint (juce::Graphics& g) override;

private:
    juce::Image trackLeftImage, trackMiddleImage, trackRightImage, thumbImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalSlider)
};
} // namespace vrm::UIKit
