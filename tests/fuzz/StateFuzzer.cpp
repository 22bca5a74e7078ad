// Feeds arbitrary bytes to the two ways outside documents reach the processor: a host's session blob
// and a preset document. Whatever comes in, nothing may crash, every parameter must stay a finite value
// inside its range, the editor must still get a size within its range, a save restored and saved again
// must give the same document, and the effect must go on playing finite audio.

#include "ProcessorHarness.h"
#include "vrm/legacy/EditorScale.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
BrakkelAudioProcessor& processor()
{
    // Made once and kept to the end of the process: libFuzzer leaves through exit(), and tearing JUCE
    // down among the other static destructors is not what is being tested here.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto* instance = new BrakkelAudioProcessor();
    static const auto prepared = (instance->prepareToPlay (48000.0, 256), true);
    juce::ignoreUnused (juce, prepared);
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

    const auto size = p.guiSize.load();
    check (std::isfinite (size) && size >= vrm::Legacy::smallestEditorScale && size <= vrm::Legacy::largestEditorScale);
}
/** Saving, restoring the save and saving again gives the same bytes. */
void checkSaveIsStable (BrakkelAudioProcessor& p)
{
    juce::MemoryBlock first, second;
    p.getStateInformation (first);
    p.setStateInformation (first.getData(), (int) first.getSize());
    p.getStateInformation (second);

    if (first != second)
    {
        // Both documents on stderr, so the crash report shows what changed.
        const auto asText = [] (const juce::MemoryBlock& save)
        {
            const auto xml = juce::AudioProcessor::getXmlFromBinary (save.getData(), (int) save.getSize());
            return xml != nullptr ? xml->toString() : save.toBase64Encoding();
        };
        std::fprintf (stderr, "first save:\n%s\nsecond save:\n%s\n", asText (first).toRawUTF8(),
                      asText (second).toRawUTF8());
        std::abort();
    }
}

/** A few blocks at 120 BPM, playing, with every sample finite. */
void checkPlaysFiniteAudio (BrakkelAudioProcessor& p)
{
    static TestPlayHead playHead;
    static juce::AudioBuffer<float> buffer (2, 256);
    static juce::MidiBuffer midi;
    p.setPlayHead (&playHead);

    for (int block = 0; block < 8; ++block)
    {
        for (int i = 0; i < 256; ++i)
            buffer.setSample (0, i, (float) ((i % 64) - 32) / 32.0f), buffer.setSample (1, i, buffer.getSample (0, i));

        p.processBlock (buffer, midi);
        playHead.time += 256;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                check (std::isfinite (buffer.getSample (ch, i)));
    }

    p.setPlayHead (nullptr);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& p = processor();
    const auto length = (int) std::min<std::size_t> (size, 4 << 20);

    p.setStateInformation (data, length);
    checkInvariants (p);
    checkSaveIsStable (p);

    p.loadPresetXml (juce::String::fromUTF8 (reinterpret_cast<const char*> (data), length));
    checkInvariants (p);
    checkSaveIsStable (p);
    checkPlaysFiniteAudio (p);
    return 0;
}
