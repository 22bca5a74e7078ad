/*
 * Reports the offline render's transport as a host would: getPosition looks up the tempo-map
 * position at the sample `time` and fills a PositionInfo. Seconds come from the map's sample rate.
 * `time` and `playing` are public, so each call reports whatever the caller last set them to.
 */
#include "RenderPlayHead.h"

namespace render
{
RenderPlayHead::RenderPlayHead (const TempoMap& tempoMap)
    : map (tempoMap)
{
}

juce::Optional<juce::AudioPlayHead::PositionInfo> RenderPlayHead::getPosition() const
{
    const auto position = map.positionAt (time);
    const auto& meter = map.getMeter();

    PositionInfo info;
    info.setBpm (position.bpm);
    info.setTimeSignature (TimeSignature{ meter.numerator, meter.denominator });
    info.setTimeInSamples (time);
    info.setTimeInSeconds ((double) time / map.getSampleRate());
    info.setPpqPosition (position.ppq);
    info.setPpqPositionOfLastBarStart (position.ppqOfLastBarStart);
    info.setIsPlaying (playing);
    return info;
}

} // namespace render
