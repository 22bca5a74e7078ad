#pragma once

#include "TempoMap.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace render
{
/** The transport of an offline render, as a host's play head reports it: playing from time 0 through a
    tempo map, with the tempo, the time in samples and seconds, the position in quarter notes, the last bar
    line and the time signature of the block that starts at `time`. */
class RenderPlayHead final : public juce::AudioPlayHead
{
public:
    explicit RenderPlayHead (const TempoMap& tempoMap);

    juce::Optional<PositionInfo> getPosition() const override;

    juce::int64 time = 0;
    bool playing = false;

private:
    const TempoMap& map;
};

} // namespace render
