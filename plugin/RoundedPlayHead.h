#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

/** A play head whose sample time is the host's time in seconds rounded to the nearest sample.

    A CLAP host gives its position in seconds only (in fixed point, 2^-31 s); the wrapper turns that into
    samples by cutting off the fraction, so a block that starts on sample 1000 is reported at 999 about half
    the time, and the clock would see a one-sample jump back at every other block. Rounding gives the sample
    the host meant. Everything else is passed on as the host said it.
*/
class RoundedPlayHead final : public juce::AudioPlayHead
{
public:
    RoundedPlayHead (juce::AudioPlayHead* hostPlayHead, double sampleRate) noexcept
        : host (hostPlayHead)
        , rate (sampleRate)
    {
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (host == nullptr)
            return {};

        auto position = host->getPosition();

        if (position.hasValue())
            if (const auto seconds = position->getTimeInSeconds(); seconds.hasValue() && std::isfinite (*seconds))
                position->setTimeInSamples (static_cast<juce::int64> (std::llround (*seconds * rate)));

        return position;
    }

private:
    juce::AudioPlayHead* host;
    double rate;
};
