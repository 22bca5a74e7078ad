#include "plugin/HostPosition.h"

const Transport& HostPosition::read (juce::AudioPlayHead* playHead, int numSamples, double sampleRate)
{
    if (const auto position =
            playHead != nullptr ? playHead->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>{})
    {
        // What the host leaves out takes the defaults, not the previous block's values.
        transport = {};

        if (const auto sig = position->getTimeSignature())
        {
            transport.timeSigNumerator = sig->numerator;
            transport.timeSigDenominator = sig->denominator;
        }

        if (const auto lastBarStart = position->getPpqPositionOfLastBarStart())
            transport.ppqOfLastBarStart = *lastBarStart;

        if (const auto ppq = position->getPpqPosition())
            transport.ppqPosition = *ppq;

        if (const auto bpm = position->getBpm())
            transport.bpm = *bpm;

        if (const auto samples = position->getTimeInSamples())
            transport.timeInSamples = *samples;

        transport.isPlaying = position->getIsPlaying();
        transport.hasMusicalPosition = position->getPpqPosition().hasValue() &&
                                       position->getPpqPositionOfLastBarStart().hasValue() &&
                                       position->getTimeSignature().hasValue();
    }
    else if (transport.isPlaying)
    {
        transport.timeInSamples += previousBlockLength;

        if (sampleRate > 0.0)
        {
            // The musical position moves on with it, over a bar line if it comes.
            transport.ppqPosition += previousBlockLength / sampleRate * transport.bpm / 60.0;
            const auto barQuarters = transport.timeSigNumerator * 4.0 / juce::jmax (1, transport.timeSigDenominator);

            if (barQuarters > 0.0)
                while (transport.ppqPosition - transport.ppqOfLastBarStart >= barQuarters)
                    transport.ppqOfLastBarStart += barQuarters;
        }
    }

    previousBlockLength = numSamples;
    return transport;
}
