#pragma once

#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>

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

/** A reader of a WAV file that brakkel-render can play: PCM or float, mono or stereo, at a rate it takes.
    Throws Failure (exitBadInput). */
std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file);

/** The notes and other channel messages of a MIDI file, on their beats at `bpm`. Throws Failure. */
std::vector<TimedMidi> readMidi (const juce::File& file, double sampleRate, double bpm);

/** Applies --preset-file or --preset (the "Default" program when neither is given); returns the
    program's name. Throws Failure. */
juce::String applyProgram (BrakkelAudioProcessor& processor, const Options& options);

/** Applies one --set id=value in the parameter's own units. Throws Failure (exitUsage). */
void applySetting (BrakkelAudioProcessor& processor, const juce::String& id, const juce::String& text);
} // namespace render
