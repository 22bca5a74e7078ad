/*
 * Checks the tooling that turns the factory programs into presets hosts can load: the LV2 preset
 * URI made from a program's category and name, the rewrite of the manifest JUCE writes, the
 * presets Turtle file carrying each program's state, the VST3 preset file and folder, and the unit
 * lines added to the LV2 parameter description. Each test calls one host_presets function on text
 * in memory or on a temporary folder and compares the result with text or bytes built here or by
 * hostPresetState and factoryPrograms. The writing calls are also held to writing exactly what the
 * text builders return, to leaving files untouched when they refuse, and to changing nothing on a
 * second run.
 */
#include "HostPresets.h"
#include "state/HostPresetState.h"

#include <gtest/gtest.h>

namespace
{
// The plug-in URI passed to every call; it is the same subject the manifest below names, so the
// manifest and the generated entries describe one plug-in.
constexpr auto pluginUri = "urn:vorralune:brakkel";

/** The manifest as JUCE's LV2 helper writes it: the plug-in, its UI and the host's one program, unnamed. */
const juce::String juceManifest = "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                                  "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                  "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                                  "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                  "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
                                  "@prefix xsd:   <http://www.w3.org/2001/XMLSchema#> .\n"
                                  "\n"
                                  "<urn:vorralune:brakkel>\n"
                                  "\ta lv2:Plugin ;\n"
                                  "\tlv2:binary <libbrakkel.so> ;\n"
                                  "\trdfs:seeAlso <dsp.ttl> .\n"
                                  "\n"
                                  "<urn:vorralune:brakkel:UI>\n"
                                  "\ta ui:X11UI ;\n"
                                  "\tlv2:binary <libbrakkel.so> ;\n"
                                  "\trdfs:seeAlso <ui.ttl> .\n"
                                  "\n"
                                  "<urn:vorralune:brakkel:preset1>\n"
                                  "\ta pset:Preset ;\n"
                                  "\tlv2:appliesTo <urn:vorralune:brakkel> ;\n"
                                  "\trdfs:label \"\" ;\n"
                                  "\tstate:state [ <urn:vorralune:brakkel:Program> \"0\"^^xsd:int ; ] .\n"
                                  "\n";

// Copies `size` bytes from `offset`, or returns an empty block when the range falls outside the
// data, so an offset read wrongly from a file makes the comparison fail instead of reading past
// the end; for a 100-byte block, offset 48 and size 60 end at 108 and give an empty block.
juce::MemoryBlock slice (const juce::MemoryBlock& block, juce::int64 offset, juce::int64 size)
{
    if (offset < 0 || size < 0 || offset + size > (juce::int64) block.getSize())
        return {};

    return { static_cast<const char*> (block.getData()) + offset, (size_t) size };
}
} // namespace

// Each URI is "preset:" after the plug-in URI, then the category and the name lower-cased and
// joined by a hyphen, every run of other characters turned into one hyphen and none left at either
// end: " Odd--Ones " and "  (it's) " become "odd-ones" and "it-s", the apostrophe splitting "it"
// from "s".
TEST (HostPresets, Lv2PresetUrisAreTheCategoryAndNameAsAHostsConsoleTakesThem)
{
    const std::tuple<FactoryProgram, const char*> cases[] = {
        { { "KeRu", "Triplet Trouble", "" }, "urn:vorralune:brakkel:preset:keru-triplet-trouble" },
        { { "Pellowmarsh", "Eighths & Teenths", "" }, "urn:vorralune:brakkel:preset:pellowmarsh-eighths-teenths" },
        { { "Dravenko", "sdrawkcaB", "" }, "urn:vorralune:brakkel:preset:dravenko-sdrawkcab" },
        { { "Pellowmarsh", "Random 16ths", "" }, "urn:vorralune:brakkel:preset:pellowmarsh-random-16ths" },
        { { " Odd--Ones ", "  (it's) ", "" }, "urn:vorralune:brakkel:preset:odd-ones-it-s" },
    };

    for (const auto& [program, uri] : cases)
        EXPECT_EQ (host_presets::lv2PresetUri (pluginUri, program), uri) << program.name;

    // jalv's console loads a preset named by letters, digits and "_:/-.#" only.
    for (const auto& program : factoryPrograms())
        EXPECT_TRUE (host_presets::lv2PresetUri (pluginUri, program)
                         .containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_:/-.#"))
            << program.name;
}

// manifestWithPresets takes the manifest JUCE wrote and puts one entry per factory program where
// its single unnamed preset was, each entry pointing at presets.ttl for the state.
TEST (HostPresets, TheManifestListsEveryProgramInPlaceOfTheUnnamedOne)
{
    const auto manifest = host_presets::manifestWithPresets (juceManifest, pluginUri, factoryPrograms());

    // Both the placeholder's subject and its empty label must be gone.
    EXPECT_FALSE (manifest.contains ("preset1"));
    EXPECT_FALSE (manifest.contains ("rdfs:label \"\""));
    // The plug-in and UI statements must pass through unchanged, down to their tabs and line ends.
    EXPECT_TRUE (manifest.contains ("<urn:vorralune:brakkel>\n\ta lv2:Plugin ;\n\tlv2:binary <libbrakkel.so> ;\n"
                                    "\trdfs:seeAlso <dsp.ttl> .\n"));
    EXPECT_TRUE (manifest.contains ("<urn:vorralune:brakkel:UI>\n\ta ui:X11UI ;"));

    for (const auto& program : factoryPrograms())
    {
        SCOPED_TRACE (program.name);
        // The whole statement a program should get; its label is the program's name as written,
        // not the lower-cased form in the URI.
        const auto entry = "<" + host_presets::lv2PresetUri (pluginUri, program) +
                           ">\n"
                           "\ta pset:Preset ;\n"
                           "\tlv2:appliesTo <urn:vorralune:brakkel> ;\n"
                           "\trdfs:label \"" +
                           juce::String (program.name) +
                           "\" ;\n"
                           "\trdfs:seeAlso <presets.ttl> .\n";
        // The first and last match being at one place means the entry occurs at most once, and the
        // next check that it occurs at all; an entry added twice, or once more on each run, fails
        // one of the two.
        EXPECT_EQ (manifest.indexOf (entry), manifest.lastIndexOf (entry));
        EXPECT_GE (manifest.indexOf (entry), 0);
    }

    // The build runs the step after JUCE has written the manifest, but running it again changes nothing.
    EXPECT_EQ (host_presets::manifestWithPresets (manifest, pluginUri, factoryPrograms()), manifest);
}

// presetsTurtle writes, for each program, a preset statement with its label, its bank and its
// state, and a bank statement per category labelled with the category.
TEST (HostPresets, EachLv2PresetHoldsItsProgramsStateUnderTheKeyTheWrapperRestores)
{
    const auto turtle = host_presets::presetsTurtle (pluginUri, factoryPrograms());

    for (const auto& program : factoryPrograms())
    {
        SCOPED_TRACE (program.name);
        // A preset's statement runs from its subject line to the first " .\n" after it, so the
        // checks on `statement` see only this program's lines and never a neighbour's.
        const auto start = turtle.indexOf ("<" + host_presets::lv2PresetUri (pluginUri, program) + ">\n");
        ASSERT_GE (start, 0);
        const auto statement = turtle.substring (start, turtle.indexOf (start, " .\n"));

        EXPECT_TRUE (statement.contains ("\trdfs:label \"" + juce::String (program.name) + "\" ;\n"));
        EXPECT_TRUE (statement.contains ("\tpset:bank <" + host_presets::lv2BankUri (pluginUri, program) + "> ;\n"));
        // Bank statements are subjects of their own, so they are looked for in the whole text
        // rather than inside the preset's statement.
        EXPECT_TRUE (turtle.contains ("<" + host_presets::lv2BankUri (pluginUri, program) +
                                      ">\n\ta pset:Bank ;\n\trdfs:label \"" + program.category + "\" .\n"));

        // The state sits as a base64 literal under this key; the text between its opening quote
        // and the next quote must decode and equal exactly the bytes hostPresetState makes of the
        // program.
        const auto key = "<urn:vorralune:brakkel:StateString> \"";
        ASSERT_TRUE (statement.contains (key));
        juce::MemoryBlock state;
        ASSERT_TRUE (state.fromBase64Encoding (
            statement.fromFirstOccurrenceOf (key, false, false).upToFirstOccurrenceOf ("\"", false, false)));
        EXPECT_EQ (state, hostPresetState (program));
    }
}

// The file is checked field by field: the "VST3" tag, version 1, the component class as 32
// characters, the 64-bit offset of the chunk list, the component state from byte 48, then a list
// with one "Comp" entry pointing back at the state; 4 + 4 + 32 + 8 is where the 48 comes from.
TEST (HostPresets, AVst3PresetFileIsTheHeaderTheComponentStateAndTheChunkList)
{
    const auto& program = factoryPrograms().front();
    const auto state = hostPresetState (program);
    const auto componentClass = juce::VST3ClientExtensions::convertJucePluginId (0x56726c6e, 0x42726b6c);
    const auto file = host_presets::vst3PresetFile (componentClass, state);

    juce::MemoryInputStream in (file, false);
    // One byte longer than a tag and zeroed, so the four bytes read form a terminated string for
    // EXPECT_STREQ; the 33-byte buffer below does the same for the 32 characters.
    char id[5] = {};
    in.read (id, 4);
    EXPECT_STREQ (id, "VST3");
    EXPECT_EQ (in.readInt(), 1);

    char digits[33] = {};
    in.read (digits, 32);
    EXPECT_STREQ (digits, "ABCDEF019182FAEB56726C6E42726B6C") << "the component class, as the bundle's moduleinfo.json";

    const auto listOffset = in.readInt64();
    EXPECT_EQ (in.getPosition(), 48);
    // The list follows the state directly: with a 1000-byte state it would start at byte 1048.
    EXPECT_EQ (listOffset, 48 + (juce::int64) state.getSize());
    EXPECT_EQ (slice (file, 48, (juce::int64) state.getSize()), state);

    // The stream jumps to the offset found in the header, as a host reading the file would, rather
    // than trusting where it already is.
    in.setPosition (listOffset);
    in.read (id, 4);
    EXPECT_STREQ (id, "List");
    EXPECT_EQ (in.readInt(), 1);
    in.read (id, 4);
    EXPECT_STREQ (id, "Comp");
    // The one entry's offset and size must span exactly the state written after the header, and
    // nothing may follow the list.
    EXPECT_EQ (in.readInt64(), 48);
    EXPECT_EQ (in.readInt64(), (juce::int64) state.getSize());
    EXPECT_TRUE (in.isExhausted());
}

// writeVst3Presets must leave the folder holding one file per program, at the path vst3PresetPath
// gives, and remove files left there before, even in subfolders.
TEST (HostPresets, TheVst3FolderHoldsOneFilePerProgramAndNothingLeftFromBefore)
{
    const auto folder = juce::File::createTempFile ("vst3-presets");
    // create() also makes the missing folder and subfolder; the file sits under a category and
    // name that no program has, so it must not survive the write.
    folder.getChildFile ("Old Category/Renamed.vstpreset").create();

    const auto componentClass = juce::VST3ClientExtensions::convertJucePluginId (0x56726c6e, 0x42726b6c);
    ASSERT_TRUE (host_presets::writeVst3Presets (folder, componentClass, factoryPrograms()).wasOk());

    juce::StringArray found, expected;

    // The recursive search also finds files in subfolders, so the old file would show up here if
    // it were left.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true))
        found.add (file.getRelativePathFrom (folder));

    for (const auto& program : factoryPrograms())
        expected.add (host_presets::vst3PresetPath (program));

    // Both lists are sorted the same way, so only their contents are compared, not the order the
    // folder returned them in.
    found.sort (false);
    expected.sort (false);
    EXPECT_EQ (found, expected);
    // Every file right in the folder, none in a category's: Ardour 7.3 lists only those.
    EXPECT_TRUE (expected.contains ("Triplet Trouble.vstpreset"));
    EXPECT_TRUE (expected.contains ("Eighths & Teenths.vstpreset"));

    folder.deleteRecursively();
}

// The two names differ only in spacing and a "!", which the URI rule above reduces to one
// "default-same-name" URI, so writeLv2Presets must refuse the pair.
TEST (HostPresets, TwoProgramsWithOnePresetNameAreRefused)
{
    const FactoryProgram programs[] = { { "Default", "Same Name", factoryPrograms().front().xml },
                                        { "Default", "Same  Name!", factoryPrograms().front().xml } };
    const auto bundle = juce::File::createTempFile ("bundle");
    ASSERT_TRUE (bundle.createDirectory());
    // The bundle starts as the build leaves it: the JUCE manifest with "\n" line ends.
    ASSERT_TRUE (bundle.getChildFile ("manifest.ttl").replaceWithText (juceManifest, false, false, "\n"));

    EXPECT_TRUE (host_presets::writeLv2Presets (bundle, pluginUri, programs).failed());
    // A refused write must leave the manifest exactly as it was, not half rewritten.
    EXPECT_EQ (bundle.getChildFile ("manifest.ttl").loadFileAsString(), juceManifest) << "nothing is written";

    bundle.deleteRecursively();
}

// writeLv2Presets must put into the bundle exactly what manifestWithPresets and presetsTurtle
// return.
TEST (HostPresets, TheBundleGetsTheManifestAndPresetsFileByteForByte)
{
    const auto bundle = juce::File::createTempFile ("bundle");
    ASSERT_TRUE (bundle.createDirectory());
    ASSERT_TRUE (bundle.getChildFile ("manifest.ttl").replaceWithText (juceManifest, false, false, "\n"));

    ASSERT_TRUE (host_presets::writeLv2Presets (bundle, pluginUri, factoryPrograms()).wasOk());

    // Written as made, with the manifest's own line ends ("\n", never "\r\n").
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    const auto presets = bundle.getChildFile (host_presets::lv2PresetsFileName).loadFileAsString();
    EXPECT_EQ (manifest, host_presets::manifestWithPresets (juceManifest, pluginUri, factoryPrograms()));
    EXPECT_EQ (presets, host_presets::presetsTurtle (pluginUri, factoryPrograms()));
    EXPECT_FALSE (manifest.containsChar ('\r') || presets.containsChar ('\r'));

    bundle.deleteRecursively();
}

// descriptionWithUnits adds a units line to each parameter that has a unit.
TEST (HostPresets, TheLv2DescriptionGivesEachParameterItsUnit)
{
    // JUCE describes a parameter without a unit, so LV2 hosts showed the cutoff as a bare 1000.
    const juce::String description = "plug:filter_frequency\n"
                                     "\ta lv2:Parameter ;\n"
                                     "\trdfs:label \"Filter Frequency\" ;\n"
                                     "\trdfs:range atom:Float ;\n"
                                     "\tlv2:maximum 20000 .\n"
                                     "\n"
                                     "plug:filter_mode\n"
                                     "\ta lv2:Parameter ;\n"
                                     "\trdfs:label \"Filter\" ;\n"
                                     "\tlv2:maximum 3 .\n"
                                     "\n"
                                     "plug:repeat_pitch\n"
                                     "\ta lv2:Parameter ;\n"
                                     "\trdfs:label \"Repeat Pitch\" ;\n"
                                     "\tlv2:maximum 12 .\n";

    // The expected text is the input with a "units:unit" line right after the labels of the
    // frequency and pitch parameters; the filter mode gets none and stays as it was.
    const auto withUnits = host_presets::descriptionWithUnits (description);
    EXPECT_EQ (withUnits,
               description.replace ("\"Filter Frequency\" ;\n", "\"Filter Frequency\" ;\n\tunits:unit units:hz ;\n")
                   .replace ("\"Repeat Pitch\" ;\n", "\"Repeat Pitch\" ;\n\tunits:unit units:semitone12TET ;\n"));
    // Run on its own output it adds nothing, so a second pass never stacks duplicate unit lines.
    EXPECT_EQ (host_presets::descriptionWithUnits (withUnits), withUnits) << "once is enough";
}
