#pragma once

#include "engine/GlitchSettings.h"
#include "state/ParameterTable.h"
#include "state/SessionFlags.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** Direct handles to the parameter objects, one for each row of the parameter table, so the audio thread
    never looks a parameter up by its ID. The value tree state owns the objects; the handles stay valid for
    its whole life. */
class ParameterHandles final
{
public:
    /** Finds every parameter of the table in `state`. */
    static ParameterHandles from (juce::AudioProcessorValueTreeState& state);

    /** Every parameter's value in the setting it fills, brought into range; the fields no parameter fills
        (the session's flags) come from `others`. Reads each parameter once, allocates nothing. */
    GlitchSettings read (const GlitchSettings& others) const noexcept;

    /** What the engine plays with: every parameter, as `read` has them, and the flags a session keeps
        that change the sound (the reverse guard, following the host's bars). */
    GlitchSettings read (const SessionFlags& flags) const noexcept;

    /** The parameter of row `index` of the table. */
    juce::RangedAudioParameter& operator[] (size_t index) const noexcept { return *parameters[index]; }

private:
    std::array<juce::RangedAudioParameter*, parameterCount> parameters{};
};
