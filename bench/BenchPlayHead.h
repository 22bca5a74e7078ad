#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace bench
{
/** A host's transport as the benchmarks drive it: a tempo, a time and play/stop. */
struct PlayHead final : juce::AudioPlayHead
{
    double bpm = 120.0;
    juce::int64 time = 0;
    bool playing = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeInSamples (time);
        info.setIsPlaying (playing);
        return info;
    }
};
} // namespace bench
