#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <functional>

/** One performance that every way of running brakkel plays the same: a few stopped blocks, then four
    bars at 120 bpm from the start of the timeline, with the same stereo input and the same block size.
    The host tests play it through the VST3 and LV2 bundles; the reference program plays it through the
    processor itself.
*/
namespace host_scenario
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr double bpm = 120.0;
constexpr int beatsPerBar = 4;
constexpr int stoppedBlocks = 8;
constexpr int bars = 4;
constexpr int numChannels = 2;

constexpr int playingBlocks = (int) (sampleRate * 60.0 / bpm * beatsPerBar * bars + blockSize - 1) / blockSize;
constexpr int playStart = stoppedBlocks * blockSize;
constexpr int totalSamples = (stoppedBlocks + playingBlocks) * blockSize;

/** A parameter setting in the parameter's own units. */
struct Setting
{
    const char* id;
    float value;
};

/** What the performance sets before it starts: the random generator reseeds at the start of play. */
inline constexpr Setting performanceSettings[] = { { "deterministic", 1.0f }, { "random_seed", 4242.0f } };

/** The input: a decaying tone on every beat over a quiet bed, different on each side, so that every
    reversed, displaced or repeated slice shows in the output. */
inline float inputSample (int channel, int index)
{
    const auto time = (double) index / sampleRate;
    const auto beatLength = 60.0 / bpm;
    const auto sinceBeat = std::fmod (time, beatLength);
    const auto pitch = channel == 0 ? 220.0 : 330.0;
    const auto tone = std::sin (juce::MathConstants<double>::twoPi * pitch * time) * std::exp (-sinceBeat * 12.0);
    const auto bed = 0.1 * std::sin (juce::MathConstants<double>::twoPi * (channel == 0 ? 57.0 : 83.0) * time);
    return (float) (0.7 * tone + bed);
}

/** The transport a host reports: stopped at 0, then playing from 0 at a steady tempo in 4/4. */
class PlayHead final : public juce::AudioPlayHead
{
public:
    void moveTo (int samples, bool isPlaying)
    {
        position = samples;
        playing = isPlaying;
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        const auto seconds = (double) position / sampleRate;
        const auto ppq = seconds * bpm / 60.0;
        const auto bar = (juce::int64) std::floor (ppq / beatsPerBar);

        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature{ beatsPerBar, 4 });
        info.setTimeInSamples (position);
        info.setTimeInSeconds (seconds);
        info.setPpqPosition (ppq);
        info.setPpqPositionOfLastBarStart ((double) (bar * beatsPerBar));
        info.setBarCount (bar);
        info.setIsPlaying (playing);
        return info;
    }

private:
    juce::int64 position = 0;
    bool playing = false;
};

using ProcessFunction = std::function<void (juce::AudioBuffer<float>&, juce::MidiBuffer&)>;

/** Plays the performance block by block through `process` and returns everything it put out. The
    caller has prepared the processor at sampleRate and blockSize and given it `playHead`. */
inline juce::AudioBuffer<float> play (PlayHead& playHead, const ProcessFunction& process)
{
    juce::AudioBuffer<float> output (numChannels, totalSamples);
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;

    for (int blockIndex = 0; blockIndex < stoppedBlocks + playingBlocks; ++blockIndex)
    {
        const auto start = blockIndex * blockSize;
        const auto isPlaying = blockIndex >= stoppedBlocks;
        playHead.moveTo (isPlaying ? start - playStart : 0, isPlaying);

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (channel, i, inputSample (channel, start + i));

        midi.clear();
        process (block, midi);

        for (int channel = 0; channel < numChannels; ++channel)
            output.copyFrom (channel, start, block, channel, 0, blockSize);
    }

    return output;
}

/** The file format the reference program writes: channel count, sample count, then each channel's
    samples as 32-bit floats, all little-endian. */
inline bool writeAudio (const juce::AudioBuffer<float>& audio, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);

    if (! stream.openedOk())
        return false;

    stream.writeInt (audio.getNumChannels());
    stream.writeInt (audio.getNumSamples());

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            stream.writeFloat (audio.getSample (channel, i));

    stream.flush();
    return stream.getStatus().wasOk();
}

inline juce::AudioBuffer<float> readAudio (const juce::File& file)
{
    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return {};

    const auto channels = stream.readInt();
    const auto samples = stream.readInt();

    if (channels <= 0 || channels > 8 || samples <= 0 ||
        stream.getTotalLength() != 8 + (juce::int64) channels * samples * 4)
        return {};

    juce::AudioBuffer<float> audio (channels, samples);

    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < samples; ++i)
            audio.setSample (channel, i, stream.readFloat());

    return audio;
}

} // namespace host_scenario
