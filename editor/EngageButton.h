#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BrakkelAudioProcessor;

/** The big engage button. Pressing engages and releasing disengages, but holding it for 30 timer ticks
    (about 1.2 seconds) latches it on, which a short green flash confirms; the next click then disengages.
    The MIDI engage note drops the latch. */
class EngageButton : public juce::Button, public juce::Timer
{
public:
    explicit EngageButton (BrakkelAudioProcessor& processor);
    ~EngageButton() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;
    void timerCallback() override;

    /** Ticks a press must be held to latch: 30 × 40 ms. */
    static constexpr int ticksToLatch = 30;

    /** Ticks of the latch flash; the green picture shows while at least two remain. */
    static constexpr int flashTicks = 9;

    BrakkelAudioProcessor* processor;
    juce::Image offImage, onImage, latchedImage;
    int flashCountdown = 0;
    bool latched = false;
    bool releaseDisengages = true;
    int holdCountdown = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EngageButton)
};
