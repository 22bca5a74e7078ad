#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace render
{
/** A stereo drum loop synthesised from scratch: kick, snare, closed and open hats in a two-bar pattern,
    in time with `bpm`, `numSamples` long. The same arguments always give the same samples. */
juce::AudioBuffer<float> synthesiseDemoLoop (double sampleRate, double bpm, int numSamples);

} // namespace render
