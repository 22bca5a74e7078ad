#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A chance from 0 to 100 percent in tenths, shown as "33.3%". Builds the ten repeat-length chances. */
std::unique_ptr<juce::AudioParameterFloat> makeProbability (const juce::String& id, const juce::String& name,
                                                            float defaultValue);
