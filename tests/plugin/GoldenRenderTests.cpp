// Golden renders: seeded performances through the processor as a host plays them, each reduced to a hash
// of its output samples. The table below holds the hashes of the sound as it stands; any change to the
// engine that is meant to leave the sound alone must leave every hash alone.
//
// To see the hashes of the current build (after a change that alters the sound on purpose), run
//     BRAKKEL_PRINT_GOLDEN=1 tests/plugin/brakkel_plugin_tests --gtest_filter='GoldenRender.*'
// and copy the printed rows into the table.

#include "ProcessorHarness.h"
#include "state/FactoryPrograms.h"

#include "DemoLoop.h"
#include "RenderPlayHead.h"
#include "TempoMap.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr double goldenRate = 48000.0;

/** One performance: a factory program, a seed, a host's block size and sample type, its tempo (steady or a
    map), whether the effect follows the host's bars, MIDI notes and a stop in the middle. */
struct GoldenCase
{
    const char* program;
    int seed;
    int blockSize;
    bool doublePrecision;
    bool tempoMap;
    bool followHostBars;
    bool midi;
    bool stopAndStart;
    bool reverseGuard;

    // The output's hash over the first bar and over everything after it.
    std::uint64_t firstBar;
    std::uint64_t rest;
};

// clang-format off
const GoldenCase goldenCases[] = {
    //  program                 seed  block  dbl    map    follow midi   stop   guard  first bar              rest
    { "Default",                  7,    64,  false, false, false, false, false, false, 0x70e1b92a16025c25ull, 0x2e6120cf82eef2c9ull },
    { "Default",                  7,     1,  false, false, false, false, false, false, 0xc15c46aa57ce48beull, 0x2e6120cf82eef2c9ull },
    { "Default",                  7,  4096,  true,  false, false, false, false, false, 0x0d9c7f0d32a069a8ull, 0xd5a9d4ff168c9e72ull },
    { "Default",               1234,    64,  true,  true,  false, true,  false, false, 0x220260dba33f799cull, 0x94e2c769199e2a46ull },
    { "Default",               1234,    64,  false, true,  true,  true,  false, false, 0x17113787c2c9772full, 0xc53d1520b5c01531ull },
    { "Default",                 23,   512,  false, false, false, false, true,  false, 0xaca8b4611f03ddb0ull, 0xc66de0416f36233eull },
    { "No Chance",                7,     1,  true,  true,  true,  false, false, false, 0xfa6a40eb596dbda6ull, 0xa011a9564312be6cull },
    { "No Chance",                7,  4096,  false, false, false, true,  true,  false, 0x1f997e223638b9b1ull, 0x93047df2767b59beull },
    { "Grainy Texture",           7,    64,  false, true,  false, false, false, false, 0xce3604f045225dc8ull, 0x152a4a39e6d53a81ull },
    { "Grainy Texture",          99,  4096,  true,  true,  true,  true,  false, true,  0x4540f94434968537ull, 0x1ce86529570a2c59ull },
    { "sdrawkcaB",                7,     1,  false, false, false, true,  false, false, 0x045fa300594ae180ull, 0xbfe34618a0ebdb1aull },
    { "sdrawkcaB",               99,    64,  true,  true,  true,  false, true,  true,  0xd445ddfef1efdf2cull, 0xa2df1f19437c8cdeull },
    { "Beat the Repeats",        23,  4096,  false, true,  true,  false, false, false, 0x30fa1d4df51024eeull, 0x728f5838efc9402dull },
    { "Beat the Repeats",         7,    64,  true,  false, false, true,  false, true,  0x8d3abfb38cc9c4dbull, 0xeeb593f1bed481cfull },
    { "The Loan Rearranger",      7,     1,  true,  true,  false, false, true,  false, 0x53fe368324adf6f3ull, 0xe2502c69f8b1fc62ull },
    { "The Loan Rearranger",     99,    64,  false, false, false, false, false, true,  0xf29981a88ebe1773ull, 0x75bad1024520e633ull },
    { "Eighths & Teenths",        7,  4096,  false, true,  true,  true,  false, false, 0xf0c267b33dbc2e7cull, 0x1b720f7a7f6a8113ull },
    { "Eighths & Teenths",       99,    64,  true,  false, false, false, true,  true,  0x5cb65e5a1f7a7c78ull, 0x974c04622b7ef539ull },
    { "Random 16ths",             7,    64,  false, true,  true,  false, false, true,  0x20769aa6e72d532full, 0x232139df1e158c59ull },
    { "Random 16ths",            99,     1,  true,  false, false, true,  false, false, 0xac1285f9eb5f6103ull, 0x8b1108838e550bbeull },
    { "Triplet Trouble",          7,    64,  true,  true,  true,  true,  true,  false, 0x7099f8a99dddbc01ull, 0x009e641148d87fc2ull },
    { "Triplet Trouble",         99,  4096,  false, false, false, false, false, true,  0x40fa42d4e5833c8eull, 0xaa522ea6e9259d6full },
    { "Powerful Numbers",         7,    64,  false, true,  false, true,  false, false, 0x4aaef113f14f79d3ull, 0xbbfb06551b7c073full },
    { "Powerful Numbers",        99,  4096,  true,  false, true,  false, false, false, 0x11079f3c53f49677ull, 0xbb9b355a8853a17aull },
    { "Long Connections",         7,     1,  false, true,  true,  false, false, true,  0xcf6ea787973f4069ull, 0x36978c12b3fbda4eull },
    { "Long Connections",        99,    64,  true,  false, false, true,  true,  false, 0xa0ed4654b9790507ull, 0x20048a09f10038fcull },
};
// clang-format on

/** FNV-1a over bytes: a hash that any change of a single bit of output changes. */
struct Fnv
{
    std::uint64_t value = 0xcbf29ce484222325ull;

    void add (const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*> (data);

        for (size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 0x100000001b3ull;
    }
};

const FactoryProgram& programNamed (const char* name)
{
    for (const auto& program : factoryPrograms())
        if (std::strcmp (program.name, name) == 0)
            return program;

    throw std::runtime_error (std::string ("no factory program ") + name);
}

/** A MIDI note at a sample of the performance. */
struct Note
{
    std::int64_t sample;
    int note;
    bool press;
};

// A held 3/4 repeat, a forced repeat, and engage let go of and pressed again.
const Note goldenNotes[] = {
    { 30011, 61, true },   { 70000, 61, false }, { 100003, 65, true }, { 131072, 65, false },
    { 150000, 60, false }, { 150000, 73, true }, { 161234, 60, true }, { 200000, 73, false },
};

/** The length of the performance and where the transport stops and starts again, in samples. */
constexpr std::int64_t goldenLength = 5 * 96000;
constexpr std::int64_t stopAt = 250001, stoppedFor = 30000;

/** The output hashes of one golden performance. */
std::pair<std::uint64_t, std::uint64_t> renderGolden (const GoldenCase& c)
{
    BrakkelAudioProcessor processor;
    processor.loadPresetXml (programNamed (c.program).xml);

    const auto setParameter = [&] (const char* id, float value)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    };

    setParameter ("deterministic", 1.0f);
    setParameter ("random_seed", (float) c.seed);
    processor.followHostBars = c.followHostBars;
    processor.reverseGuard = c.reverseGuard;

    // A tempo map that slows and speeds up in a meter of 3/4, or a steady 120 in 4/4.
    const auto map = c.tempoMap ? render::TempoMap ({ { 0, 120.0 }, { 2, 90.0 }, { 4, 140.0 } }, { 3, 4 }, goldenRate)
                                : render::TempoMap (120.0, {}, goldenRate);
    render::RenderPlayHead playHead (map);
    playHead.playing = true;

    processor.setPlayHead (&playHead);
    processor.setRateAndBufferSizeDetails (goldenRate, c.blockSize);
    processor.prepareToPlay (goldenRate, c.blockSize);

    const auto input = render::synthesiseDemoLoop (goldenRate, 120.0, (int) goldenLength);
    const auto firstBarEnd = (std::int64_t) map.sampleAtBar (1.0);

    Fnv first, rest;
    juce::AudioBuffer<float> floats (2, c.blockSize);
    juce::AudioBuffer<double> doubles (2, c.blockSize);
    juce::MidiBuffer midi;

    // `played` counts the samples of input fed so far; the host's time stands still while it is stopped.
    for (std::int64_t played = 0; played < goldenLength;)
    {
        auto n = (int) std::min<std::int64_t> (c.blockSize, goldenLength - played);
        const auto stopped = c.stopAndStart && played >= stopAt && played < stopAt + stoppedFor;
        playHead.playing = ! stopped;

        if (c.stopAndStart && played < stopAt)
            n = (int) std::min<std::int64_t> (n, stopAt - played);

        midi.clear();

        if (c.midi)
            for (const auto& note : goldenNotes)
                if (note.sample >= played && note.sample < played + n)
                    midi.addEvent (note.press ? juce::MidiMessage::noteOn (1, note.note, (juce::uint8) 100)
                                              : juce::MidiMessage::noteOff (1, note.note),
                                   (int) (note.sample - played));

        const auto hashBlock = [&] (auto& buffer)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i,
                                      (typename std::decay_t<decltype (buffer)>::SampleType) input.getSample (
                                          ch, (int) (played + i)));

            processor.processBlock (buffer, midi);

            for (int i = 0; i < n; ++i)
                for (int ch = 0; ch < 2; ++ch)
                {
                    const auto sample = buffer.getSample (ch, i);
                    (played + i < firstBarEnd ? first : rest).add (&sample, sizeof (sample));
                }
        };

        if (c.doublePrecision)
        {
            doubles.setSize (2, n, false, false, true);
            hashBlock (doubles);
        }
        else
        {
            floats.setSize (2, n, false, false, true);
            hashBlock (floats);
        }

        if (! stopped)
            playHead.time += n;

        played += n;
    }

    processor.setPlayHead (nullptr);
    return { first.value, rest.value };
}
} // namespace

TEST (GoldenRender, EverySeededPerformanceSoundsAsItAlwaysHas)
{
    const auto print = std::getenv ("BRAKKEL_PRINT_GOLDEN") != nullptr;

    for (const auto& c : goldenCases)
    {
        const auto [first, rest] = renderGolden (c);

        if (print)
        {
            const auto flag = [] (bool on) { return on ? "true, " : "false,"; };
            std::printf ("    { %-24s %4d, %5d,  %s %s %s %s %s %s 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull },\n",
                         (std::string ("\"") + c.program + "\",").c_str(), c.seed, c.blockSize,
                         flag (c.doublePrecision), flag (c.tempoMap), flag (c.followHostBars), flag (c.midi),
                         flag (c.stopAndStart), flag (c.reverseGuard), first, rest);
            continue;
        }

        SCOPED_TRACE (testing::Message() << c.program << ", seed " << c.seed << ", blocks of " << c.blockSize
                                         << (c.doublePrecision ? ", double" : ", float")
                                         << (c.tempoMap ? ", tempo map" : "") << (c.followHostBars ? ", follow" : "")
                                         << (c.midi ? ", MIDI" : "") << (c.stopAndStart ? ", stop" : "")
                                         << (c.reverseGuard ? ", guard" : ""));
        EXPECT_EQ (first, c.firstBar);
        EXPECT_EQ (rest, c.rest);
    }
}

namespace
{
/** Everything a host sees of the parameters: IDs, version hints, names, labels, kinds, ranges, steps,
    defaults and value texts, in the order the host lists them. */
std::string parameterFingerprint (BrakkelAudioProcessor& processor, int from, int to)
{
    std::string text;

    for (auto* parameter : juce::Span (processor.getParameters().begin() + from, (size_t) (to - from)))
    {
        const auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto& range = ranged->getNormalisableRange();

        text += withID->getParameterID().toStdString() + " " + juce::String (withID->getVersionHint()).toStdString() +
                " " + parameter->getName (100).toStdString() + " [" + parameter->getLabel().toStdString() + "] " +
                juce::String (parameter->getNumSteps()).toStdString() + " " +
                juce::String (range.start, 9).toStdString() + " " + juce::String (range.end, 9).toStdString() + " " +
                juce::String (range.interval, 9).toStdString() + " " + juce::String (range.skew, 9).toStdString() +
                " " + juce::String (parameter->getDefaultValue(), 9).toStdString() + " " +
                (parameter->isDiscrete() ? "d" : "c") + (parameter->isBoolean() ? "b" : "") +
                (parameter->isAutomatable() ? "a" : "") + (parameter->isMetaParameter() ? "m" : "");

        for (const auto normalised : { 0.0f, 0.1f, 0.25f, 0.333f, 0.5f, 0.77f, 1.0f })
            text += " |" + parameter->getText (normalised, 100).toStdString();

        text += "\n";
    }

    return text;
}

std::uint64_t hashOf (const std::string& text)
{
    Fnv hash;
    hash.add (text.data(), text.size());
    return hash.value;
}

std::uint64_t hashOf (const juce::MemoryBlock& block)
{
    Fnv hash;
    hash.add (block.getData(), block.getSize());
    return hash.value;
}
} // namespace

TEST (GoldenRender, TheParametersAndTheSessionBytesStayAsHostsKnowThem)
{
    // The 27 parameters hosts have always known stay exactly as they were; the ones added since follow
    // them, and a new instance's session and each of the eleven original programs keep their bytes.
    constexpr int original = 27, originalPrograms = 11;
    BrakkelAudioProcessor processor;
    const auto total = processor.getParameters().size();
    const auto originalSet = parameterFingerprint (processor, 0, original);
    const auto added = parameterFingerprint (processor, original, total);

    std::vector<std::uint64_t> sessions;
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    sessions.push_back (hashOf (blob));

    for (const auto& program : factoryPrograms().first (originalPrograms))
    {
        processor.loadPresetXml (program.xml);
        processor.getStateInformation (blob);
        sessions.push_back (hashOf (blob));
    }

    Fnv all;

    for (const auto session : sessions)
        all.add (&session, sizeof (session));

    if (std::getenv ("BRAKKEL_PRINT_GOLDEN") != nullptr)
    {
        std::printf ("%s%s", originalSet.c_str(), added.c_str());
        std::printf ("original 0x%016" PRIx64 "ull, added 0x%016" PRIx64 "ull, sessions 0x%016" PRIx64 "ull\n",
                     hashOf (originalSet), hashOf (added), all.value);
        return;
    }

    EXPECT_EQ (hashOf (originalSet), 0xb50b44023211e8d6ull) << originalSet;
    // (The filter type and the pattern became lists of named steps for hosts: the same values, now discrete.)
    EXPECT_EQ (hashOf (added), 0x10f5082c953f0370ull) << added;

    // The sessions hold the added parameters too, at their defaults, and the added settings (the shaping
    // strip and the glitch preview shown) among the root's attributes.
    EXPECT_EQ (all.value, 0xe4bb8cfecc9d8e6cull);
}
