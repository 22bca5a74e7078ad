#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "vrm/uikit/PressAccess.h"

/** The dice beside the seed field: a left click draws a new random seed and hands it to the host as one
    gesture. It works whether or not the seed is in use. The seeds it draws are ones the parameter holds
    exactly, so the field can scrub on from them one by one. */
class DiceButton final : public juce::Component
{
public:
    explicit DiceButton (juce::AudioProcessorValueTreeState& state);

    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;

    /** Draws a new seed and hands it to the host as one gesture. */
    void roll();

    /** A random whole-number seed from the part of the parameter's range where a float holds every number,
        one the parameter holds exactly. */
    static float drawSeed (const juce::RangedAudioParameter& seedParameter);

    juce::AudioProcessorValueTreeState& valueTreeState;
    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<juce::Drawable> icon;

    /** The icon's opacity at rest and while the mouse is over it. */
    static constexpr float restingOpacity = 0.7f;
    static constexpr float hoverOpacity = 0.85f;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** "Roll Random Seed", Return or Space, and the screen reader's press. */
    std::unique_ptr<vrm::UIKit::PressAccess> access;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DiceButton)
};
