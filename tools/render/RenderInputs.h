#pragma once

#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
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

/** Where a position in quarter notes falls in the render, in samples (a fraction allowed). */
using QuarterTimes = std::function<double (double quarters)>;

/** The notes and other channel messages of a MIDI file, on their beats as `quarterTimes` places them (files
    timed in SMPTE frames keep their times in seconds). Throws Failure. */
std::vector<TimedMidi> readMidi (const juce::File& file, double sampleRate, const QuarterTimes& quarterTimes);

/** Applies --preset-file or --preset (the "Default" program when neither is given); returns the
    program's name. Throws Failure. */
juce::String applyProgram (BrakkelAudioProcessor& processor, const Options& options);

/** Applies one --set id=value in the parameter's own units. Throws Failure (exitUsage). */
void applySetting (BrakkelAudioProcessor& processor, const juce::String& id, const juce::String& text);
} // namespace render
