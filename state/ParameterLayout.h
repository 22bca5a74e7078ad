#pragma once

#include "state/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The 27 parameters in the order hosts list them, with their ranges, defaults and value texts. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameters();

/** A chance from 0 to 100 percent in tenths, shown as "33.3%". Builds the ten repeat-length chances. */
std::unique_ptr<juce::AudioParameterFloat> makeProbability (const juce::String& id, const juce::String& name,
                                                            float defaultValue);

/** Direct handles to the parameter objects, so the audio thread never looks a parameter up by its ID.
    The value tree state owns the objects; the handles stay valid for its whole life. */
struct ParameterHandles
{
    /** Finds every parameter of createParameters() in `state`. */
    static ParameterHandles from (juce::AudioProcessorValueTreeState& state);

    juce::AudioParameterBool* engage = nullptr;
    juce::AudioParameterBool* tripletMode = nullptr;
    juce::AudioParameterBool* passThru = nullptr;
    juce::AudioParameterBool* preserveBuffer = nullptr;
    juce::AudioParameterInt* minGlitchLength = nullptr;
    juce::AudioParameterInt* maxGlitchLength = nullptr;
    juce::AudioParameterBool* forceRepeat = nullptr;
    juce::AudioParameterFloat* reverseChance = nullptr;
    juce::AudioParameterFloat* randomChance = nullptr;
    juce::AudioParameterFloat* repeatChance = nullptr;
    std::array<juce::AudioParameterFloat*, repeatRows.size()> repeatChances{};
    juce::AudioParameterInt* userLength = nullptr;
    juce::AudioParameterBool* enableEnvelope = nullptr;
    juce::AudioParameterBool* envelopeLength = nullptr;
    juce::AudioParameterFloat* mixAmount = nullptr;
    juce::AudioParameterInt* pdc = nullptr;
    juce::AudioParameterBool* deterministic = nullptr;
    juce::AudioParameterInt* randomSeed = nullptr;
};
