#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The host parameters, one for each row of the parameter table, in its order. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameters();

/** A chance from 0 to 100 percent in tenths, shown as "33.3%". Builds every chance parameter. */
std::unique_ptr<juce::AudioParameterFloat> makeProbability (const juce::String& id, const juce::String& name,
                                                            float defaultValue);
