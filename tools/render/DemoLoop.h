#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

namespace render
{
/** Where each sixteenth note of the loop starts, in samples (a fraction allowed). */
using SixteenthTimes = std::function<double (int sixteenth)>;

/** A stereo drum loop synthesised from scratch: kick, snare, closed and open hats in a two-bar pattern of
    sixteenths (in 4/4), each hit starting where `sixteenthTimes` says, `numSamples` long. The same
    arguments always give the same samples. */
juce::AudioBuffer<float> synthesiseDemoLoop (double sampleRate, const SixteenthTimes& sixteenthTimes, int numSamples);

/** The loop in time with a steady `bpm`. */
juce::AudioBuffer<float> synthesiseDemoLoop (double sampleRate, double bpm, int numSamples);

} // namespace render
