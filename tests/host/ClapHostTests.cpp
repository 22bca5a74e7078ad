// brakkel as a CLAP host meets it: the built brakkel.clap, opened and driven by a small host of our own that
// knows the CLAP headers and nothing else of the plug-in. It is held against the VST3 bundle (the parameters,
// their texts, the state) and against the processor itself (the sound), as PluginHostTests.cpp holds the
// VST3 and LV2 bundles.

#include "HostParameters.h"
#include "HostRenders.h"
#include "HostScenario.h"

#include <clap/clap.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <source_location>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace
{
using host_renders::firstDifference;
using host_renders::referenceOutput;

constexpr auto pluginId = "com.vorralune.brakkel";

//==============================================================================
/** The host's main thread is the one the tests run on. The audio thread is a role: every call CLAP keeps for
    the audio thread is made inside an AudioThread scope, and the host's thread check answers accordingly. */
const auto mainThread = std::this_thread::get_id();
thread_local bool onAudioThread = false;

struct AudioThread
{
    AudioThread() noexcept { onAudioThread = true; }
    ~AudioThread() { onAudioThread = false; }
    AudioThread (const AudioThread&) = delete;
    AudioThread& operator= (const AudioThread&) = delete;
};

/** What the plug-in logged at warning level or worse, misbehaviour reports included: a test ends with none. */
std::vector<std::string> complaints;

//==============================================================================
/** brakkel.clap as a host opens it: the library, its entry initialised with the file's path, and the plug-in
    factory. Closing it deinitialises the entry and unloads the library. */
class ClapModule final
{
public:
    explicit ClapModule (const char* path)
        : library (dlopen (path, RTLD_NOW | RTLD_LOCAL))
    {
        if (library == nullptr)
        {
            problem = dlerror();
            return;
        }

        const auto* found = static_cast<const clap_plugin_entry*> (dlsym (library, "clap_entry"));

        if (found == nullptr || ! clap_version_is_compatible (found->clap_version))
            problem = "no compatible clap_entry";
        else if (! found->init (path))
            problem = "clap_entry.init failed";
        else
            entry = found;
    }

    ~ClapModule()
    {
        if (entry != nullptr)
            entry->deinit();

        if (library != nullptr)
            dlclose (library);
    }

    ClapModule (const ClapModule&) = delete;
    ClapModule& operator= (const ClapModule&) = delete;

    const clap_plugin_factory* factory() const { return factory<clap_plugin_factory> (CLAP_PLUGIN_FACTORY_ID); }

    template <typename Factory>
    const Factory* factory (const char* id) const
    {
        return entry == nullptr ? nullptr : static_cast<const Factory*> (entry->get_factory (id));
    }

    const std::string& error() const noexcept { return problem; }

private:
    void* library = nullptr;
    const clap_plugin_entry* entry = nullptr;
    std::string problem;
};

/** The module, open for as long as anything holds it: the first instance opens it, the last one closes it. */
std::shared_ptr<const ClapModule> openModule()
{
    static std::weak_ptr<const ClapModule> open;

    if (auto module = open.lock())
        return module;

    auto module = std::make_shared<const ClapModule> (BRAKKEL_CLAP_FILE);
    open = module;
    return module;
}

//==============================================================================
/** The events a host hands the plug-in with a block or a flush, in time order. They stay where they are for
    as long as the list lives. */
class Events final
{
public:
    Events& change (clap_id parameter, double value, std::uint32_t time = 0)
    {
        clap_event_param_value event{};
        event.header = header (sizeof (event), CLAP_EVENT_PARAM_VALUE, time);
        event.param_id = parameter;
        event.note_id = event.port_index = event.channel = event.key = -1;
        event.value = value;
        events.emplace_back (event);
        return *this;
    }

    /** A CLAP note on or off on the first channel. */
    Events& note (std::uint16_t type, std::int16_t key, std::uint32_t time)
    {
        clap_event_note event{};
        event.header = header (sizeof (event), type, time);
        event.note_id = -1;
        event.key = key;
        event.velocity = 0.8;
        events.emplace_back (event);
        return *this;
    }

    Events& midi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::uint32_t time)
    {
        clap_event_midi event{};
        event.header = header (sizeof (event), CLAP_EVENT_MIDI, time);
        event.data[0] = status;
        event.data[1] = data1;
        event.data[2] = data2;
        events.emplace_back (event);
        return *this;
    }

    /** The list as the plug-in reads it; valid while the list lives and is left alone. */
    clap_input_events input() const
    {
        return { const_cast<Events*> (this),
                 [] (const clap_input_events* list) { return (std::uint32_t) from (list).events.size(); },
                 [] (const clap_input_events* list, std::uint32_t index) -> const clap_event_header*
                 {
                     const auto& all = from (list).events;
                     return index < all.size()
                                ? std::visit ([] (const auto& event) { return &event.header; }, all[index])
                                : nullptr;
                 } };
    }

private:
    static clap_event_header header (std::uint32_t size, std::uint16_t type, std::uint32_t time)
    {
        return { size, time, CLAP_CORE_EVENT_SPACE_ID, type, 0 };
    }

    static const Events& from (const clap_input_events* list) { return *static_cast<const Events*> (list->ctx); }

    std::vector<std::variant<clap_event_param_value, clap_event_note, clap_event_midi>> events;
};

/** Where a host that does not look at what the plug-in sends puts it. */
const clap_output_events ignoredOutput{ .ctx = nullptr,
                                        .try_push = [] (const clap_output_events*, const clap_event_header*)
                                        { return true; } };

/** The parameter's number in CLAP: the hash of its JUCE ID, all 32 bits of it. */
clap_id clapIdOf (const char* id)
{
    return (clap_id) juce::String (id).hashCode();
}

/** A host's transport for the position `playHead` reports: tempo, beats, seconds, bars and metre, the seconds
    rounded to CLAP's fixed point from the sample. */
clap_event_transport transportAt (const juce::AudioPlayHead& playHead)
{
    const auto position = playHead.getPosition().orFallback (juce::AudioPlayHead::PositionInfo{});
    const auto seconds = (double) position.getTimeInSamples().orFallback (0) / host_scenario::sampleRate;
    const auto signature = position.getTimeSignature().orFallback (juce::AudioPlayHead::TimeSignature{});
    const auto beats = [] (double quarters) { return (clap_beattime) std::llround (quarters * CLAP_BEATTIME_FACTOR); };

    clap_event_transport transport{};
    transport.header = { sizeof (transport), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE |
                      CLAP_TRANSPORT_HAS_SECONDS_TIMELINE | CLAP_TRANSPORT_HAS_TIME_SIGNATURE |
                      (position.getIsPlaying() ? (std::uint32_t) CLAP_TRANSPORT_IS_PLAYING : 0u);
    transport.song_pos_beats = beats (position.getPpqPosition().orFallback (0.0));
    transport.song_pos_seconds = (clap_sectime) std::llround (seconds * (double) CLAP_SECTIME_FACTOR);
    transport.tempo = position.getBpm().orFallback (120.0);
    transport.bar_start = beats (position.getPpqPositionOfLastBarStart().orFallback (0.0));
    transport.bar_number = (std::int32_t) position.getBarCount().orFallback (0);
    transport.tsig_num = (std::uint16_t) signature.numerator;
    transport.tsig_denom = (std::uint16_t) signature.denominator;
    return transport;
}

//==============================================================================
/** One instance of the plug-in with the host it sees: name, vendor and version, the thread check, a log, and
    the params and state callbacks (which ask for nothing the tests do not do anyway). Destroying it stops and
    deactivates the instance if it runs, then destroys it. */
class ClapInstance final
{
public:
    ClapInstance()
        : module (openModule())
    {
        if (const auto* factory = module->factory())
            instance = factory->create_plugin (factory, &host, pluginId);

        if (instance != nullptr && ! instance->init (instance))
        {
            instance->destroy (instance);
            instance = nullptr;
        }
    }

    ~ClapInstance()
    {
        if (instance == nullptr)
            return;

        if (processing)
        {
            const AudioThread audio;
            instance->stop_processing (instance);
        }

        if (active)
            instance->deactivate (instance);

        instance->destroy (instance);
    }

    ClapInstance (const ClapInstance&) = delete;
    ClapInstance& operator= (const ClapInstance&) = delete;

    bool isLoaded() const noexcept { return instance != nullptr; }
    const clap_plugin* plugin() const noexcept { return instance; }

    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return static_cast<const Extension*> (instance->get_extension (instance, id));
    }

    /** Activates at the performance's rate for blocks of up to its block size, and starts processing. */
    bool start()
    {
        active = instance->activate (instance, host_scenario::sampleRate, 1, host_scenario::blockSize);

        if (active)
        {
            const AudioThread audio;
            processing = instance->start_processing (instance);
        }

        return processing;
    }

    /** One block in place, in 32 bits. */
    void process (juce::AudioBuffer<float>& block, const clap_event_transport& transport, const Events& events = {})
    {
        run (block.getArrayOfWritePointers(), block.getArrayOfWritePointers(), block.getNumSamples(), transport,
             events);
    }

    /** One block from `input` into `output`, in 64 bits. */
    void process (const juce::AudioBuffer<double>& input, juce::AudioBuffer<double>& output,
                  const clap_event_transport& transport, const Events& events = {})
    {
        run (const_cast<double* const*> (input.getArrayOfReadPointers()), output.getArrayOfWritePointers(),
             output.getNumSamples(), transport, events);
    }

    /** Parameter changes outside a block: on the main thread while inactive, on the audio thread otherwise. */
    void flush (const Events& events)
    {
        const auto input = events.input();
        const auto flushOn = [&] { params()->flush (instance, &input, &ignoredOutput); };

        if (active)
        {
            const AudioThread audio;
            flushOn();
        }
        else
        {
            flushOn();
        }
    }

    std::vector<clap_param_info> parameters() const
    {
        std::vector<clap_param_info> infos (params()->count (instance));

        for (std::uint32_t index = 0; index < infos.size(); ++index)
            EXPECT_TRUE (params()->get_info (instance, index, &infos[index]));

        return infos;
    }

    double value (clap_id parameter) const
    {
        auto value = -1.0;
        EXPECT_TRUE (params()->get_value (instance, parameter, &value));
        return value;
    }

    juce::String text (clap_id parameter, double value) const
    {
        std::array<char, CLAP_NAME_SIZE> text{};

        if (! params()->value_to_text (instance, parameter, value, text.data(), (std::uint32_t) text.size()))
            return "(no text)";

        return juce::String::fromUTF8 (text.data(), (int) strnlen (text.data(), text.size()));
    }

    std::optional<double> valueOf (clap_id parameter, const juce::String& text) const
    {
        double value = 0.0;
        return params()->text_to_value (instance, parameter, text.toRawUTF8(), &value) ? std::optional (value)
                                                                                       : std::nullopt;
    }

    std::optional<juce::MemoryBlock> saveState() const
    {
        juce::MemoryBlock saved;
        const clap_ostream stream{ &saved, [] (const clap_ostream* out, const void* data, std::uint64_t size)
                                   {
                                       // A few bytes at a time, as a host writing to a file in pieces might.
                                       const auto taken = std::min<std::uint64_t> (size, 1000);
                                       static_cast<juce::MemoryBlock*> (out->ctx)->append (data, (size_t) taken);
                                       return (std::int64_t) taken;
                                   } };

        if (! state()->save (instance, &stream))
            return std::nullopt;

        return saved;
    }

    bool loadState (const juce::MemoryBlock& saved)
    {
        juce::MemoryInputStream source (saved, false);
        const clap_istream stream{ &source, [] (const clap_istream* in, void* buffer, std::uint64_t size)
                                   {
                                       auto& from = *static_cast<juce::MemoryInputStream*> (in->ctx);
                                       return (std::int64_t) from.read (buffer,
                                                                        (int) std::min<std::uint64_t> (size, 1000));
                                   } };
        return state()->load (instance, &stream);
    }

private:
    const clap_plugin_params* params() const { return extension<clap_plugin_params> (CLAP_EXT_PARAMS); }
    const clap_plugin_state* state() const { return extension<clap_plugin_state> (CLAP_EXT_STATE); }

    template <typename Sample>
    void run (Sample* const* inputs, Sample* const* outputs, int frames, const clap_event_transport& transport,
              const Events& events)
    {
        clap_audio_buffer input{}, output{};
        input.channel_count = output.channel_count = host_scenario::numChannels;

        if constexpr (std::is_same_v<Sample, float>)
        {
            input.data32 = const_cast<float**> (inputs);
            output.data32 = const_cast<float**> (outputs);
        }
        else
        {
            input.data64 = const_cast<double**> (inputs);
            output.data64 = const_cast<double**> (outputs);
        }

        const auto in = events.input();
        const clap_process process{ .steady_time = steadyTime,
                                    .frames_count = (std::uint32_t) frames,
                                    .transport = &transport,
                                    .audio_inputs = &input,
                                    .audio_outputs = &output,
                                    .audio_inputs_count = 1,
                                    .audio_outputs_count = 1,
                                    .in_events = &in,
                                    .out_events = &ignoredOutput };
        const AudioThread audio;
        EXPECT_EQ (instance->process (instance, &process), CLAP_PROCESS_CONTINUE);
        steadyTime += frames;
    }

    //==============================================================================
    static const void* getExtension (const clap_host*, const char* id)
    {
        static const clap_host_thread_check threadCheck{
            [] (const clap_host*) { return ! onAudioThread && std::this_thread::get_id() == mainThread; },
            [] (const clap_host*) { return onAudioThread; }
        };
        static const clap_host_log log{ [] (const clap_host*, clap_log_severity severity, const char* message)
                                        {
                                            if (severity >= CLAP_LOG_WARNING)
                                                complaints.emplace_back (message);
                                        } };
        static const clap_host_params params{ [] (const clap_host*, clap_param_rescan_flags) {},
                                              [] (const clap_host*, clap_id, clap_param_clear_flags) {},
                                              [] (const clap_host*) {} };
        static const clap_host_state state{ [] (const clap_host*) {} };

        const auto is = [id] (const char* name) { return std::strcmp (id, name) == 0; };

        if (is (CLAP_EXT_THREAD_CHECK))
            return &threadCheck;
        if (is (CLAP_EXT_LOG))
            return &log;
        if (is (CLAP_EXT_PARAMS))
            return &params;
        if (is (CLAP_EXT_STATE))
            return &state;

        return nullptr;
    }

    std::shared_ptr<const ClapModule> module;
    const clap_host host{ .clap_version = CLAP_VERSION_INIT,
                          .host_data = nullptr,
                          .name = "brakkel host tests",
                          .vendor = "vorralune",
                          .url = "",
                          .version = "1",
                          .get_extension = getExtension,
                          .request_restart = [] (const clap_host*) {},
                          .request_process = [] (const clap_host*) {},
                          .request_callback = [] (const clap_host*) {} };
    const clap_plugin* instance = nullptr;
    bool active = false, processing = false;
    std::int64_t steadyTime = 0;
};

//==============================================================================
/** The VST3 bundle as JUCE's hosting loads it, for what the CLAP must match. */
std::unique_ptr<juce::AudioPluginInstance> createVst3()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    const auto bundle = juce::File (BRAKKEL_VST3_LIBRARY_DIR).getParentDirectory().getParentDirectory();
    format.findAllTypesForFile (found, bundle.getFullPathName());

    if (found.size() != 1)
        return nullptr;

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found.getFirst(), host_scenario::sampleRate,
                                                          host_scenario::blockSize, error);
    EXPECT_TRUE (error.isEmpty()) << error;

    if (instance != nullptr)
    {
        instance->setRateAndBufferSizeDetails (host_scenario::sampleRate, host_scenario::blockSize);
        instance->prepareToPlay (host_scenario::sampleRate, host_scenario::blockSize);
    }

    return instance;
}

/** The VST3's own parameters in its order, without the bypass switch the format adds. */
std::vector<juce::AudioProcessorParameter*> vst3Parameters (juce::AudioPluginInstance& instance)
{
    std::vector<juce::AudioProcessorParameter*> found;

    for (auto* parameter : instance.getParameters())
        if (parameter != instance.getBypassParameter())
            found.push_back (parameter);

    return found;
}

/** The VST3's parameter of JUCE ID `id`, found by its VST3 number: the CLAP's without the top bit. */
juce::AudioProcessorParameter& vst3ParameterFor (juce::AudioPluginInstance& instance, const char* id)
{
    const auto wanted = juce::String (clapIdOf (id) & 0x7fffffffu);

    for (auto* parameter : instance.getParameters())
        if (auto* hosted = dynamic_cast<juce::AudioPluginInstance::HostedParameter*> (parameter))
            if (hosted->getParameterID() == wanted)
                return *hosted;

    throw std::runtime_error (std::string ("the VST3 has no parameter ") + id);
}

/** A block of silence with the transport stopped: the VST3 takes parameter changes with its blocks. */
void processStoppedBlock (juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> buffer (host_scenario::numChannels, host_scenario::blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    instance.processBlock (buffer, midi);
}

/** A block of silence with the transport stopped, carrying `events`. */
void processStoppedBlock (ClapInstance& clap, const Events& events = {})
{
    host_scenario::PlayHead stopped;
    juce::AudioBuffer<float> buffer (host_scenario::numChannels, host_scenario::blockSize);
    buffer.clear();
    clap.process (buffer, transportAt (stopped), events);
}

//==============================================================================
/* A .vstpreset as the VST3 SDK writes it: "VST3", a version, the class ID in 32 characters and the offset of
   the chunk list, then the chunks, then the list ("List", a count, and each chunk's ID, offset and size), all
   little-endian. The "Comp" chunk holds what the plug-in saves as its state. */
constexpr int presetHeaderSize = 48, presetListOffsetAt = 40;

/** A preset's chunks by their IDs. */
std::map<juce::String, juce::MemoryBlock> presetChunks (const juce::MemoryBlock& preset)
{
    std::map<juce::String, juce::MemoryBlock> chunks;

    if (preset.getSize() < (size_t) presetHeaderSize || preset.toString().substring (0, 4) != "VST3")
        return chunks;

    juce::MemoryInputStream in (preset, false);
    in.setPosition (presetListOffsetAt);
    in.setPosition (in.readInt64());

    juce::MemoryBlock id;
    in.readIntoMemoryBlock (id, 4);

    if (id.toString() != "List")
        return chunks;

    for (auto count = in.readInt(); count > 0; --count)
    {
        in.readIntoMemoryBlock (id = {}, 4);
        const auto offset = in.readInt64();
        const auto size = in.readInt64();

        if (offset < presetHeaderSize || size < 0 || offset + size > (juce::int64) preset.getSize())
            return {};

        chunks[id.toString()] = juce::MemoryBlock (preset.begin() + offset, (size_t) size);
    }

    return chunks;
}

/** `preset` with its component state replaced by `state`: how a preset file of that state would look. */
juce::MemoryBlock presetWithComponentState (const juce::MemoryBlock& preset, const juce::MemoryBlock& state)
{
    auto chunks = presetChunks (preset);
    chunks["Comp"] = state;

    juce::MemoryOutputStream out;
    out.write (preset.getData(), presetListOffsetAt);
    out.writeInt64 (0);
    std::vector<std::pair<juce::String, std::pair<juce::int64, juce::int64>>> list;

    for (const auto& [id, data] : chunks)
    {
        list.push_back ({ id, { out.getPosition(), (juce::int64) data.getSize() } });
        out << data;
    }

    const auto listOffset = out.getPosition();
    out.write ("List", 4);
    out.writeInt ((int) list.size());

    for (const auto& [id, place] : list)
    {
        out.write (id.toRawUTF8(), 4);
        out.writeInt64 (place.first);
        out.writeInt64 (place.second);
    }

    // The header's offset of the list, now that it is known.
    auto written = out.getMemoryBlock();
    const auto offset = juce::ByteOrder::swapIfBigEndian ((juce::uint64) listOffset);
    written.copyFrom (&offset, presetListOffsetAt, sizeof (offset));
    return written;
}

juce::MemoryBlock vst3Preset (juce::AudioPluginInstance& instance)
{
    struct Saver final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { preset = client.getPreset(); }
        juce::MemoryBlock preset;
    };

    Saver saver;
    instance.getExtensions (saver);
    return saver.preset;
}

bool loadVst3Preset (juce::AudioPluginInstance& instance, const juce::MemoryBlock& preset)
{
    struct Loader final : juce::ExtensionsVisitor
    {
        explicit Loader (const juce::MemoryBlock& data)
            : preset (data)
        {
        }
        void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (preset); }
        const juce::MemoryBlock& preset;
        bool loaded = false;
    };

    Loader loader (preset);
    instance.getExtensions (loader);
    return loader.loaded;
}

/** What JUCE's VST3 wrapper appends to the plug-in's state: eight zero bytes, its private data (the bypass
    switch of the format, off), that data's size and the words "JUCEPrivateData". */
juce::MemoryBlock jucePrivateData()
{
    juce::MemoryOutputStream out;
    out.writeInt64 (0);
    juce::ValueTree privateData ("JUCEPrivateData");
    privateData.setProperty ("Bypass", false, nullptr);
    privateData.writeToStream (out);
    out.writeInt64 ((juce::int64) out.getDataSize() - 8);
    out << "JUCEPrivateData";
    return out.getMemoryBlock();
}

//==============================================================================
class ClapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        complaints.clear();
        ASSERT_EQ (openModule()->error(), "") << BRAKKEL_CLAP_FILE;
    }

    void TearDown() override
    {
        for (const auto& complaint : complaints)
            ADD_FAILURE() << "logged: " << complaint;
    }
};

using ClapPlugin = ClapTest;
using ClapSound = ClapTest;

TEST_F (ClapPlugin, IsOneGlitchEffectCalledBrakkel)
{
    const auto module = openModule();
    const auto* factory = module->factory();
    ASSERT_NE (factory, nullptr);
    ASSERT_EQ (factory->get_plugin_count (factory), 1u);

    const auto* descriptor = factory->get_plugin_descriptor (factory, 0);
    ASSERT_NE (descriptor, nullptr);
    EXPECT_TRUE (clap_version_is_compatible (descriptor->clap_version));
    EXPECT_STREQ (descriptor->id, pluginId);
    EXPECT_STREQ (descriptor->name, "brakkel");
    EXPECT_STREQ (descriptor->vendor, "vorralune");
    EXPECT_STREQ (descriptor->version, BRAKKEL_VERSION);

    juce::StringArray features;

    for (const auto* const* feature = descriptor->features; feature != nullptr && *feature != nullptr; ++feature)
        features.add (*feature);

    EXPECT_EQ (features, juce::StringArray ({ CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_GLITCH,
                                              CLAP_PLUGIN_FEATURE_STEREO }));
}

TEST_F (ClapPlugin, HasOneStereoInputAndOutputAndANoteInputForMidi)
{
    const ClapInstance clap;
    ASSERT_TRUE (clap.isLoaded());

    const auto* audioPorts = clap.extension<clap_plugin_audio_ports> (CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE (audioPorts, nullptr);
    std::array<clap_audio_port_info, 2> ports{};

    for (const auto isInput : { true, false })
    {
        SCOPED_TRACE (isInput ? "input" : "output");
        ASSERT_EQ (audioPorts->count (clap.plugin(), isInput), 1u);
        auto& port = ports[isInput ? 0 : 1];
        ASSERT_TRUE (audioPorts->get (clap.plugin(), 0, isInput, &port));
        EXPECT_EQ (port.channel_count, 2u);
        EXPECT_STREQ (port.port_type, CLAP_PORT_STEREO);
        EXPECT_TRUE ((port.flags & CLAP_AUDIO_PORT_IS_MAIN) != 0);
        EXPECT_TRUE ((port.flags & CLAP_AUDIO_PORT_SUPPORTS_64BITS) != 0);
    }

    // Each port is the other's partner for processing in place.
    EXPECT_EQ (ports[0].in_place_pair, ports[1].id);
    EXPECT_EQ (ports[1].in_place_pair, ports[0].id);

    const auto* notePorts = clap.extension<clap_plugin_note_ports> (CLAP_EXT_NOTE_PORTS);
    ASSERT_NE (notePorts, nullptr);
    ASSERT_EQ (notePorts->count (clap.plugin(), true), 1u);
    EXPECT_EQ (notePorts->count (clap.plugin(), false), 0u);

    clap_note_port_info notes{};
    ASSERT_TRUE (notePorts->get (clap.plugin(), 0, true, &notes));
    EXPECT_TRUE ((notes.supported_dialects & CLAP_NOTE_DIALECT_MIDI) != 0);
    EXPECT_EQ (notes.preferred_dialect, (clap_note_dialect) CLAP_NOTE_DIALECT_MIDI);
}

//==============================================================================
/** The CLAP beside the VST3, each with its parameters as a host lists them (the VST3's without its bypass). */
class ClapBesideVst3 : public ClapTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (clap.isLoaded());
        ASSERT_NE (vst3, nullptr);
        infos = clap.parameters();
        vst3Own = vst3Parameters (*vst3);
        ASSERT_EQ (vst3Own.size(), infos.size());
    }

    const ClapInstance clap;
    const std::unique_ptr<juce::AudioPluginInstance> vst3 = createVst3();
    std::vector<clap_param_info> infos;
    std::vector<juce::AudioProcessorParameter*> vst3Own;
};

TEST_F (ClapBesideVst3, ListsTheParametersTheVst3Lists)
{
    // The VST3 has one more, the bypass switch its format adds; the CLAP format has none of its own.
    ASSERT_EQ (infos.size(), std::size (host_parameters::parameterRows));
    EXPECT_EQ (vst3->getParameters().size(), (int) infos.size() + 1);

    for (size_t index = 0; index < infos.size(); ++index)
    {
        const auto& row = host_parameters::parameterRows[index];
        const auto& info = infos[index];
        auto* const vst3Parameter = dynamic_cast<juce::AudioPluginInstance::HostedParameter*> (vst3Own[index]);
        SCOPED_TRACE (row.id);
        ASSERT_NE (vst3Parameter, nullptr);

        // Both formats number a parameter by the hash of its JUCE ID; VST3 leaves out the top bit, for
        // Studio One.
        EXPECT_EQ (info.id, clapIdOf (row.id));
        EXPECT_EQ (vst3Parameter->getParameterID(), juce::String (info.id & 0x7fffffffu));

        EXPECT_STREQ (info.name, row.name);
        EXPECT_EQ (juce::String (info.name), vst3Parameter->getName (1024));

        // Values travel from 0 to 1, as in VST3: the plug-in's ranges stay its own.
        EXPECT_EQ (info.min_value, 0.0);
        EXPECT_EQ (info.max_value, 1.0);
        EXPECT_EQ ((float) info.default_value, vst3Parameter->getDefaultValue());
        EXPECT_FLOAT_EQ ((float) info.default_value, host_parameters::normalised (row, row.defaultValue));
        EXPECT_EQ (clap.value (info.id), info.default_value);
        EXPECT_EQ (clap.text (info.id, info.default_value), row.defaultText);

        // A CLAP parameter that steps takes whole values of its range: with every range from 0 to 1, only the
        // switches do.
        EXPECT_TRUE ((info.flags & CLAP_PARAM_IS_AUTOMATABLE) != 0);
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, vst3Parameter->getNumSteps() == 2);
    }
}

TEST_F (ClapBesideVst3, ShowsAndReadsValueTextsAsTheVst3Does)
{
    // A switch, a slice count, a filter type, a pattern length: every step has a text of its own, so a text
    // reads back to its step exactly. Longer ranges print rounded (a length in thousands of samples).
    constexpr auto mostNamedSteps = 16;

    for (size_t index = 0; index < infos.size(); ++index)
    {
        const auto& info = infos[index];
        auto& vst3Parameter = *vst3Own[index];
        const auto steps = vst3Parameter.getNumSteps();
        const auto namedSteps = vst3Parameter.isDiscrete() && steps <= mostNamedSteps;

        for (const auto value : { 0.0, 0.1, 0.25, 0.5, 0.73, 0.9, 1.0, info.default_value })
        {
            SCOPED_TRACE (juce::String (info.name) + " at " + juce::String (value));
            const auto text = clap.text (info.id, value);
            EXPECT_EQ (text, vst3Parameter.getText ((float) value, 1024));

            const auto read = clap.valueOf (info.id, text);
            ASSERT_TRUE (read.has_value()) << text;
            EXPECT_EQ ((float) *read, vst3Parameter.getValueForText (text)) << text;
            EXPECT_EQ (clap.text (info.id, *read), text);

            if (namedSteps)
            {
                const auto step = std::round ((float) value * (float) (steps - 1));
                EXPECT_EQ ((float) *read, step / (float) (steps - 1)) << text;
            }
        }
    }
}

//==============================================================================
/** Settings away from the defaults, in the parameters' own units. */
// clang-format off
const host_scenario::Setting stateSettings[] = {
    { "engage", 0 }, { "triplet_mode", 1 }, { "min_glitch_length", 2 }, { "max_glitch_length", 5 },
    { "reverse_chance", 70 }, { "repeat_user", 12.5f }, { "user_length", 1384 }, { "mix_amount", 51 },
    { "random_seed", 99 }, { "repeat_pitch", -1.5f }, { "filter_mode", 2 }, { "filter_frequency", 1800 },
    { "pattern_bars", 3 },
};
// clang-format on

float normalisedSetting (const host_scenario::Setting& setting)
{
    return host_parameters::normalised (host_parameters::rowFor (setting.id), setting.value);
}

Events changesFor (std::span<const host_scenario::Setting> settings)
{
    Events events;

    for (const auto& setting : settings)
        events.change (clapIdOf (setting.id), normalisedSetting (setting));

    return events;
}

/** Every parameter's value, in the order the plug-in lists them. */
std::vector<double> valuesOf (const ClapInstance& clap)
{
    std::vector<double> values;

    for (const auto& info : clap.parameters())
        values.push_back (clap.value (info.id));

    return values;
}

void expectSettings (const ClapInstance& clap, std::span<const host_scenario::Setting> settings,
                     const std::source_location& caller = std::source_location::current())
{
    SCOPED_TRACE (testing::Message() << "from line " << caller.line());

    for (const auto& setting : settings)
        EXPECT_FLOAT_EQ ((float) clap.value (clapIdOf (setting.id)), normalisedSetting (setting)) << setting.id;
}

TEST_F (ClapPlugin, TakesParameterChangesWithABlockAndKeepsThemInItsState)
{
    ClapInstance clap;
    ASSERT_TRUE (clap.isLoaded() && clap.start());
    processStoppedBlock (clap, changesFor (stateSettings));
    expectSettings (clap, stateSettings);

    const auto saved = clap.saveState();
    ASSERT_TRUE (saved.has_value());

    // A new instance, loaded before it is activated, as a host opens a session.
    ClapInstance restored;
    ASSERT_TRUE (restored.isLoaded());
    ASSERT_TRUE (restored.loadState (*saved));
    expectSettings (restored, stateSettings);
    EXPECT_EQ (valuesOf (restored), valuesOf (clap));

    // Saved again, it is the same state.
    EXPECT_EQ (restored.saveState(), saved);
}

TEST_F (ClapPlugin, TakesParameterChangesFlushedBetweenBlocks)
{
    // A host sets parameters through params.flush when it has no block to send them with: on the main thread
    // while the plug-in is inactive, on the audio thread while it is active but has nothing to play. The values
    // count from the flush: the plug-in reports them, saves them, and keeps them when the host fills its event
    // list with something else.
    Events unsent;

    for (const auto& setting : stateSettings)
        unsent.change (clapIdOf (setting.id), 0.25);

    for (const auto activeFirst : { false, true })
    {
        SCOPED_TRACE (activeFirst ? "active" : "inactive");
        ClapInstance clap;
        ASSERT_TRUE (clap.isLoaded());

        if (activeFirst)
        {
            ASSERT_TRUE (clap.start());
        }

        auto changes = changesFor (stateSettings);
        clap.flush (changes);
        expectSettings (clap, stateSettings);

        ClapInstance restored;
        ASSERT_TRUE (restored.isLoaded());
        const auto saved = clap.saveState();
        ASSERT_TRUE (saved.has_value() && restored.loadState (*saved));
        expectSettings (restored, stateSettings);

        // The list is the host's again: it writes values it never sends into the same place.
        changes = unsent;

        if (! activeFirst)
        {
            ASSERT_TRUE (clap.start());
        }

        processStoppedBlock (clap);
        expectSettings (clap, stateSettings);
    }
}

TEST_F (ClapPlugin, SavesTheStateTheVst3SavesAndTheyLoadIntoEachOther)
{
    ClapInstance clap;
    ASSERT_TRUE (clap.isLoaded() && clap.start());
    processStoppedBlock (clap, changesFor (stateSettings));
    const auto clapState = clap.saveState();
    ASSERT_TRUE (clapState.has_value());

    const auto vst3 = createVst3();
    ASSERT_NE (vst3, nullptr);

    for (const auto& setting : stateSettings)
        vst3ParameterFor (*vst3, setting.id).setValueNotifyingHost (normalisedSetting (setting));

    processStoppedBlock (*vst3);
    const auto preset = vst3Preset (*vst3);
    const auto chunks = presetChunks (preset);
    ASSERT_EQ (chunks.count ("Comp"), 1u) << "no component state in the VST3's preset";
    const auto& vst3State = chunks.at ("Comp");

    // The same bytes, but for what JUCE's VST3 wrapper adds after the plug-in's own.
    auto expected = *clapState;
    expected.append (jucePrivateData().getData(), jucePrivateData().getSize());
    EXPECT_EQ (vst3State, expected) << "VST3:\n" << vst3State.toString() << "\nCLAP:\n" << clapState->toString();

    // The CLAP's state in a preset file loads into a new VST3 ...
    const auto vst3Restored = createVst3();
    ASSERT_NE (vst3Restored, nullptr);
    ASSERT_TRUE (loadVst3Preset (*vst3Restored, presetWithComponentState (preset, *clapState)));
    processStoppedBlock (*vst3Restored);
    const auto values = valuesOf (clap);
    const auto restoredParameters = vst3Parameters (*vst3Restored);
    ASSERT_EQ (restoredParameters.size(), values.size());

    for (size_t index = 0; index < values.size(); ++index)
        EXPECT_EQ (restoredParameters[index]->getValue(), (float) values[index])
            << host_parameters::parameterRows[index].id;

    // ... and the VST3's, private data and all, into a new CLAP instance.
    ClapInstance clapRestored;
    ASSERT_TRUE (clapRestored.isLoaded());
    ASSERT_TRUE (clapRestored.loadState (vst3State));
    EXPECT_EQ (valuesOf (clapRestored), values);
}

//==============================================================================
TEST_F (ClapPlugin, PlaysItsParametersFromNotes)
{
    // The keys of MIDI control, as CLAP notes or MIDI messages: the force repeat key (65) holds its switch on;
    // the reverse key (69) raises the chance to 100 % while held and puts it back on release. MIDI control is
    // on in a new instance; a session saved with it off ignores the notes.
    struct Case
    {
        const char* name;
        Events events;
        const char* id;
        float expected;
        bool midiControl = true;
    };

    const Case cases[] = {
        { "CLAP note on", Events{}.note (CLAP_EVENT_NOTE_ON, 65, 100), "force_repeat", 1.0f },
        { "CLAP note on and off", Events{}.note (CLAP_EVENT_NOTE_ON, 65, 100).note (CLAP_EVENT_NOTE_OFF, 65, 300),
          "force_repeat", 0.0f },
        { "MIDI note on", Events{}.midi (0x90, 69, 100, 100), "reverse_chance", 1.0f },
        { "MIDI note on and off", Events{}.midi (0x90, 69, 100, 100).midi (0x80, 69, 0, 300), "reverse_chance", 0.13f },
        { "CLAP note on, MIDI control off", Events{}.note (CLAP_EVENT_NOTE_ON, 65, 100), "force_repeat", 0.0f, false },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.name);
        ClapInstance clap;
        ASSERT_TRUE (clap.isLoaded());

        if (! test.midiControl)
        {
            const auto saved = clap.saveState();
            ASSERT_TRUE (saved.has_value());
            const auto document = juce::AudioProcessor::getXmlFromBinary (saved->getData(), (int) saved->getSize());
            ASSERT_NE (document, nullptr);
            ASSERT_TRUE (document->hasAttribute ("use_midi"));
            document->setAttribute ("use_midi", 0);
            juce::MemoryBlock changed;
            juce::AudioProcessor::copyXmlToBinary (*document, changed);
            ASSERT_TRUE (clap.loadState (changed));
        }

        ASSERT_TRUE (clap.start());
        processStoppedBlock (clap, test.events);
        EXPECT_FLOAT_EQ ((float) clap.value (clapIdOf (test.id)), test.expected);
    }
}

//==============================================================================
/** What a host's preset browser learns of the plug-in file: the locations its preset provider declares and
    the presets it lists there, each with its load key and the plug-ins it is for. */
struct DiscoveredPresets
{
    std::vector<clap_preset_discovery_location> locations;
    std::vector<std::string> names, keys;
    std::vector<std::vector<std::string>> pluginIds;
    bool listed = false;

    static DiscoveredPresets of (const ClapModule& module)
    {
        DiscoveredPresets found;
        const auto* factory = module.factory<clap_preset_discovery_factory> (CLAP_PRESET_DISCOVERY_FACTORY_ID);

        if (factory == nullptr || factory->count (factory) != 1)
            return found;

        clap_preset_discovery_indexer indexer{};
        indexer.clap_version = CLAP_VERSION;
        indexer.name = "brakkel's tests";
        indexer.indexer_data = &found;
        indexer.declare_filetype = [] (const clap_preset_discovery_indexer*, const clap_preset_discovery_filetype*)
        { return true; };
        indexer.declare_location =
            [] (const clap_preset_discovery_indexer* self, const clap_preset_discovery_location* where)
        {
            static_cast<DiscoveredPresets*> (self->indexer_data)->locations.push_back (*where);
            return true;
        };
        indexer.declare_soundpack = [] (const clap_preset_discovery_indexer*, const clap_preset_discovery_soundpack*)
        { return true; };
        indexer.get_extension = [] (const clap_preset_discovery_indexer*, const char*) -> const void*
        { return nullptr; };

        const auto* descriptor = factory->get_descriptor (factory, 0);
        const auto* provider = descriptor == nullptr ? nullptr : factory->create (factory, &indexer, descriptor->id);

        if (provider == nullptr)
            return found;

        clap_preset_discovery_metadata_receiver receiver{};
        receiver.receiver_data = &found;
        receiver.on_error = [] (const clap_preset_discovery_metadata_receiver*, std::int32_t, const char* message)
        { ADD_FAILURE() << "preset discovery: " << message; };
        receiver.begin_preset =
            [] (const clap_preset_discovery_metadata_receiver* self, const char* name, const char* key)
        {
            auto& into = *static_cast<DiscoveredPresets*> (self->receiver_data);
            into.names.emplace_back (name);
            into.keys.emplace_back (key);
            into.pluginIds.emplace_back();
            return true;
        };
        receiver.add_plugin_id =
            [] (const clap_preset_discovery_metadata_receiver* self, const clap_universal_plugin_id* id)
        {
            static_cast<DiscoveredPresets*> (self->receiver_data)
                ->pluginIds.back()
                .push_back (std::string (id->abi) + ":" + id->id);
        };
        receiver.set_soundpack_id = [] (const clap_preset_discovery_metadata_receiver*, const char*) {};
        receiver.set_flags = [] (const clap_preset_discovery_metadata_receiver*, std::uint32_t) {};
        receiver.add_creator = [] (const clap_preset_discovery_metadata_receiver*, const char*) {};
        receiver.set_description = [] (const clap_preset_discovery_metadata_receiver*, const char*) {};
        receiver.set_timestamps = [] (const clap_preset_discovery_metadata_receiver*, clap_timestamp, clap_timestamp) {
        };
        receiver.add_feature = [] (const clap_preset_discovery_metadata_receiver*, const char*) {};
        receiver.add_extra_info = [] (const clap_preset_discovery_metadata_receiver*, const char*, const char*) {};

        if (provider->init (provider) && found.locations.size() == 1)
            found.listed =
                provider->get_metadata (provider, found.locations[0].kind, found.locations[0].location, &receiver);

        provider->destroy (provider);
        return found;
    }
};

TEST_F (ClapPlugin, OffersTheFactoryProgramsToPresetBrowsersAndLoadsEachByItsKey)
{
    // A CLAP host's preset browser lists the factory programs found inside the plug-in, and loading one by its
    // key sets the parameters its .vstpreset sets in a VST3 host.
    const auto found = DiscoveredPresets::of (*openModule());
    ASSERT_EQ (found.locations.size(), 1u);
    EXPECT_EQ (found.locations[0].kind, (std::uint32_t) CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN);
    EXPECT_EQ (found.locations[0].location, nullptr);
    EXPECT_TRUE (found.locations[0].flags & CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
    ASSERT_TRUE (found.listed);

    juce::StringArray vst3Presets;

    for (const auto& file :
         juce::File (BRAKKEL_VST3_PRESETS).findChildFiles (juce::File::findFiles, true, "*.vstpreset"))
        vst3Presets.add (file.getFileNameWithoutExtension());

    juce::StringArray discovered;

    for (const auto& name : found.names)
        discovered.add (name);

    vst3Presets.sort (false);
    discovered.sort (false);
    ASSERT_FALSE (discovered.isEmpty());
    EXPECT_EQ (discovered, vst3Presets);

    for (size_t index = 0; index < found.keys.size(); ++index)
    {
        SCOPED_TRACE (found.names[index]);
        EXPECT_EQ (found.pluginIds[index], std::vector<std::string>{ std::string ("clap:") + pluginId });

        juce::MemoryBlock preset;
        ASSERT_TRUE (
            juce::File (BRAKKEL_VST3_PRESETS).getChildFile (found.names[index] + ".vstpreset").loadFileAsData (preset));
        const auto chunks = presetChunks (preset);
        ASSERT_TRUE (chunks.contains ("Comp"));

        ClapInstance fromBrowser, fromFile;
        ASSERT_TRUE (fromBrowser.isLoaded() && fromFile.isLoaded());
        const auto* presetLoad = fromBrowser.extension<clap_plugin_preset_load> (CLAP_EXT_PRESET_LOAD);
        ASSERT_NE (presetLoad, nullptr);
        EXPECT_TRUE (presetLoad->from_location (fromBrowser.plugin(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr,
                                                found.keys[index].c_str()));
        ASSERT_TRUE (fromFile.loadState (chunks.at ("Comp")));
        EXPECT_EQ (valuesOf (fromBrowser), valuesOf (fromFile));
    }

    ClapInstance clap;
    const auto* presetLoad = clap.extension<clap_plugin_preset_load> (CLAP_EXT_PRESET_LOAD);
    ASSERT_NE (presetLoad, nullptr);
    const auto before = valuesOf (clap);
    EXPECT_FALSE (
        presetLoad->from_location (clap.plugin(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "No Such Program"));
    EXPECT_EQ (valuesOf (clap), before) << "a key that names nothing changes nothing";
}

//==============================================================================
/** The performance through the CLAP in 32 or 64 bits: the host's transport and the performance's settings
    as CLAP events, every block as the VST3 and the processor play it. */
template <typename Sample>
juce::AudioBuffer<float> playPerformance()
{
    ClapInstance clap;

    if (! clap.isLoaded() || ! clap.start())
        return {};

    const auto settings = changesFor (host_scenario::performanceSettings);
    auto first = true;
    host_scenario::PlayHead playHead;

    return host_scenario::play (playHead,
                                [&] (juce::AudioBuffer<float>& block, juce::MidiBuffer&)
                                {
                                    const auto transport = transportAt (playHead);
                                    const auto events = std::exchange (first, false) ? settings : Events{};

                                    if constexpr (std::is_same_v<Sample, float>)
                                    {
                                        clap.process (block, transport, events);
                                    }
                                    else
                                    {
                                        juce::AudioBuffer<double> input,
                                            output (block.getNumChannels(), block.getNumSamples());
                                        input.makeCopyOf (block);
                                        output.clear();
                                        clap.process (input, output, transport, events);
                                        block.makeCopyOf (output);
                                    }
                                });
}

TEST_F (ClapSound, PlaysExactlyWhatTheProcessorPlays)
{
    const auto& reference = referenceOutput();
    ASSERT_EQ (reference.getNumSamples(), host_scenario::totalSamples);

    if (const auto difference = firstDifference (reference, playPerformance<float>()))
        ADD_FAILURE() << "the processor and the CLAP part at " << *difference;
}

TEST_F (ClapSound, PlaysTheSameIn64Bits)
{
    const auto& reference = referenceOutput();
    const auto output = playPerformance<double>();
    ASSERT_EQ (output.getNumSamples(), reference.getNumSamples());

    // The engine works in doubles either way; a 64-bit output is the 32-bit one before its last rounding.
    auto largest = 0.0f;
    auto at = 0;

    for (int channel = 0; channel < reference.getNumChannels(); ++channel)
    {
        for (int i = 0; i < reference.getNumSamples(); ++i)
        {
            const auto expected = reference.getSample (channel, i);
            const auto difference = std::abs (output.getSample (channel, i) - expected);
            const auto allowed = std::max (std::abs (expected), 1.0e-3f) * std::numeric_limits<float>::epsilon();

            if (difference / allowed > largest)
            {
                largest = difference / allowed;
                at = i;
            }
        }
    }

    EXPECT_LE (largest, 1.0f) << "the largest difference, " << largest << " of a float's rounding, at sample " << at;
}

//==============================================================================
/** The performance played through a new CLAP instance in blocks of any length: the host's transport and the
    input follow from how far it has played. */
class Playback final
{
public:
    Playback()
    {
        if (clap.isLoaded() && clap.start())
            play (host_scenario::blockSize, changesFor (host_scenario::performanceSettings));
    }

    juce::AudioBuffer<float> play (int frames, const Events& events = {})
    {
        const auto isPlaying = played >= host_scenario::playStart;
        playHead.moveTo (isPlaying ? played - host_scenario::playStart : 0, isPlaying);
        juce::AudioBuffer<float> block (host_scenario::numChannels, frames);

        for (int channel = 0; channel < host_scenario::numChannels; ++channel)
            for (int i = 0; i < frames; ++i)
                block.setSample (channel, i, host_scenario::inputSample (channel, played + i));

        clap.process (block, transportAt (playHead), events);
        played += frames;
        return block;
    }

    /** Plays whole blocks up to sample `end`. */
    void playTo (int end)
    {
        while (played < end)
            play (host_scenario::blockSize);
    }

    ClapInstance clap;

private:
    host_scenario::PlayHead playHead;
    int played = 0;
};

/** The first playing block in which the reference glitches, not playing its input, for most of the samples
    before `split` and most of those from it on: there a change at `split`, at the block's start or not at all
    sound different. */
int firstGlitchingBlock (int split)
{
    const auto& reference = referenceOutput();

    const auto glitchesMostly = [&] (int from, int to)
    {
        auto differing = 0;

        for (int i = from; i < to; ++i)
            differing += std::abs (reference.getSample (0, i) - host_scenario::inputSample (0, i)) > 0.01f;

        return differing > (to - from) / 2;
    };

    for (int start = host_scenario::playStart; start + host_scenario::blockSize <= reference.getNumSamples();
         start += host_scenario::blockSize)
        if (glitchesMostly (start, start + split) && glitchesMostly (start + split, start + host_scenario::blockSize))
            return start;

    return -1;
}

TEST_F (ClapSound, AChangeInsideABlockActsOnItsOwnSample)
{
    // Turning the effect off mid-block brings the dry sound back from that sample on, whether the host sends the
    // change as a parameter value or as the release of the engage key (a CLAP note or a MIDI message); a new
    // mix glides from that sample to the block's end, as it would across a block of its own.
    constexpr std::uint32_t at = 200;
    const auto engage = clapIdOf ("engage");
    const auto mix = clapIdOf ("mix_amount");

    const std::pair<const char*, std::function<Events (std::uint32_t)>> ways[] = {
        { "a parameter value", [&] (std::uint32_t time) { return Events{}.change (engage, 0.0, time); } },
        { "a new mix", [&] (std::uint32_t time) { return Events{}.change (mix, 0.0, time); } },
        { "a CLAP note off", [] (std::uint32_t time) { return Events{}.note (CLAP_EVENT_NOTE_OFF, 60, time); } },
        { "a MIDI note off", [] (std::uint32_t time) { return Events{}.midi (0x80, 60, 0, time); } },
    };

    const auto blockStart = firstGlitchingBlock ((int) at);
    ASSERT_GT (blockStart, 0) << "the performance never glitches";

    for (const auto& [name, make] : ways)
    {
        SCOPED_TRACE (name);
        const auto played = [&] (std::initializer_list<std::pair<int, std::optional<std::uint32_t>>> blocks)
        {
            Playback playback;
            playback.playTo (blockStart);
            juce::AudioBuffer<float> output (host_scenario::numChannels, host_scenario::blockSize);
            auto done = 0;

            for (const auto& [frames, time] : blocks)
            {
                const auto block = playback.play (frames, time.has_value() ? make (*time) : Events{});

                for (int channel = 0; channel < host_scenario::numChannels; ++channel)
                    output.copyFrom (channel, done, block, channel, 0, frames);

                done += frames;
            }

            return output;
        };

        const auto inside = played ({ { host_scenario::blockSize, at } });
        const auto split = played ({ { (int) at, std::nullopt }, { host_scenario::blockSize - (int) at, 0u } });
        const auto atStart = played ({ { host_scenario::blockSize, 0u } });

        if (const auto difference = firstDifference (split, inside))
            ADD_FAILURE() << "a change at sample " << at << " and a block cut there part at " << *difference;

        EXPECT_TRUE (firstDifference (atStart, inside).has_value()) << "the change acts at the start of the block";
    }
}

} // namespace
