/*
 * A gtest fixture that shows BrakkelEditor in a real desktop window for its own
 * BrakkelAudioProcessor and delivers keys through the window's peer. After each key it makes the
 * focus ring follow the keyboard focus, as the message loop would. HostView listens to the
 * processor and counts gesture begins and ends per parameter index, and gestures() checks that the
 * two counts match. The constructor adds the listener; the destructor destroys the editor first
 * and only then removes the listener.
 */
#pragma once

#include "editor/BrakkelEditor.h"
#include "plugin/BrakkelAudioProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

/** What the host hears of the parameters: gestures begun and ended, per parameter. */
struct HostView final : juce::AudioProcessorListener
{
    /* Only gestures are counted, so value and processor changes are ignored. */
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begun[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ended[index]; }

    /* Keyed by parameter index, and operator[] gives 0 for a parameter with no gestures. */
    std::map<int, int> begun, ended;
};

/** The editor in a window on screen, where keyboard focus lives, with the keys sent to it as the system
    sends them: to the focused control first, then up through its parents; Tab moves the focus. */
struct EditorOnScreen : ::testing::Test
{
    EditorOnScreen() { processor.addListener (&host); }

    ~EditorOnScreen() override
    {
        /* The editor goes first, while the host view is still listening to the processor. */
        editor.reset();
        processor.removeListener (&host);
    }

    /* The scale is stored on the processor before the editor is made. Adding the editor to the
       desktop gives it the peer that press and release send keys through. */
    void open (float scale = 0.666f)
    {
        processor.guiSize = scale;
        editor.reset (dynamic_cast<BrakkelEditor*> (processor.createEditor()));
        editor->addToDesktop (0);
        editor->setVisible (true);
        settle();
    }

    /** The focus notice the framework sends round a moment later, as the message loop would deliver it. */
    void settle()
    {
        if (editor != nullptr)
            editor->focusRing.followKeyboardFocus();
    }

    void press (const juce::KeyPress& key)
    {
        /* The key goes through the peer, so it reaches the focused control first and then its
           parents, as a real key would. */
        editor->getPeer()->handleKeyPress (key);
        settle();
    }

    void release()
    {
        /* false signals a key-up, with no key held down. */
        editor->getPeer()->handleKeyUpOrDown (false);
        settle();
    }

    static juce::Component* focused() { return juce::Component::getCurrentlyFocusedComponent(); }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.parameters.getParameter (id); }

    /* The parameter's current value in plain units rather than normalised. */
    float plain (const juce::String& id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

    void setPlain (const juce::String& id, float value)
    {
        parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (value));
    }

    /* Returns how many gestures were begun on the parameter, and also fails the test when any
       gesture was left open. */
    int gestures (const juce::String& id)
    {
        const auto index = parameter (id).getParameterIndex();
        EXPECT_EQ (host.begun[index], host.ended[index]) << id << ": every gesture begun is ended";
        return host.begun[index];
    }

    /** Every control of the editor with the parameter it works. */
    std::vector<std::pair<juce::String, juce::Component*>> parameterControls() const
    {
        auto& e = *editor;
        std::vector<std::pair<juce::String, juce::Component*>> controls{
            { "engage", e.engageButton.get() },
            { "triplet_mode", e.tripletMode->getComponent() },
            { "pass_thru", e.passThru->getComponent() },
            { "preserve_buffer", e.preserveBuffer->getComponent() },
            { "min_glitch_length", e.minGlitchLength->getComponent() },
            { "max_glitch_length", e.maxGlitchLength->getComponent() },
            { "force_repeat", e.forceRepeat->getComponent() },
            { "reverse_chance", e.reverseChance->getComponent() },
            { "random_chance", e.randomChance->getComponent() },
            { "repeat_chance", e.repeatChance->getComponent() },
            { "user_length", e.userLength->getComponent() },
            { "enable_envelope", e.enableEnvelope->getComponent() },
            { "envelope_length", e.envelopeLength->getComponent() },
            { "mix_amount", e.mixAmount->getComponent() },
            { "pdc", e.delayCompensation.slider.get() },
            { "deterministic", e.deterministic->getComponent() },
            { "random_seed", &e.randomSeedField },
        };

        const char* repeats[] = { "repeat_3quarters", "repeat_halfBar", "repeat_1beat", "repeat_three16ths",
                                  "repeat_8th",       "repeat_16th",    "repeat_32nd",  "repeat_64th",
                                  "repeat_128th",     "repeat_user" };

        /* The knobs are named by index from repeats, so their order must match that list, and at
           most ten knobs can be named. */
        for (size_t i = 0; i < e.repeatKnobs.size(); ++i)
            controls.emplace_back (repeats[i], e.repeatKnobs[i]->getComponent());

        /* The strips' controls take the parameter ID of the row each one belongs to. */
        for (const auto* strip : e.strips)
            for (const auto& [row, widget] : strip->getControls())
                controls.emplace_back (row.parameterID, widget->getComponent());

        return controls;
    }

    BrakkelAudioProcessor processor;
    HostView host;
    std::unique_ptr<BrakkelEditor> editor;
};
