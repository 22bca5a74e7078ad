#pragma once

#include "engine/Transport.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The host's play head as the engine reads it, taken once per block.

    Some hosts (LV2 ones among them) report the position only when it changes: while their transport
    runs, a block without a position follows the previous one, as the host's own clock does. A host that
    never reports one leaves the defaults: 120 BPM, not playing. */
class HostPosition final
{
public:
    /** Asks `playHead` (which may be null) where the block of `numSamples` at `sampleRate` starts. */
    const Transport& read (juce::AudioPlayHead* playHead, int numSamples, double sampleRate);

    const Transport& current() const noexcept { return transport; }

private:
    Transport transport;

    // Length of the previous block: a host that only reports its position when it changes is assumed to
    // have moved on by this much in the blocks where it says nothing.
    int previousBlockLength = 0;
};
