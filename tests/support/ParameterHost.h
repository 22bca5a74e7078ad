#pragma once

#include "state/ParameterHandles.h"
#include "state/ParameterLayout.h"
#include "state/SessionFlags.h"

#include "ParametersOnlyProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** brakkel's parameters as the processor makes them, held by a processor that does nothing else: for the
    tests of what makes, reads and works the parameters (the table, the texts, the editor's controls) below
    the plug-in. A host sees the same parameters, gestures and listeners as on the plug-in's processor. */
class ParameterHost final : public ParametersOnlyProcessor
{
public:
    ParameterHost() : ParametersOnlyProcessor ("brakkel parameters") {}

    /** Every parameter's value in the setting it fills, as the processor reads them for a block, with a new
        instance's session flags. */
    GlitchSettings readSettings() const noexcept { return handles.read (flags); }

    juce::AudioProcessorValueTreeState parameters{ *this, nullptr, "brakkel", createParameters() };

    /** The engage note's signal, which the engage button clears. */
    std::atomic<bool> engageNoteReceived{ false };

private:
    const SessionFlags flags{};
    const ParameterHandles handles = ParameterHandles::from (parameters);
};
