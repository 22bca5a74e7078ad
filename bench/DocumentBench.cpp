// Reading what a host or a user hands us: a hostile megabyte of entities is refused at once, and the
// largest document still read is read in one pass.

#include "plugin/BrakkelAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
juce::MemoryBlock sessionBlob (const juce::String& xml)
{
    juce::MemoryBlock block;
    const auto text = xml.toStdString();
    const juce::uint32 magic = 0x21324356, length = (juce::uint32) text.size();
    block.append (&magic, 4);
    block.append (&length, 4);
    block.append (text.data(), text.size());
    block.append ("", 1);
    return block;
}

void hostileSession (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    BrakkelAudioProcessor processor;
    const auto entities = (int) state.range (0);
    const auto blob = sessionBlob ("<brakkel note=\"" + juce::String::repeatedString ("&lt;", entities) +
                                   "\"><PARAM id=\"random_chance\" value=\"99\"/></brakkel>");

    for (auto _ : state)
        processor.setStateInformation (blob.getData(), (int) blob.getSize());

    state.counters["bytes"] = (double) blob.getSize();
}
} // namespace

// A mebibyte of "&lt;" (refused for its size), and 60,000 of them (240 KB, just under the limit: read).
BENCHMARK (hostileSession)->Name ("documents/session/1MiB_of_entities")->Arg (1 << 18)->Unit (benchmark::kMillisecond);
BENCHMARK (hostileSession)->Name ("documents/session/240kB_of_entities")->Arg (60000)->Unit (benchmark::kMillisecond);
