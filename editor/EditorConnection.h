#pragma once

#include "engine/GlitchEngine.h"
#include "engine/Recording.h"
#include "state/SessionFlags.h"
#include "vrm/legacy/AudioProcessorBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** What the editor sees of the plug-in: the host's processor (for its presets, settings folder and
    wrapper), the parameters, what the engine publishes and its recording, the flags a session stores, and
    the engage note's signal and what the host tells of its bars. The editor reaches nothing else. */
struct EditorConnection
{
    vrm::Legacy::AudioProcessorBase& processor;
    juce::AudioProcessorValueTreeState& parameters;
    const GlitchEngine::Display& display;
    const Recording& recording;
    SessionFlags& flags;

    /** Set by the audio thread when the engage note is pressed; the engage button clears it. */
    std::atomic<bool>& engageNoteReceived;

    /** What the host tells of its bars, as far as the audio thread has heard. */
    const std::atomic<HostBars>& hostBars;

    /** Where the engine's glitch decisions stood at its latest slice boundary. */
    const SnapshotSlot<DecisionState>& decisions;
};
