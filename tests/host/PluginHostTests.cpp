// brakkel as a host meets it: the built VST3 and LV2 bundles, loaded through JUCE's plug-in hosting.
// Nothing of the plug-in's own code is linked here; the only thing these tests share with it is the
// performance in HostScenario.h, which the reference program plays through the processor directly.
// ClapHostTests.cpp meets the CLAP build the same way, through a host of its own.

#include "../HostTimeline.h"
#include "HostParameters.h"
#include "HostRenders.h"
#include "HostScenario.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace
{
enum class Format
{
    vst3,
    lv2
};

juce::String formatName (Format format)
{
    return format == Format::vst3 ? "VST3" : "LV2";
}

/** Where a host finds the plug-in: the VST3 bundle by its path, the LV2 plug-in by its URI among the
    bundles installed for the user. */
juce::String pluginLocation (Format format)
{
    if (format == Format::vst3)
        return juce::File (BRAKKEL_VST3_LIBRARY_DIR).getParentDirectory().getParentDirectory().getFullPathName();

    return "urn:vorralune:brakkel";
}

//==============================================================================
/** The plug-in formats a host would use, alive for the whole run (the loaded modules with them). */
struct Host
{
    Host()
    {
        manager.addFormat (new juce::VST3PluginFormat());
        manager.addFormat (new juce::LV2PluginFormat());
    }

    juce::AudioPluginFormat& formatFor (Format format) const
    {
        const auto name = formatName (format);

        for (auto* candidate : manager.getFormats())
            if (candidate->getName() == name)
                return *candidate;

        throw std::logic_error ("format not registered");
    }

    std::optional<juce::PluginDescription> describe (Format format) const
    {
        juce::OwnedArray<juce::PluginDescription> found;
        formatFor (format).findAllTypesForFile (found, pluginLocation (format));

        if (found.size() != 1)
            return std::nullopt;

        return *found.getFirst();
    }

    std::unique_ptr<juce::AudioPluginInstance> create (Format format) const
    {
        const auto description = describe (format);

        if (! description.has_value())
            return nullptr;

        juce::String error;
        auto instance =
            manager.createPluginInstance (*description, host_scenario::sampleRate, host_scenario::blockSize, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        return instance;
    }

    juce::AudioPluginFormatManager manager;
};

std::unique_ptr<Host> host;

//==============================================================================
using namespace host_parameters;
using host_renders::firstDifference;
using host_renders::referenceOutput;

float normalised (const ParameterRow& row, float value, Format format = Format::vst3)
{
    // LV2 ports hold plain values, so an LV2 host's travel is linear for all of them.
    if (format == Format::lv2)
        return (value - row.minimum) / (row.maximum - row.minimum);

    return host_parameters::normalised (row, value);
}

/** The ID a host knows a parameter by: VST3 numbers it from the plug-in's ID, LV2 names its URI. */
juce::String hostedParameterId (Format format, const char* id)
{
    if (format == Format::vst3)
        return juce::String (juce::VST3ClientExtensions::convertJuceParameterId (id, true));

    return juce::String ("des:urn:vorralune:brakkel:") + id;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, Format format, const char* id)
{
    const auto wanted = hostedParameterId (format, id);

    for (auto* parameter : instance.getParameters())
        if (auto* hosted = dynamic_cast<juce::AudioPluginInstance::HostedParameter*> (parameter))
            if (hosted->getParameterID() == wanted)
                return hosted;

    return nullptr;
}

juce::AudioProcessorParameter& parameterFor (juce::AudioPluginInstance& instance, Format format, const char* id)
{
    if (auto* parameter = findParameter (instance, format, id))
        return *parameter;

    throw std::runtime_error (std::string ("the host has no parameter ") + id);
}

void apply (juce::AudioPluginInstance& instance, Format format, std::span<const host_scenario::Setting> settings)
{
    for (const auto& setting : settings)
        parameterFor (instance, format, setting.id)
            .setValueNotifyingHost (normalised (rowFor (setting.id), setting.value, format));
}

void prepare (juce::AudioPluginInstance& instance, host_scenario::PlayHead& playHead)
{
    instance.setPlayHead (&playHead);
    instance.setRateAndBufferSizeDetails (host_scenario::sampleRate, host_scenario::blockSize);
    instance.prepareToPlay (host_scenario::sampleRate, host_scenario::blockSize);
}

/** A block of silence with the transport stopped, the way a host passes on parameter changes. */
void processStoppedBlock (juce::AudioPluginInstance& instance, host_scenario::PlayHead& playHead)
{
    playHead.moveTo (0, false);
    juce::AudioBuffer<float> buffer (host_scenario::numChannels, host_scenario::blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    instance.processBlock (buffer, midi);
}

juce::AudioBuffer<float> play (juce::AudioPluginInstance& instance, host_scenario::PlayHead& playHead)
{
    return host_scenario::play (playHead, [&] (auto& buffer, auto& midi) { instance.processBlock (buffer, midi); });
}

/** A fresh instance with the performance's settings, played through once. */
juce::AudioBuffer<float> playFreshInstance (Format format)
{
    auto instance = host->create (format);

    if (instance == nullptr)
        return {};

    host_scenario::PlayHead playHead;
    prepare (*instance, playHead);
    apply (*instance, format, host_scenario::performanceSettings);
    auto output = play (*instance, playHead);
    instance->releaseResources();
    return output;
}

//==============================================================================
class HostedPlugin : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        instance = host->create (GetParam());
        ASSERT_NE (instance, nullptr) << "cannot load " << pluginLocation (GetParam());
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    host_scenario::PlayHead playHead;
};

TEST_P (HostedPlugin, IsOneStereoEffectCalledBrakkel)
{
    const auto description = instance->getPluginDescription();
    EXPECT_EQ (description.name, "brakkel");
    EXPECT_EQ (description.pluginFormatName, formatName (GetParam()));
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    if (GetParam() == Format::lv2)
        EXPECT_EQ (description.fileOrIdentifier, "urn:vorralune:brakkel");
    else
        EXPECT_EQ (description.manufacturerName, "vorralune");

    EXPECT_EQ (instance->getName(), "brakkel");
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (instance->getLatencySamples(), 0);
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());

    ASSERT_EQ (instance->getBusCount (true), 1);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
}

TEST_P (HostedPlugin, ListsTheParametersWithTheirNamesDefaultsAndTexts)
{
    for (const auto& row : parameterRows)
    {
        SCOPED_TRACE (row.id);
        auto* parameter = findParameter (*instance, GetParam(), row.id);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getName (1024), juce::String (row.name));
        EXPECT_EQ (parameter->getLabel(), "");
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_NEAR (parameter->getDefaultValue(), normalised (row, row.defaultValue, GetParam()), 1.0e-6f);
        EXPECT_NEAR (parameter->getValue(), parameter->getDefaultValue(), 1.0e-6f);
        EXPECT_EQ (parameter->getCurrentValueAsText(),
                   juce::String (GetParam() == Format::vst3 ? row.defaultText : row.lv2DefaultText));
    }

    // VST3 keeps the plug-in's order; JUCE's LV2 host sorts them by URI.
    if (GetParam() == Format::vst3)
    {
        for (int index = 0; index < numParameters; ++index)
            EXPECT_EQ (instance->getParameters()[index],
                       findParameter (*instance, GetParam(), parameterRows[index].id));
    }

    // Beyond its own, the host sees only the bypass switch the format adds: no stand-ins for MIDI
    // controllers, which brakkel does not read (the VST3 once listed 2,080 of them).
    auto others = 0;

    for (auto* parameter : instance->getParameters())
    {
        if (parameter == instance->getBypassParameter())
            EXPECT_EQ (parameter->getName (1024), "Bypass");
        else
            ++others;
    }

    EXPECT_NE (instance->getBypassParameter(), nullptr);
    EXPECT_EQ (others, numParameters);
    EXPECT_LE (instance->getParameters().size(), numParameters + 1);
}

/** Values away from the defaults, with the text the plug-in gives each; the LV2 host labels switches
    only (nullptr: no text of the plug-in's own). */
struct TextRow
{
    const char* id;
    float value;
    const char* text;
    const char* lv2Text;
};

// clang-format off
const TextRow textRows[] = {
    { "engage",            0,          "Off",             "Off" },
    { "triplet_mode",      1,          "1/8T",            "1/8T" },
    { "pass_thru",         0,          "Block",           "Block" },
    { "preserve_buffer",   1,          "Preserve",        "Preserve" },
    { "min_glitch_length", 16,         "16 / 16th",       nullptr },
    { "force_repeat",      1,          "On",              "On" },
    { "reverse_chance",    100,        "100.0%",          nullptr },
    { "repeat_user",       12.5f,      "12.5%",           nullptr },
    { "user_length",       999,        "999 samples",     nullptr },
    { "user_length",       1000,       "1.0k samples",    nullptr },
    { "user_length",       1384,       "1.4k samples",    nullptr },
    { "user_length",       10000,      "10.0k samples",   nullptr },
    { "enable_envelope",   0,          "Off",             "Off" },
    { "envelope_length",   1,          "Long",            "Long" },
    { "mix_amount",        1,          "0W/100D",         nullptr },
    { "mix_amount",        51,         "50W/50D",         nullptr },
    { "pdc",               50000,      "50000 samples",   nullptr },
    { "deterministic",     1,          "Yes",             "Yes" },
    { "random_seed",       2000000000, "2000000000",      nullptr },
    { "repeat_pitch",      -1.5f,      "-1.5 st",         nullptr },
    { "repeat_pitch",      2,          "+2.0 st",         nullptr },
    { "repeat_gate",       50,         "50.0%",           nullptr },
    { "filter_mode",       1,          "Low-pass",        "Low-pass" },
    { "filter_mode",       3,          "High-pass",       "High-pass" },
    { "filter_frequency",  440,        "440 Hz",          nullptr },
    { "filter_frequency",  12500,      "12.5 kHz",        nullptr },
    { "filter_sweep",      -0.5f,      "-0.50 oct",       nullptr },
    { "pattern_bars",      0,          "Free",            "Free" },
    { "pattern_bars",      3,          "4 bars",          "4 bars" },
};
// clang-format on

TEST_P (HostedPlugin, ShowsTheValueTextsOfThePlugIn)
{
    for (const auto& row : textRows)
    {
        SCOPED_TRACE (juce::String (row.id) + " at " + juce::String (row.value));
        const auto* expected = GetParam() == Format::vst3 ? row.text : row.lv2Text;

        if (expected != nullptr)
        {
            EXPECT_EQ (parameterFor (*instance, GetParam(), row.id)
                           .getText (normalised (rowFor (row.id), row.value, GetParam()), 1024),
                       expected);
        }
    }
}

TEST_P (HostedPlugin, ReadsTypedValuesBackAsItShowsThem)
{
    // What a host's "type a value" field does: the text goes to the plug-in (VST3) or is matched against the
    // named values and otherwise read as a plain number (LV2).
    const auto format = GetParam();

    const auto expectReads = [&] (const char* id, const juce::String& text, float value)
    {
        SCOPED_TRACE (juce::String (id) + " \"" + text + "\"");
        EXPECT_NEAR (parameterFor (*instance, format, id).getValueForText (text),
                     normalised (rowFor (id), value, format), 1.0e-4f);
    };

    // Each value's own text reads back to a value that shows the same text ("1.4k samples" holds fewer
    // figures than 1384); a plain number, where that is the LV2 host's text, to the value itself.
    for (const auto& row : textRows)
    {
        auto& parameter = parameterFor (*instance, format, row.id);

        if (const auto* text = format == Format::vst3 ? row.text : row.lv2Text)
            EXPECT_EQ (parameter.getText (parameter.getValueForText (text), 1024), text) << row.id;
        else
            expectReads (row.id, juce::String (row.value), row.value);
    }

    if (format != Format::vst3)
        return;

    // clang-format off
    const std::tuple<const char*, const char*, float> typed[] = {
        { "filter_frequency", "1.00 kHz", 1000 }, { "filter_frequency", "20.0 kHz", 20000 },
        { "filter_frequency", "1k", 1000 },       { "filter_frequency", "1000 Hz", 1000 },
        { "filter_frequency", "440", 440 },       { "pass_thru", "Pass", 1 },
        { "preserve_buffer", "Preserve", 1 },     { "envelope_length", "Long", 1 },
        { "triplet_mode", "1/16", 0 },            { "filter_mode", "Band-pass", 2 },
        { "pattern_bars", "4 bars", 3 },          { "user_length", "2.5k samples", 2500 },
        { "mix_amount", "25W/75D", 26 },          { "repeat_pitch", "-3 st", -3 },
        { "reverse_chance", "50%", 50 },
    };
    // clang-format on

    for (const auto& [id, text, value] : typed)
        expectReads (id, text, value);
}

//==============================================================================
TEST_P (HostedPlugin, PlaysExactlyWhatTheProcessorPlays)
{
    const auto& reference = referenceOutput();
    ASSERT_EQ (reference.getNumSamples(), host_scenario::totalSamples);

    // The performance has to glitch for the comparison to mean anything.
    auto glitched = false;

    for (int i = host_scenario::playStart; i < reference.getNumSamples() && ! glitched; ++i)
        glitched = std::abs (reference.getSample (0, i) - host_scenario::inputSample (0, i)) > 0.01f;

    ASSERT_TRUE (glitched);

    prepare (*instance, playHead);
    apply (*instance, GetParam(), host_scenario::performanceSettings);
    const auto first = play (*instance, playHead);
    const auto second = playFreshInstance (GetParam());

    if (const auto difference = firstDifference (reference, first))
        ADD_FAILURE() << "the processor and " << formatName (GetParam()) << " part at " << *difference;

    if (const auto difference = firstDifference (first, second))
        ADD_FAILURE() << "two runs part at " << *difference;
}

TEST (HostedPlugins, BothFormatsPlayTheSame)
{
    const auto vst3 = playFreshInstance (Format::vst3);
    const auto lv2 = playFreshInstance (Format::lv2);
    ASSERT_EQ (vst3.getNumSamples(), host_scenario::totalSamples);

    if (const auto difference = firstDifference (vst3, lv2))
        ADD_FAILURE() << "VST3 and LV2 part at " << *difference;
}

//==============================================================================
TEST_P (HostedPlugin, RestoresItsStateIntoANewInstance)
{
    // clang-format off
    const host_scenario::Setting settings[] = {
        { "triplet_mode", 1 }, { "min_glitch_length", 2 }, { "max_glitch_length", 5 }, { "reverse_chance", 70 },
        { "repeat_chance", 80 }, { "repeat_user", 12.5f }, { "user_length", 1384 }, { "envelope_length", 1 },
        { "mix_amount", 51 }, { "pdc", 300 }, { "deterministic", 1 }, { "random_seed", 99 },
        { "repeat_pitch", -1.5f }, { "repeat_gate", 50 }, { "filter_mode", 2 }, { "filter_frequency", 1800 },
        { "filter_sweep", -0.5f },
    };
    // clang-format on

    prepare (*instance, playHead);
    apply (*instance, GetParam(), settings);
    processStoppedBlock (*instance, playHead);

    juce::MemoryBlock state;
    instance->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto restored = host->create (GetParam());
    ASSERT_NE (restored, nullptr);
    host_scenario::PlayHead restoredPlayHead;
    prepare (*restored, restoredPlayHead);
    restored->setStateInformation (state.getData(), (int) state.getSize());
    processStoppedBlock (*restored, restoredPlayHead);

    for (const auto& setting : settings)
    {
        SCOPED_TRACE (setting.id);
        EXPECT_NEAR (parameterFor (*restored, GetParam(), setting.id).getValue(),
                     normalised (rowFor (setting.id), setting.value, GetParam()), 1.0e-6f);
    }

    for (const auto& row : parameterRows)
    {
        SCOPED_TRACE (row.id);
        const auto* original = &parameterFor (*instance, GetParam(), row.id);
        const auto* copy = &parameterFor (*restored, GetParam(), row.id);
        EXPECT_NEAR (copy->getValue(), original->getValue(), 1.0e-6f);
        EXPECT_EQ (copy->getCurrentValueAsText(), original->getCurrentValueAsText());
    }

    // The two instances have had the same blocks since their settings: they play the same from here.
    const auto originalOutput = play (*instance, playHead);
    const auto restoredOutput = play (*restored, restoredPlayHead);

    if (const auto difference = firstDifference (originalOutput, restoredOutput))
        ADD_FAILURE() << "the original and the restored instance part at " << *difference;

    EXPECT_TRUE (firstDifference (originalOutput, referenceOutput()).has_value());
}

//==============================================================================
TEST_P (HostedPlugin, OpensAndClosesTheEditorWhilePlaying)
{
    ASSERT_TRUE (instance->hasEditor());
    prepare (*instance, playHead);
    apply (*instance, GetParam(), host_scenario::performanceSettings);

    // The engage fade is held while the transport stops, so only the first playback fades the effect
    // in from the dry sound; every later one starts engaged and they all play the same.
    constexpr auto engageFadeEnd = host_scenario::playStart + 99;
    juce::AudioBuffer<float> firstReplay;

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        juce::AudioBuffer<float> output;

        {
            juce::DocumentWindow window ("brakkel", juce::Colours::black, 0);
            window.setContentNonOwned (editor.get(), true);
            window.setVisible (true);

            // The audio thread plays the whole performance while the editor is up and the message
            // loop runs its timers and paints.
            std::atomic<bool> finished{ false };
            std::thread audioThread (
                [&]
                {
                    output = play (*instance, playHead);
                    finished = true;
                });

            for (int slice = 0; slice < 10 || ! finished; ++slice)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

            audioThread.join();

            // A new instance's window at two thirds: the front plate, the repeat shaping strip, the glitch
            // preview and the scope (369 + 128 + 104 + 150 units).
            EXPECT_EQ (editor->getWidth(), 799);
            EXPECT_EQ (editor->getHeight(), 500);
            EXPECT_EQ (window.getContentComponent(), editor.get());
            window.clearContentComponent();
        }

        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (instance->getActiveEditor(), nullptr);

        if (round == 0)
        {
            if (const auto difference = firstDifference (referenceOutput(), output))
                ADD_FAILURE() << "with the editor open, the processor and " << formatName (GetParam()) << " part at "
                              << *difference;
        }
        else
        {
            if (const auto difference = firstDifference (referenceOutput(), output, engageFadeEnd))
                ADD_FAILURE() << "after the engage fade of a replay, the processor and " << formatName (GetParam())
                              << " part at " << *difference;

            if (round == 1)
                firstReplay = output;
            else if (const auto difference = firstDifference (firstReplay, output))
                ADD_FAILURE() << "two replays part at " << *difference;
        }
    }
}

//==============================================================================
/** A factory program as applying it from the Options menu leaves the parameters: its category, its name
    and every parameter's value in the parameter's own units, from the reference program. */
struct ReferenceProgram
{
    juce::String category, name;
    std::map<juce::String, float> values;
};

const std::vector<ReferenceProgram>& referencePrograms()
{
    static const auto programs = []
    {
        std::vector<ReferenceProgram> result;
        const auto file = juce::File::createTempFile (".xml");
        juce::ChildProcess child;

        if (! child.start (juce::StringArray{ BRAKKEL_REFERENCE_RENDER, "--programs", file.getFullPathName() }))
            return result;

        const auto messages = child.readAllProcessOutput();

        if (child.getExitCode() != 0)
        {
            ADD_FAILURE() << "the reference program failed: " << messages;
            return result;
        }

        if (const auto xml = juce::parseXML (file))
        {
            for (const auto* program : xml->getChildWithTagNameIterator ("program"))
            {
                ReferenceProgram reference{ program->getStringAttribute ("category"),
                                            program->getStringAttribute ("name"),
                                            {} };

                if (const auto* document = program->getFirstChildElement())
                    for (const auto* parameter : document->getChildWithTagNameIterator ("PARAM"))
                        reference.values[parameter->getStringAttribute ("id")] =
                            (float) parameter->getDoubleAttribute ("value");

                result.push_back (reference);
            }
        }

        file.deleteFile();
        return result;
    }();

    return programs;
}

/** Where a VST3 host finds a factory program: its .vstpreset file in the preset folder. */
juce::File vst3PresetFile (const ReferenceProgram& program)
{
    // Right in the plug-in's preset folder, where Ardour looks (it does not look into folders below it).
    return juce::File (BRAKKEL_VST3_PRESETS).getChildFile (program.name + ".vstpreset");
}

/** Loads a factory program the way a host's preset browser does: an LV2 host applies the bundle's preset
    of that name, a VST3 host hands the plug-in the state in its preset file. */
bool loadFactoryPreset (juce::AudioPluginInstance& instance, Format format, const ReferenceProgram& program)
{
    if (format == Format::lv2)
    {
        for (int index = 0; index < instance.getNumPrograms(); ++index)
        {
            if (instance.getProgramName (index) == program.name)
            {
                instance.setCurrentProgram (index);
                return true;
            }
        }

        return false;
    }

    // The VST3 SDK's own reader: it checks the file's class against the plug-in's and hands it the state.
    struct PresetLoader final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (data); }

        juce::MemoryBlock data;
        bool loaded = false;
    };

    PresetLoader loader;

    if (! vst3PresetFile (program).loadFileAsData (loader.data))
        return false;

    instance.getExtensions (loader);
    return loader.loaded;
}

TEST (HostedPlugins, TheLv2DescriptionGivesTheUnitsAndTheNamedSteps)
{
    // What an LV2 host reads of the parameters: the cutoff in hertz, the filter type and the pattern as
    // named steps (an enumeration), each stored value as it always was.
    const auto description = juce::File (BRAKKEL_LV2_BUNDLE).getChildFile ("dsp.ttl").loadFileAsString();
    const auto statement = [&] (const char* id)
    {
        return description.fromFirstOccurrenceOf (juce::String ("plug:") + id + "\n", false, false)
            .upToFirstOccurrenceOf ("\n\n", false, false);
    };

    EXPECT_TRUE (statement ("filter_frequency").contains ("units:unit units:hz ;"));
    EXPECT_TRUE (statement ("repeat_pitch").contains ("units:unit units:semitone12TET ;"));
    EXPECT_TRUE (statement ("reverse_chance").contains ("units:unit units:pc ;"));

    for (const auto* name : { "\"Off\"", "\"Low-pass\"", "\"Band-pass\"", "\"High-pass\"" })
        EXPECT_TRUE (statement ("filter_mode").contains (name)) << name;

    EXPECT_TRUE (statement ("filter_mode").contains ("lv2:enumeration"));
    EXPECT_TRUE (statement ("pattern_bars").contains ("\"4 bars\""));
}

TEST (HostedPresets, TheLv2BundleOffersEveryFactoryProgramByNameAndNothingElse)
{
    auto instance = host->create (Format::lv2);
    ASSERT_NE (instance, nullptr);

    juce::StringArray offered, programs;

    for (int index = 0; index < instance->getNumPrograms(); ++index)
        offered.add (instance->getProgramName (index));

    for (const auto& program : referencePrograms())
        programs.add (program.name);

    ASSERT_FALSE (programs.isEmpty());
    offered.sort (false);
    programs.sort (false);
    EXPECT_EQ (offered, programs) << "the bundle offers: " << offered.joinIntoString (", ");
}

TEST (HostedPresets, TheVst3PresetFolderHoldsAFileForEveryFactoryProgramAndNothingElse)
{
    const juce::File folder (BRAKKEL_VST3_PRESETS);
    juce::StringArray found, programs;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true))
        found.add (file.getRelativePathFrom (folder));

    for (const auto& program : referencePrograms())
        programs.add (vst3PresetFile (program).getRelativePathFrom (folder));

    ASSERT_FALSE (programs.isEmpty());
    found.sort (false);
    programs.sort (false);
    EXPECT_EQ (found, programs) << "the folder holds: " << found.joinIntoString (", ");
}

TEST_P (HostedPlugin, EveryFactoryPresetSetsWhatTheOptionsMenuSetsAndLeavesTheWindowAlone)
{
    prepare (*instance, playHead);

    // Values no program has, so that every program must set each of them back.
    const host_scenario::Setting elsewhere[] = {
        { "engage", 0 }, { "triplet_mode", 1 },  { "min_glitch_length", 16 }, { "mix_amount", 51 },
        { "pdc", 300 },  { "deterministic", 1 }, { "random_seed", 99 }
    };
    apply (*instance, GetParam(), elsewhere);
    processStoppedBlock (*instance, playHead);

    ASSERT_FALSE (referencePrograms().empty());

    for (const auto& program : referencePrograms())
    {
        SCOPED_TRACE ((program.category + " / " + program.name).toStdString());
        ASSERT_TRUE (loadFactoryPreset (*instance, GetParam(), program));
        processStoppedBlock (*instance, playHead);

        for (const auto& row : parameterRows)
        {
            SCOPED_TRACE (row.id);
            ASSERT_EQ (program.values.count (row.id), 1u);
            EXPECT_NEAR (parameterFor (*instance, GetParam(), row.id).getValue(),
                         normalised (row, program.values.at (row.id), GetParam()), 1.0e-6f);
        }

        // A preset sets the parameters only: the window opens as it did, at two thirds with the repeat
        // shaping strip, the glitch preview and the scope.
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 799);
        EXPECT_EQ (editor->getHeight(), 500);
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
}

//==============================================================================
/** An instance at 48 kHz playing a seeded performance in the odd times of HostTimeline.h, its bars followed
    or not (a setting of the session, as a saved session would bring it). */
struct TimedInstance
{
    TimedInstance (Format format, bool followHostBars, bool liveGlitchesOnly)
        : instance (host->create (format))
    {
        if (instance == nullptr)
            return;

        instance->setPlayHead (&playHead);
        instance->setRateAndBufferSizeDetails (host_timeline::rate, 4096);
        instance->prepareToPlay (host_timeline::rate, 4096);

        const host_scenario::Setting seeded[] = { { "deterministic", 1.0f }, { "random_seed", 7.0f } };
        const host_scenario::Setting live[] = { { "reverse_chance", 0.0f },
                                                { "random_chance", 0.0f },
                                                { "repeat_chance", 0.0f } };
        apply (*instance, format, seeded);

        if (liveGlitchesOnly)
            apply (*instance, format, live);

        juce::MemoryBlock state;
        instance->getStateInformation (state);

        if (const auto changed = withFollowHostBars (state, followHostBars))
        {
            instance->setStateInformation (changed->getData(), (int) changed->getSize());
            followSet = true;
        }
    }

    /** The host's state blob with the plug-in's session flag set: the VST3 host wraps the plug-in's state in
        XML of its own, in base 64; the LV2 host's is Turtle text holding it in base 64. */
    static std::optional<juce::MemoryBlock> withFollowHostBars (const juce::MemoryBlock& blob, bool follow)
    {
        const auto fromBase64 = [] (const juce::String& text) -> std::optional<juce::MemoryBlock>
        {
            juce::MemoryBlock inner;
            return text.isNotEmpty() && inner.fromBase64Encoding (text) ? std::optional{ inner } : std::nullopt;
        };

        if (auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize()))
        {
            if (xml->hasTagName ("brakkel"))
                xml->setAttribute ("follow_host_bars", follow ? 1 : 0);
            else
            {
                auto found = false;

                for (auto* child : xml->getChildIterator())
                {
                    const auto inner = fromBase64 (child->getAllSubText().trim());
                    const auto changed = inner ? withFollowHostBars (*inner, follow) : std::nullopt;

                    if (changed && ! found)
                    {
                        child->deleteAllTextElements();
                        child->addTextElement (changed->toBase64Encoding());
                        found = true;
                    }
                }

                if (! found)
                    return std::nullopt;
            }

            juce::MemoryBlock changed;
            juce::AudioProcessor::copyXmlToBinary (*xml, changed);
            return changed;
        }

        juce::StringArray quoted;
        const auto text = blob.toString();
        quoted.addTokens (text, "\"", "");

        for (const auto& candidate : quoted)
        {
            const auto inner = fromBase64 (candidate);

            if (const auto changed = inner ? withFollowHostBars (*inner, follow) : std::nullopt)
            {
                const auto newText = text.replace (candidate, changed->toBase64Encoding());
                return juce::MemoryBlock (newText.toRawUTF8(), newText.getNumBytesAsUTF8());
            }
        }

        return std::nullopt;
    }

    ~TimedInstance()
    {
        if (instance != nullptr)
            instance->releaseResources();
    }

    juce::AudioBuffer<float> play (int length, int blockSize, const host_timeline::Script& script,
                                   bool messageThreadRuns = false)
    {
        juce::MidiBuffer midi;
        int blocks = 0;

        return host_timeline::play (
            playHead, length, blockSize, script, [&] (auto& block) { instance->processBlock (block, midi); },
            [&]
            {
                // The plug-in makes the memory a slow tempo needs resident from the message thread, 20 times a
                // second.
                if (messageThreadRuns && ++blocks % 32 == 0)
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (55);
            });
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    host_timeline::ScriptedPlayHead playHead;
    bool followSet = false;
};

TEST_P (HostedPlugin, ATempoChangeInsideABlockNeitherDropsOutNorMovesTheSlices)
{
    // Hosts do not cut their blocks at a tempo change. Ardour's VST3 rounds its quarter notes to a tick; an
    // LV2 host's position reaches the plug-in as bar numbers without the beat. Neither may leave a silence,
    // and, following the host's bars, either must play what an exact host gives, sample for sample.
    const auto format = GetParam();
    const auto imperfect = format == Format::vst3 ? host_timeline::Report::rounded : host_timeline::Report::barNumbers;
    const host_timeline::TempoMap map;
    std::optional<juce::AudioBuffer<float>> notFollowing;

    for (const auto follow : { false, true })
    {
        std::optional<juce::AudioBuffer<float>> exact;

        for (const auto report : { host_timeline::Report::exact, imperfect })
        {
            SCOPED_TRACE (juce::String (host_timeline::nameOf (report)) +
                          (follow ? ", following the host's bars" : ""));
            TimedInstance timed (format, follow, false);
            ASSERT_NE (timed.instance, nullptr);
            ASSERT_TRUE (timed.followSet);

            const auto output =
                timed.play (map.length(), 1024,
                            [&] (juce::int64 played) { return host_timeline::positionOn (map, report, played); });
            const auto [longest, at] = host_timeline::longestSilence (output);
            EXPECT_LT (longest, host_timeline::dropout) << "silent from sample " << at;

            if (! exact.has_value())
            {
                // Bars counted at the tempo of the moment start again at the change; the host's do not.
                if (follow)
                    EXPECT_TRUE (firstDifference (*notFollowing, output, (int) map.changeTime()).has_value());
                else
                    notFollowing = output;

                exact = output;
            }
            else if (const auto difference = firstDifference (*exact, output, (int) map.changeTime());
                     follow && difference)
                ADD_FAILURE() << "the exact and the " << host_timeline::nameOf (report) << " positions part at "
                              << *difference;
        }
    }
}

TEST_P (HostedPlugin, OddPositionsNeverSilenceAPlayingInput)
{
    for (const auto& odd : host_timeline::oddCases())
    {
        SCOPED_TRACE (odd.name);
        TimedInstance timed (GetParam(), odd.followHostBars, odd.liveGlitchesOnly);
        ASSERT_NE (timed.instance, nullptr);
        ASSERT_TRUE (timed.followSet);

        const auto output = timed.play (odd.length, odd.blockSize, odd.script, odd.messageThreadKeepsUp);
        const auto [longest, at] = host_timeline::longestSilence (output);
        EXPECT_LT (longest, host_timeline::dropout) << "silent from sample " << at;
        EXPECT_LT (host_timeline::quietSamples (output), odd.length / 20);
        EXPECT_GT (host_timeline::rms (output, odd.length - odd.length / 4, odd.length), 0.1);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedPlugin, ::testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& testInfo) { return formatName (testInfo.param).toStdString(); });

} // namespace

/** The tests run inside a JUCE application, as a host does: JUCE sets up Xlib for threads and its
    error handling only for one, and the plug-ins' editors run their own copies of JUCE beside it. */
class HostTestApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "brakkel host tests"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        // Open the display before any plug-in does.
        juce::Desktop::getInstance().getDisplays();

        // A home folder of our own: the plug-in's settings and presets stay apart from the user's, and
        // the LV2 bundle under test is the one "installed" in it.
        home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getNonexistentChildFile ("brakkel-host-tests-home", "", false);
        home.getChildFile (".lv2").createDirectory();
        juce::File (BRAKKEL_LV2_BUNDLE).createSymbolicLink (home.getChildFile (".lv2/brakkel.lv2"), true);
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_CONFIG_HOME");

        auto arguments = getCommandLineParameterArray();
        arguments.insert (0, "brakkel_host_tests");
        std::vector<char*> argv;

        for (auto& argument : arguments)
            argv.push_back (const_cast<char*> (argument.toRawUTF8()));

        auto argc = (int) argv.size();
        ::testing::InitGoogleTest (&argc, argv.data());

        host = std::make_unique<Host>();
        setApplicationReturnValue (RUN_ALL_TESTS());
        host.reset();
        quit();
    }

    void shutdown() override { home.deleteRecursively(); }

private:
    juce::File home;
};

START_JUCE_APPLICATION (HostTestApplication)
