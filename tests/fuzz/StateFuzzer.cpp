// Feeds arbitrary bytes to the two ways outside documents reach the processor: a host's session blob
// and a preset document. Whatever comes in, nothing may crash, every parameter must stay a finite value
// inside its range, and the editor must still get one of its three sizes.

#include "engine/BrakkelAudioProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
BrakkelAudioProcessor& processor()
{
    // Made once and kept to the end of the process: libFuzzer leaves through exit(), and tearing JUCE
    // down among the other static destructors is not what is being tested here.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto* instance = new BrakkelAudioProcessor();
    juce::ignoreUnused (juce);
    return *instance;
}

void check (bool condition)
{
    if (! condition)
        std::abort();
}

void checkInvariants (BrakkelAudioProcessor& p)
{
    for (auto* parameter : p.getParameters())
    {
        const auto value = parameter->getValue();
        check (std::isfinite (value) && value >= 0.0f && value <= 1.0f);
    }

    check (juce::exactlyEqual (p.guiSize, 0.5f) || juce::exactlyEqual (p.guiSize, 0.666f) ||
           juce::exactlyEqual (p.guiSize, 1.0f));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& p = processor();
    const auto length = (int) std::min<std::size_t> (size, 1 << 20);

    p.setStateInformation (data, length);
    checkInvariants (p);

    p.loadPresetXml (juce::String::fromUTF8 (reinterpret_cast<const char*> (data), length));
    checkInvariants (p);
    return 0;
}
