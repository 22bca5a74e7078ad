#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vrm::UIKit
{
/** A slider's value in a bubble beside it: shown while the slider is dragged and while the mouse rests on
    it (until hoverTimeoutMs has passed), hidden when the mouse leaves or the drag
    ends, and updated whenever the value changes while it shows.

    It stands in for the framework's popup display so that its owner decides how far from the slider it
    opens (a window that scales scales that too) and how long it lives: it is a child of the component
    given, draws with that component's look and feel, and takes only its side, font and text colour from
    the slider. Destroy it before the slider.
*/
class ValueBubble final : public juce::BubbleComponent, private juce::Slider::Listener, private juce::Timer
{
public:
    ValueBubble (juce::Slider& slider, juce::Component& parent);
    ~ValueBubble() override;

    /** Pixels between the bubble's body and the slider; the arrow spans them. */
    void setDistance (int pixels);
    int getDistance() const { return distance; }

    /** Shows the bubble with the slider's current value, or updates it when it shows already. */
    void show();
    void hide();

    /** How long the bubble stays while the mouse rests on the slider. */
    int hoverTimeoutMs = 2000;

    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics& g, int width, int height) override;

private:
    /** The mouse resting on the slider, as it reaches it. */
    struct HoverFollower final : juce::MouseListener
    {
        explicit HoverFollower (ValueBubble& b)
            : bubble (b)
        {
        }

        void mouseEnter (const juce::MouseEvent&) override { bubble.hover(); }
        void mouseMove (const juce::MouseEvent&) override { bubble.hover(); }
        void mouseExit (const juce::MouseEvent&) override { bubble.hide(); }

        ValueBubble& bubble;
    };

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void timerCallback() override;
    void hover();
    juce::Font getFont() const;

    juce::Slider& slider;
    HoverFollower follower{ *this };
    bool dragging = false;
    juce::String text;
    int distance = 10;
    double lastHidden = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueBubble)
};
} // namespace vrm::UIKit
