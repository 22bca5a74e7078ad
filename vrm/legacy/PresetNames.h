#pragma once

#include <juce_core/juce_core.h>

namespace vrm::Legacy
{
/** The words a proposed preset name is made of. */
const juce::StringArray& presetNameAdjectives();
const juce::StringArray& presetNameCountableNouns();
const juce::StringArray& presetNameOtherNouns();
/** Adjectives in "-ing" that read well as they are and never take a past form. */
const juce::StringArray& keptIngAdjectives();

/** The past form a proposed name may use instead of an adjective: "amusing" becomes "amused",
    "breaking" becomes "broke"; the kept "-ing" words and all other words stay as they are. */
juce::String pastFormOfAdjective (const juce::String& adjective);

/** Two capitalised words, an adjective and a noun, drawn from `random` in a fixed order. */
juce::String randomPresetName (juce::Random& random);
} // namespace vrm::Legacy
