/*
 * Tests how the settings store finds its folder, reads the one-line default files for MIDI use and
 * window size, lists user presets, writes text files atomically and brings window scales into
 * range. The fixture deletes the whole settings folder before and after each test, so every
 * processor built in a test sees only the files that test wrote. The processor reads the defaults
 * when it is constructed, so each case writes its file first and then builds a fresh processor.
 */
#include "plugin/BrakkelAudioProcessor.h"

#include <gtest/gtest.h>

/** The settings of the product under test, reached without a processor. */
const vrm::Legacy::SettingsStore settings{ JucePlugin_Name };

namespace
{
/** Starts every test with no settings folder at all (the test binary runs in a home folder of its own). */
struct SettingsStore : ::testing::Test
{
    // Deleting before each test, not only after, keeps files left by an earlier run from changing
    // the built-in defaults that the tests expect.
    void SetUp() override { settings.getFolder().deleteRecursively(); }
    void TearDown() override { settings.getFolder().deleteRecursively(); }

    static void write (const juce::String& name, const juce::String& text)
    {
        // SetUp removed the folder, so it is made again before a default file is written into it.
        settings.getFolder().createDirectory();
        ASSERT_TRUE (settings.getFolder().getChildFile (name).replaceWithText (text));
    }
};
} // namespace

TEST_F (SettingsStore, FolderLivesUnderTheUserApplicationData)
{
    const auto folder = settings.getFolder();
    EXPECT_EQ (folder.getFileName(), "brakkel");
    EXPECT_EQ (folder.getParentDirectory().getFileName(), "vorralune");
    EXPECT_EQ (folder.getParentDirectory().getParentDirectory().getFileName(), "Application Support");
    EXPECT_TRUE (folder.isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory)))
        << "tests must stay inside their own home folder";
    // Passes only because SetUp deleted the folder: working out the path must not create it.
    EXPECT_FALSE (folder.exists()) << "asking for the folder creates nothing";
}

TEST_F (SettingsStore, ANewInstanceWithoutSettingsUsesTheBuiltInDefaultsAndCreatesThePresetFolder)
{
    BrakkelAudioProcessor p;
    EXPECT_TRUE (p.useMidi);
    EXPECT_FLOAT_EQ (p.guiSize, 0.666f);
    // Building a processor makes the user preset folder even when it has no presets to list.
    EXPECT_TRUE (settings.getFolder().getChildFile ("User presets").isDirectory());
    EXPECT_TRUE (p.userPresetNames.isEmpty());
}

TEST_F (SettingsStore, MidiDefaultIsReadLikeAtoi)
{
    // Traced the way atoi reads: leading whitespace is skipped ("  1" gives 1), digits stop at the
    // first other character ("12x" gives 12), text with no digits gives 0, and any nonzero result
    // such as -3 turns MIDI on.
    const std::pair<const char*, bool> cases[] = {
        { "0", false },   { "1", true },       { "  1", true },
        { "abc", false }, { "", false },       { "-3", true },
        { "12x", true },  { "\t\n 0", false }, { "99999999999999999999999", true },
    };

    for (const auto& [text, on] : cases)
    {
        // Every case overwrites the same file, and a new processor is built because the value is
        // read only on construction.
        write (".mididefault", text);
        BrakkelAudioProcessor p;
        EXPECT_EQ (p.useMidi.load(), on) << '"' << text << '"';
    }
}

TEST_F (SettingsStore, AFolderNamedLikeADefaultFileIsNotADefault)
{
    // Directories carrying the default files' names are ignored, so both values stay at 1 and
    // 0.666.
    settings.getFolder().getChildFile (".mididefault").createDirectory();
    settings.getFolder().getChildFile (".uidefault").createDirectory();
    BrakkelAudioProcessor p;
    EXPECT_TRUE (p.useMidi);
    EXPECT_FLOAT_EQ (p.guiSize, 0.666f);
}

TEST_F (SettingsStore, SizeDefaultAlwaysGivesASizeTheWindowTakes)
{
    // Values above 2 are clamped ("2.5" and "1e300" both give 2), but zero, negative, NaN and
    // unparsable text fall back to 0.666 rather than being clamped up to 0.5.
    const std::pair<const char*, float> cases[] = {
        { "0.5", 0.5f },   { "0.666", 0.666f }, { "1", 1.0f },     { "0.7", 0.7f },  { "2.5", 2.0f },
        { "1e300", 2.0f }, { "0", 0.666f },     { "abc", 0.666f }, { "-1", 0.666f }, { "nan", 0.666f },
    };

    for (const auto& [text, scale] : cases)
    {
        write (".uidefault", text);
        BrakkelAudioProcessor p;
        EXPECT_FLOAT_EQ (p.guiSize, scale) << '"' << text << '"';
    }
}

TEST_F (SettingsStore, UserPresetsAreListedByPathIgnoringCase)
{
    const auto folder = settings.getUserPresetsFolder();

    // Only .xml files are listed, with the extension matched in any case ("c.XML" counts), and the
    // extension is dropped from the shown name.
    for (const auto* name : { "b.xml", "A.xml", "a b.xml", "c.XML", "notes.txt", "z.xml.bak" })
        folder.getChildFile (name).replaceWithText ("<brakkel/>");

    // A directory named like a preset and a preset inside a subfolder are both left out, so the
    // listing does not recurse.
    folder.getChildFile ("sub.xml").createDirectory();
    folder.getChildFile ("folder").getChildFile ("deep.xml").create();

    BrakkelAudioProcessor p;
    // Names are sorted on the whole file name ignoring case: "a b.xml" comes before "A.xml"
    // because a space sorts before '.'.
    EXPECT_EQ (p.userPresetNames.joinIntoString ("|"), "a b|A|b|c");
}

TEST (SettingsFiles, AtomicWriteReplacesTheWholeFileWithWindowsLineEnds)
{
    const juce::TemporaryFile temp;
    const auto file = temp.getFile();
    ASSERT_TRUE (file.replaceWithText ("a much longer old content that must disappear"));

    // Bare \n becomes \r\n, while an existing \r\n is not doubled.
    ASSERT_TRUE (vrm::Legacy::writeTextFileAtomically (file, "one\ntwo\r\nthree"));
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    EXPECT_EQ (bytes.toString(), "one\r\ntwo\r\nthree");
    // Counts the target's siblings whose names begin with its base name, so a leftover temporary
    // copy would make the count larger than one.
    EXPECT_EQ (file.getParentDirectory()
                   .findChildFiles (juce::File::findFiles, false, file.getFileNameWithoutExtension() + "*")
                   .size(),
               1)
        << "no temporary file left behind";
}

TEST (SettingsFiles, AnAtomicWriteThatCannotHappenReportsIt)
{
    const juce::TemporaryFile blocker;
    ASSERT_TRUE (blocker.getFile().replaceWithText ("a file where a folder should be"));
    // A file stands where the target's folder should be, so the write fails and the blocking file
    // keeps its text.
    EXPECT_FALSE (vrm::Legacy::writeTextFileAtomically (blocker.getFile().getChildFile ("target"), "new"));
    EXPECT_EQ (blocker.getFile().loadFileAsString(), "a file where a folder should be");
}

TEST (SettingsFiles, AFailedAtomicWriteLeavesTheOldFile)
{
    const juce::TemporaryFile temp;
    const auto folder = temp.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto target = folder.getChildFile ("target");
    ASSERT_TRUE (target.replaceWithText ("old"));
    ASSERT_TRUE (folder.setReadOnly (true));

    // If a file can still be created in the read-only folder, the process has rights that ignore
    // the flag, and the test cannot make the write fail.
    if (folder.getChildFile ("probe").create().wasOk())
        GTEST_SKIP() << "running with rights that ignore read-only folders";

    EXPECT_FALSE (vrm::Legacy::writeTextFileAtomically (target, "new"));
    EXPECT_EQ (target.loadFileAsString(), "old");
    // Write permission is restored first so that the folder and its file can be removed.
    folder.setReadOnly (false);
    folder.deleteRecursively();
}

TEST (SettingsFiles, ScalesAreBroughtIntoTheRangeTheWindowTakes)
{
    using vrm::Legacy::sanitiseEditorScale;
    // The double is 0.666f widened to double precision, and it comes back as exactly 0.666f.
    EXPECT_EQ (sanitiseEditorScale (0.6660000085830688, 1.0f), 0.666f);
    EXPECT_EQ (sanitiseEditorScale (0.5, 1.0f), 0.5f);
    EXPECT_EQ (sanitiseEditorScale (0.8125, 1.0f), 0.8125f); // a size dragged to, kept as it is
    EXPECT_EQ (sanitiseEditorScale (1.75, 1.0f), 1.75f);
    // Too small is clamped up to 0.5; too large is clamped down to 2.
    EXPECT_EQ (sanitiseEditorScale (0.1, 1.0f), 0.5f);
    EXPECT_EQ (sanitiseEditorScale (1000.0, 0.5f), 2.0f);
    EXPECT_EQ (sanitiseEditorScale (-1.0, 0.5f), 0.5f);
    EXPECT_EQ (sanitiseEditorScale (std::numeric_limits<double>::infinity(), 0.5f), 0.5f);
    // NaN gives back the second argument.
    EXPECT_EQ (sanitiseEditorScale (std::numeric_limits<double>::quiet_NaN(), 0.666f), 0.666f);
}
