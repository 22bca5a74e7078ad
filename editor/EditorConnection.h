#pragma once

#include "engine/GlitchEngine.h"
#include "engine/Recording.h"
#include "state/SessionFlags.h"
#include "vrm/legacy/AudioProcessorBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** What the editor sees of the plug-in: the host's processor (for its presets, settings folder and
    wrapper), the parameters, what the engine publishes and its recording, the flags a session stores, and
    the engage note's signal. The editor reaches nothing else. */
struct EditorConnection
{
    vrm::Legacy::AudioProcessorBase& processor;
    juce::AudioProcessorValueTreeState& parameters;
    const GlitchEngine::Display& display;
    const Recording& recording;
    SessionFlags& flags;

    /** Set by the audio thread when the engage note is pressed; the engage button clears it. */
    std::atomic<bool>& engageNoteReceived;
};
