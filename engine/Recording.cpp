#include "engine/Recording.h"

void Recording::allocate (int numSamples)
{
    const juce::ScopedLock scopedLock (lock);

    numSamples = juce::jmax (0, numSamples);

    if (recordBuffer.getNumChannels() != 2 || recordBuffer.getNumSamples() != numSamples)
        recordBuffer.setSize (2, numSamples, false, false, false);

    recordBuffer.clear();
    length = numSamples;
    channels[0] = length > 0 ? recordBuffer.getWritePointer (0) : nullptr;
    channels[1] = length > 0 ? recordBuffer.getWritePointer (1) : nullptr;
    highestWrittenIndex = -1;
    cleared = true;
}

void Recording::clear() noexcept
{
    if (highestWrittenIndex < 0)
        return;

    for (auto* samples : channels)
        for (int i = 0; i <= highestWrittenIndex; ++i)
            storeRelaxed (samples[i], 0.0);

    highestWrittenIndex = -1;
}
