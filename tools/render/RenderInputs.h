#pragma once

#include "RenderOptions.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

class BrakkelAudioProcessor;

namespace render
{
/** A MIDI message at its sample in the render. */
struct TimedMidi
{
    juce::int64 sample;
    juce::MidiMessage message;
};

/** A WAV file as two channels (a mono file fills both) and its rate. Throws Failure (exitBadInput). */
juce::AudioBuffer<float> readWav (const juce::File& file, double& sampleRate);

/** The notes and other channel messages of a MIDI file, on their beats at `bpm`. Throws Failure. */
std::vector<TimedMidi> readMidi (const juce::File& file, double sampleRate, double bpm);

/** Applies --preset-file or --preset (the "Default" program when neither is given); returns the
    program's name. Throws Failure. */
juce::String applyProgram (BrakkelAudioProcessor& processor, const Options& options);

/** Applies one --set id=value in the parameter's own units. Throws Failure (exitUsage). */
void applySetting (BrakkelAudioProcessor& processor, const juce::String& id, const juce::String& text);
} // namespace render
