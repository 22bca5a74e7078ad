#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

/** The big engage button. Pressing engages and releasing disengages, but holding it for 30 timer ticks
    (about 1.2 seconds) latches it on, which a short green flash confirms; the next click then disengages.
    The MIDI engage note drops the latch.

    From the keyboard, Return or Space held down is a held press, latching the same way. A screen reader,
    which cannot hold a press, latches the button on with one press and lets it go with the next. */
class EngageButton : public juce::Button, public juce::Timer
{
public:
    /** Shows `engage`; `engageNoteReceived` is the audio thread's news of the engage note, which drops
        the latch. */
    EngageButton (juce::AudioProcessorValueTreeState& parameters, std::atomic<bool>& engageNoteReceived);
    ~EngageButton() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    bool hitTest (int x, int y) override;
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;
    void timerCallback() override;

    /** A press and a release of the button, by the mouse or the keyboard. */
    void press();
    void release();

    /** On and latched when off, off when on: the screen reader's press. */
    void toggleLatched();

    /** Ticks a press must be held to latch: 30 × 40 ms. */
    static constexpr int ticksToLatch = 30;

    /** Ticks of the latch flash; the green picture shows while at least two remain. */
    static constexpr int flashTicks = 9;

    juce::AudioProcessorValueTreeState& parameters;
    std::atomic<bool>& engageNoteReceived;
    juce::Image offImage, onImage, latchedImage;
    int flashCountdown = 0;
    bool latched = false;
    bool releaseDisengages = true;
    int holdCountdown = 0;
    bool keyHeld = false;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EngageButton)
};
