/*
 * Checks the legacy options menu against a real processor and a fake editor. The fixture flattens
 * each freshly built popup menu into a map keyed by " > "-joined title paths, plus a list of those
 * paths in menu order. Tests then drive handleResult, saveChosenPreset, loadChosenPreset and
 * proposedPresetFile, and inspect parameters, the editor's scale history, reported preset choices
 * and the files in the settings folder. The settings folder is deleted before the suite and after
 * every test, so stored defaults and user presets never carry from one test to the next.
 */
#include "WidgetTestSupport.h"

#include "plugin/BrakkelAudioProcessor.h"
#include "state/FactoryPrograms.h"
#include "vrm/legacy/OptionsMenu.h"

#include <gtest/gtest.h>

#include <map>

/** The settings of the product under test, reached without a processor. */
const vrm::Legacy::SettingsStore settings{ JucePlugin_Name };

namespace
{
/** What the options menu needs of an editor, and nothing else. */
struct FakeEditor final : juce::Component
{
    FakeEditor() { setSize (799, 345); }

    // Keeps every scale the menu applies, in call order, besides the current one, so a test can
    // tell both which sizes were chosen and that a dismissed or unknown result applied none.
    void setScale (float s)
    {
        scale = s;
        scales.push_back (s);
    }

    // Matches the Medium case of TicksTheCurrentSizeOnly, so a fresh fixture's menu ticks Medium.
    float scale = 0.666f;
    std::vector<float> scales;
    // The About item shows this about panel inside this modal: after handleResult (5),
    // modal.body.content points at about and the modal is visible.
    vrm::Modal modal;
    vrm::About about;
};

using Menu = vrm::Legacy::OptionsMenu<BrakkelAudioProcessor, FakeEditor>;

/** One menu entry as the user sees it: its path of titles, ID, tick, and action. */
struct Entry
{
    // Copied from the popup item, so action can be called later without opening the menu.
    int id = 0;
    bool ticked = false;
    std::function<void()> action;
};

// Walks the menu depth first, adding a parent's path to order before its children's paths. At top
// level the path is just the item's text; inside "UI Size" the item "Small" becomes "UI Size >
// Small". A repeated path overwrites its map entry, but order keeps both.
void collect (const juce::PopupMenu& menu, const juce::String& path, std::map<juce::String, Entry>& entries,
              juce::StringArray& order)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            continue;

        const auto name = path.isEmpty() ? item.text : path + " > " + item.text;
        order.add (name);
        entries[name] = { item.itemID, item.isTicked, item.action };

        // The submenu's own path becomes the prefix for its items.
        if (item.subMenu != nullptr)
            collect (*item.subMenu, name, entries, order);
    }
}

/** Starts and ends every test with no settings folder, on a fresh processor and editor. */
struct OptionsMenuTest : ::testing::Test
{
    OptionsMenuTest()
    {
        // Records each (category, index) pair the menu reports for a chosen preset, so tests can
        // check both which preset was chosen and that no report was made.
        menu.onPresetChosen = [this] (int c, int i) { chosen.emplace_back (c, i); };
    }

    // Runs once before the suite, clearing anything left in the folder by an earlier run; TearDown
    // then clears it after each test.
    static void SetUpTestSuite() { settings.getFolder().deleteRecursively(); }
    void TearDown() override { settings.getFolder().deleteRecursively(); }

    // Rebuilds the menu on every call, so ticks and user preset entries reflect the current state.
    // order is cleared first because collect only appends.
    std::map<juce::String, Entry> build()
    {
        std::map<juce::String, Entry> entries;
        order.clear();
        collect (menu.buildMenu(), {}, entries, order);
        return entries;
    }

    // Returns the parameter's plain value, converted back from its 0 to 1 form. The ID must be one
    // the processor's parameter tree holds.
    float value (const juce::String& id) const
    {
        auto* p = processor.parameters.getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    void set (const juce::String& id, float plain)
    {
        auto* p = processor.parameters.getParameter (id);
        // Goes through setValueNotifyingHost, so the change reaches listeners just as an edit from
        // the editor or the host would.
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    // Normalised values in the processor's parameter order; comparing two of these vectors
    // compares the whole parameter state at once.
    std::vector<float> allValues() const
    {
        std::vector<float> values;
        for (auto* p : processor.getParameters())
            values.push_back (p->getValue());
        return values;
    }

    static juce::File presetFolder() { return settings.getUserPresetsFolder(); }

    BrakkelAudioProcessor processor;
    FakeEditor editor;
    // Declared after processor and editor, so both exist before the menu is built from them. The
    // program list built from factoryPrograms supplies the category submenus under Presets.
    Menu menu{ processor, editor, vrm::Legacy::ProgramList (factoryPrograms()) };
    std::vector<std::pair<int, int>> chosen;
    juce::StringArray order;
};
} // namespace

// Item IDs: 1 to 3 are sizes, 4 stores the default size, 5 is About, 6 and 7 load and save, each
// factory category gets a block of a thousand starting at 1000, and user presets start at 1000000.
TEST_F (OptionsMenuTest, ListsEveryItemWithItsIdentifier)
{
    const auto entries = build();

    const std::pair<const char*, int> expected[] = {
        { "UI Size > Small", 1 },
        { "UI Size > Medium", 2 },
        { "UI Size > Large", 3 },
        { "UI Size > Save current size as default", 4 },
        { "About...", 5 },
        { "Presets > Load preset...", 6 },
        { "Presets > Save preset...", 7 },
        { "Presets > Default > Default", 1000 },
        { "Presets > Default > No Chance", 1001 },
        { "Presets > Dravenko > Grainy Texture", 2000 },
        { "Presets > Dravenko > Beat the Repeats", 2002 },
        { "Presets > Dravenko > The Loan Rearranger", 2003 },
        { "Presets > Pellowmarsh > Random 16ths", 3001 },
        { "Presets > KeRu > Triplet Trouble", 4000 },
        { "Presets > KeRu > Long Connections", 4002 },
        { "Presets > Shaping > Falling Stutter", 5000 },
        { "Presets > Shaping > Gated Sweep", 5002 },
    };

    for (const auto& [name, id] : expected)
    {
        ASSERT_EQ (entries.count (name), 1u) << name;
        EXPECT_EQ (entries.at (name).id, id) << name;
    }

    EXPECT_EQ (order[0], "UI Size");
    // Presets must come before About... and, with no extra items, UI Size heads the menu.
    EXPECT_EQ (order.indexOf ("Presets") < order.indexOf ("About..."), true);
    EXPECT_EQ (entries.count ("Presets > User presets"), 0u) << "no entry while the folder is empty";
    // Joining the paths in menu order shows each category followed directly by its own programs,
    // and the next category only after them.
    EXPECT_EQ (order.joinIntoString (",").contains ("Presets > Default,Presets > Default > Default,Presets > "
                                                    "Default > No Chance,Presets > Dravenko"),
               true)
        << "categories keep their order";
}

TEST_F (OptionsMenuTest, TicksTheCurrentSizeOnly)
{
    const std::pair<float, const char*> cases[] = { { 0.5f, "Small" }, { 0.666f, "Medium" }, { 1.0f, "Large" } };

    for (const auto& [scale, ticked] : cases)
    {
        // The tick follows the editor's scale as read when the menu is built, so only the one
        // matching size is ticked.
        editor.scale = scale;
        const auto entries = build();

        for (const auto* size : { "Small", "Medium", "Large" })
            EXPECT_EQ (entries.at (juce::String ("UI Size > ") + size).ticked, juce::String (size) == ticked)
                << scale << " " << size;
    }
}

TEST_F (OptionsMenuTest, TheEditorsOwnItemsComeFirst)
{
    // The editor's extra items are added ahead of the menu's own, so they appear first.
    menu.addExtraItems = [] (juce::PopupMenu& m) { m.addItem ("Show waveform", [] {}); };
    build();
    EXPECT_EQ (order[0], "Show waveform");
    EXPECT_EQ (order[1], "UI Size");
}

TEST_F (OptionsMenuTest, SizeItemsSetTheScaleAndTheDefaultIsStored)
{
    // IDs 1, 2 and 3 set the scale to 0.5, 0.666 and 1.0, in that order.
    for (const auto id : { 1, 2, 3 })
        menu.handleResult (id);

    EXPECT_EQ (editor.scales, (std::vector<float>{ 0.5f, 0.666f, 1.0f }));

    const std::pair<float, const char*> stored[] = { { 0.5f, "0.5" }, { 0.666f, "0.666" }, { 1.0f, "1" } };

    for (const auto& [scale, text] : stored)
    {
        editor.scale = scale;
        // ID 4 writes the current scale as text, for example 1.0 becomes "1", and readSizeDefault
        // reads the same value back.
        menu.handleResult (4);
        EXPECT_EQ (settings.getSizeDefaultFile().loadFileAsString(), text);
        EXPECT_EQ (settings.readSizeDefault(), scale);
    }
}

TEST_F (OptionsMenuTest, DismissingAndUnknownIdentifiersDoNothing)
{
    const auto before = allValues();

    // Each ID falls in a gap. 8 is past Save; 999 is below the first category; 1002 is past
    // Default's two programs; 5003 is past the last Shaping program; 6000 has no category; 999999
    // is just below the user presets; 1000000 and 1000001 name user presets while none is listed.
    for (const auto id : { 0, -1, 8, 999, 1002, 5003, 6000, 999999, 1000000, 1000001 })
        menu.handleResult (id);

    EXPECT_EQ (allValues(), before);
    EXPECT_TRUE (editor.scales.empty());
    EXPECT_TRUE (chosen.empty());
    // No file chooser may be created for an ignored result either.
    EXPECT_EQ (menu.chooser, nullptr);
}

TEST_F (OptionsMenuTest, AboutOpensThePanelInTheModal)
{
    menu.handleResult (5);
    EXPECT_EQ (editor.modal.body.content, &editor.about);
    EXPECT_TRUE (editor.modal.isVisible());
}

TEST_F (OptionsMenuTest, LoadAndSaveItemsOpenAChooserForFiles)
{
    using Browser = juce::FileBrowserComponent;
    std::vector<int> launched;
    std::function<void (const juce::FileChooser&)> done;
    // Takes the place of a real dialog: records the flags and keeps the completion callback.
    // Calling that callback with the unchanged chooser acts as a cancel.
    menu.launchChooser = [&] (juce::FileChooser&, int flags, auto callback)
    {
        launched.push_back (flags);
        done = std::move (callback);
    };

    menu.handleResult (6);
    ASSERT_NE (menu.chooser, nullptr);
    done (*menu.chooser); // cancelled: nothing happens
    EXPECT_EQ (menu.lastPresetName, "");

    // Written straight into the folder, so only the refresh after the cancelled save can add it to
    // the list.
    presetFolder().getChildFile ("Copied in.xml").replaceWithText ("<brakkel/>");
    menu.handleResult (7);
    done (*menu.chooser); // a cancelled save still refreshes the list
    EXPECT_EQ (processor.userPresetNames, juce::StringArray ("Copied in"));

    EXPECT_EQ (launched,
               (std::vector<int>{ Browser::openMode | Browser::canSelectFiles,
                                  Browser::saveMode | Browser::canSelectFiles | Browser::warnAboutOverwriting }));
}

TEST_F (OptionsMenuTest, AFactoryProgramIsAppliedAndReported)
{
    menu.lastPresetName = "Mine";
    // 2002 is the third program of the second category, reported as (1, 2): Default's block 1000
    // is category 0 and Dravenko's block 2000 is category 1.
    menu.handleResult (2002); // Dravenko, "Beat the Repeats"

    EXPECT_FLOAT_EQ (value ("min_glitch_length"), 4.0f);
    EXPECT_FLOAT_EQ (value ("repeat_chance"), 100.0f);
    EXPECT_FLOAT_EQ (value ("repeat_16th"), 88.0f);
    EXPECT_EQ (chosen, (std::vector<std::pair<int, int>>{ { 1, 2 } }));
    // A factory program leaves lastPresetName alone; only loading a file changes it.
    EXPECT_EQ (menu.lastPresetName, "Mine");
}

TEST_F (OptionsMenuTest, ASavedPresetIsListedAndLoadsBackToTheSameValues)
{
    set ("reverse_chance", 12.3f);
    set ("user_length", 4321.0f);
    set ("random_seed", 1234567.0f);
    set ("triplet_mode", 1.0f);
    const auto saved = allValues();
    // The saved state covers every parameter in the table, so the round trip checks all of them.
    ASSERT_EQ (saved.size(), parameterTable().size());

    menu.saveChosenPreset (presetFolder().getChildFile ("Mine.xml"));
    EXPECT_EQ (processor.userPresetNames, juce::StringArray ("Mine"));
    const auto entries = build();
    ASSERT_EQ (entries.count ("Presets > User presets > Mine"), 1u);
    EXPECT_EQ (entries.at ("Presets > User presets > Mine").id, 1000000);

    menu.handleResult (1000); // back to the defaults
    // Asserted first so that the later equality can only come from the load.
    ASSERT_NE (allValues(), saved);

    menu.handleResult (1000000);
    EXPECT_EQ (allValues(), saved);
    // A user preset is reported as category -1 with its index in userPresetNames.
    EXPECT_EQ (chosen.back(), std::make_pair (-1, 0));

    menu.handleResult (1000);
    // Loading by file, as the chooser does, restores the same values and takes the file's name
    // without its extension.
    menu.loadChosenPreset (presetFolder().getChildFile ("Mine.xml"));
    EXPECT_EQ (allValues(), saved);
    EXPECT_EQ (menu.lastPresetName, "Mine");
}

TEST_F (OptionsMenuTest, APresetFileHasTheDeclarationTheWarningAndTheIndentedTree)
{
    const auto file = presetFolder().getChildFile ("Format.xml");
    menu.saveChosenPreset (file);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = bytes.toString();

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<!--"));
    EXPECT_TRUE (text.endsWith ("</brakkel>\r\n"));
    EXPECT_EQ (text.replace ("\r\n", "").containsChar ('\n'), false) << "every line ends in \\r\\n";
    EXPECT_EQ (text.replace ("\r\n", "").containsChar ('\r'), false);

    const auto lines = juce::StringArray::fromTokens (text, "\n", "");
    EXPECT_TRUE (lines[2].startsWith ("<!--") && lines[2].endsWith ("-->\r")) << "one comment line";
    EXPECT_TRUE (lines[3].startsWith ("<brakkel"));
    EXPECT_TRUE (lines[4].startsWith ("  <PARAM id=\"")) << "children indented by two";
    // Splitting on \n gives the declaration, an empty line, the comment and the opening tag (four
    // lines), then one line per parameter, the closing tag, and an empty remainder after the final
    // line end.
    EXPECT_EQ (lines.size(), 4 + (int) parameterTable().size() + 2)
        << "the parameters, the closing tag, and the empty rest after the last line end";

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), (int) parameterTable().size());
}

TEST_F (OptionsMenuTest, ASavedNameWithoutXmlGetsTheExtensionAndIsListed)
{
    // No dialog on Linux adds the extension; a preset saved under the proposed name must still show up.
    const std::pair<const char*, const char*> cases[] = {
        { "Bare", "Bare.xml" },
        { "Upper.XML", "Upper.XML" },
        { "Take 2.preset", "Take 2.preset.xml" },
    };

    for (const auto& [asChosen, written] : cases)
    {
        menu.saveChosenPreset (presetFolder().getChildFile (asChosen));
        EXPECT_TRUE (presetFolder().getChildFile (written).existsAsFile()) << asChosen;

        if (juce::String (asChosen) != written)
        {
            EXPECT_FALSE (presetFolder().getChildFile (asChosen).exists()) << asChosen;
        }
    }

    // The expected list is alphabetical, not the order of saving, and each name is shown without
    // its extension.
    EXPECT_EQ (processor.userPresetNames, juce::StringArray ({ "Bare", "Take 2.preset", "Upper" }));
}

TEST_F (OptionsMenuTest, PresetsEndingInXmlOfAnyCaseAreListedAndLoad)
{
    set ("reverse_chance", 77.0f);
    menu.saveChosenPreset (presetFolder().getChildFile ("Shouting.XML"));
    menu.saveChosenPreset (presetFolder().getChildFile ("Mixed.Xml"));
    set ("reverse_chance", 1.0f);

    for (const auto* name : { "Shouting", "Mixed" })
    {
        const auto index = processor.userPresetNames.indexOf (name);
        ASSERT_GE (index, 0) << name;

        set ("reverse_chance", 1.0f);
        // A user preset's ID is 1000000 plus its index in userPresetNames.
        menu.handleResult (1000000 + index);
        EXPECT_FLOAT_EQ (value ("reverse_chance"), 77.0f) << name;
        ASSERT_FALSE (chosen.empty()) << name;
        EXPECT_EQ (chosen.back(), std::make_pair (-1, index)) << name;
    }
}

TEST_F (OptionsMenuTest, TheProposedNameKeepsWhatAFileNameCanHold)
{
    // Only what no file name can hold goes: path separators, control characters and, where the file
    // system forbids them, a few more. Punctuation a musician types stays, so saving again replaces
    // the same file.
    const std::pair<const char*, const char*> cases[] = {
        { "Drums, take #2", "Drums, take #2" },
#if JUCE_WINDOWS
        { "me@home; 3:4 feel", "me@home; 34 feel" },
#else
        { "me@home; 3:4 feel", "me@home; 3:4 feel" },
#endif
        { "left/right\\middle", "leftrightmiddle" },
        { "tab\there", "tabhere" },
        { " padded ", "padded" },
    };

    for (const auto& [last, proposed] : cases)
    {
        menu.lastPresetName = last;
        EXPECT_EQ (menu.proposedPresetFile().getFileName(), proposed) << last;
        EXPECT_EQ (menu.proposedPresetFile().getParentDirectory(), presetFolder()) << last;
    }

    // When cleaning leaves nothing usable, the proposal falls back to the same two random words as
    // with no last name.
    for (const auto* nothingLeft : { "/", "..", "." })
    {
        menu.lastPresetName = nothingLeft;
        const auto words = juce::StringArray::fromTokens (menu.proposedPresetFile().getFileName(), " ", "");
        EXPECT_EQ (words.size(), 2) << "a random name instead of " << nothingLeft;
    }
}

TEST_F (OptionsMenuTest, ASaveNeverReplacesAFolder)
{
    const auto folder = presetFolder().getChildFile ("Folder.xml");
    ASSERT_TRUE (folder.createDirectory());

    // The chosen path is an existing folder; the save must leave it a folder.
    menu.saveChosenPreset (folder);
    EXPECT_TRUE (folder.isDirectory());
}

TEST_F (OptionsMenuTest, FilesThatAreNotPresetsChangeNothing)
{
    set ("reverse_chance", 42.0f);
    const auto before = allValues();
    const auto folder = presetFolder();

    folder.getChildFile ("Empty.xml").create();
    folder.getChildFile ("Text.xml").replaceWithText ("not a preset at all");
    folder.getChildFile ("Foreign.xml").replaceWithText ("<other><PARAM id=\"reverse_chance\" value=\"1\"/></other>");
    folder.getChildFile ("Cut.xml").replaceWithText ("<brakkel><PARAM id=\"reverse_chance\" value=\"1\"/");
    folder.getChildFile ("Folder.xml").createDirectory();

    // Big enough to be no preset of ours, although it would otherwise apply.
    juce::String huge ("<brakkel><PARAM id=\"reverse_chance\" value=\"1\"/>");
    // Sixteen characters repeated 5000 times adds 80000 characters of comments around an otherwise
    // valid preset.
    huge << juce::String::repeatedString ("<!-- padding -->", 5000) << "</brakkel>";
    folder.getChildFile ("Huge.xml").replaceWithText (huge);

    for (const auto* name :
         { "Missing.xml", "Empty.xml", "Text.xml", "Foreign.xml", "Cut.xml", "Folder.xml", "Huge.xml" })
    {
        menu.loadChosenPreset (folder.getChildFile (name));
        EXPECT_EQ (allValues(), before) << name;
    }

    // Of the files in loop order, Cut is the last that could be read: loading it sets the name
    // even though none of its values are applied. Folder and Huge come after it and leave the name
    // as it was.
    EXPECT_EQ (menu.lastPresetName, "Cut") << "the last file that could be read; a missing, folder or oversized one "
                                              "leaves the name";

    // A listed preset that has gone since the list was made.
    processor.refreshUserPresets();
    const auto index = processor.userPresetNames.indexOf ("Huge");
    ASSERT_GE (index, 0);
    // Removed after the list was made, so the ID below is still listed but its file is gone;
    // nothing may change and no choice may be reported.
    folder.getChildFile ("Huge.xml").deleteFile();
    menu.handleResult (1000000 + index);
    EXPECT_EQ (allValues(), before);
    EXPECT_TRUE (chosen.empty());
}

TEST_F (OptionsMenuTest, TheProposedNameIsTheLastLoadedOneOrTwoRandomWords)
{
    // Repeated because the name is random: each of 20 draws must be two words, each starting with
    // a capital.
    for (int i = 0; i < 20; ++i)
    {
        const auto proposed = menu.proposedPresetFile();
        EXPECT_EQ (proposed.getParentDirectory(), presetFolder());

        const auto words = juce::StringArray::fromTokens (proposed.getFileName(), " ", "");
        ASSERT_EQ (words.size(), 2) << proposed.getFileName();

        for (const auto& word : words)
            EXPECT_TRUE (juce::CharacterFunctions::isUpperCase (word[0])) << word;
    }

    menu.saveChosenPreset (presetFolder().getChildFile ("Foo.xml"));
    menu.loadChosenPreset (presetFolder().getChildFile ("Foo.xml"));
    // After a load, the proposal is the loaded name without the .xml extension, in the user
    // presets folder.
    EXPECT_EQ (menu.proposedPresetFile(), presetFolder().getChildFile ("Foo"));

    // Path parts in the last name must not lead the proposed file out of the presets folder.
    menu.lastPresetName = "../../escape";
    EXPECT_EQ (menu.proposedPresetFile().getParentDirectory(), presetFolder()) << "a name never leaves the folder";
}

TEST_F (OptionsMenuTest, TheMidiMenuFlipsMidiAndItsDefault)
{
    const auto midiEntries = [this]
    {
        juce::PopupMenu m;
        // Built on its own menu rather than through the options menu, with the processor's useMidi
        // flag and the settings store.
        vrm::Legacy::addMidiMenu (m, processor.useMidi, processor.getSettings(), editor);
        std::map<juce::String, Entry> entries;
        juce::StringArray names;
        collect (m, {}, entries, names);
        return std::make_pair (entries, names);
    };

    auto [entries, names] = midiEntries();
    EXPECT_EQ (names, juce::StringArray ({ "MIDI", "MIDI > Use MIDI", "MIDI > Disable MIDI by default" }));
    EXPECT_TRUE (entries.at ("MIDI > Use MIDI").ticked);

    // Use MIDI toggles the processor's flag each time, and the rebuilt menu shows the new state in
    // its tick.
    entries.at ("MIDI > Use MIDI").action();
    EXPECT_FALSE (processor.useMidi);
    EXPECT_FALSE (midiEntries().first.at ("MIDI > Use MIDI").ticked);
    entries.at ("MIDI > Use MIDI").action();
    EXPECT_TRUE (processor.useMidi);

    // Disabling by default writes "0" and also turns MIDI off at once; the third item then reads
    // Enable.
    entries.at ("MIDI > Disable MIDI by default").action();
    EXPECT_EQ (settings.getMidiDefaultFile().loadFileAsString(), "0");
    EXPECT_FALSE (processor.useMidi);

    std::tie (entries, names) = midiEntries();
    ASSERT_EQ (names[2], "MIDI > Enable MIDI by default");
    // Enabling by default writes "1", turns MIDI back on and changes the label back to Disable.
    entries.at (names[2]).action();
    EXPECT_EQ (settings.getMidiDefaultFile().loadFileAsString(), "1");
    EXPECT_TRUE (processor.useMidi);
    EXPECT_EQ (midiEntries().second[2], "MIDI > Disable MIDI by default");
}

TEST_F (OptionsMenuTest, OnlyALeftClickOpensTheMenu)
{
    menu.setSize (61, 22);

    // Right and middle button releases must not open the menu; dismissAllActiveMenus returns false
    // when no menu is open.
    for (const auto button : { MouseButton::right, MouseButton::middle })
        menu.mouseUp (mouseEvent (menu, { 10, 10 }, button));

    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "no menu was open";
}

TEST_F (OptionsMenuTest, TheButtonIsADarkBoxWithAnOutline)
{
    menu.setSize (40, 15);
    // The corner pixel is the black outline and the next one in is the dark fill.
    const auto image = paintToImage (menu);
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colour (0xff1c1c1c));
}
