#pragma once

#include "HostScenario.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <optional>

/** What the host tests hold a plug-in's sound against: the performance as the processor itself plays it,
    and where two renders part. */
namespace host_renders
{
/** What the processor itself puts out for the performance, from the reference program. */
inline const juce::AudioBuffer<float>& referenceOutput()
{
    static const auto output = []
    {
        const auto file = juce::File::createTempFile (".raw");
        juce::ChildProcess child;

        if (! child.start (juce::StringArray{ BRAKKEL_REFERENCE_RENDER, file.getFullPathName() }))
            return juce::AudioBuffer<float>{};

        const auto messages = child.readAllProcessOutput();

        if (child.getExitCode() != 0)
        {
            ADD_FAILURE() << "the reference program failed: " << messages;
            return juce::AudioBuffer<float>{};
        }

        auto audio = host_scenario::readAudio (file);
        file.deleteFile();
        return audio;
    }();

    return output;
}

/** Where two renders first part, if they do, looking from sample `from` on. */
inline std::optional<juce::String> firstDifference (const juce::AudioBuffer<float>& a,
                                                    const juce::AudioBuffer<float>& b, int from = 0)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return "different sizes: " + juce::String (a.getNumChannels()) + "x" + juce::String (a.getNumSamples()) +
               " and " + juce::String (b.getNumChannels()) + "x" + juce::String (b.getNumSamples());

    std::optional<juce::String> first;
    auto count = 0, last = 0;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
    {
        for (int i = from; i < a.getNumSamples(); ++i)
        {
            if (juce::exactlyEqual (a.getSample (channel, i), b.getSample (channel, i)))
                continue;

            if (! first.has_value())
                first = "channel " + juce::String (channel) + ", sample " + juce::String (i) + ": " +
                        juce::String (a.getSample (channel, i), 9) + " against " +
                        juce::String (b.getSample (channel, i), 9);

            ++count;
            last = juce::jmax (last, i);
        }
    }

    if (first.has_value())
        return *first + " (" + juce::String (count) + " samples differ, the last at " + juce::String (last) + ")";

    return std::nullopt;
}

} // namespace host_renders
