#pragma once

#include "vrm/About.h"
#include "vrm/Modal.h"
#include "vrm/legacy/AudioProcessorBase.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <iterator>
#include <optional>

namespace vrm::Legacy
{
/** The identifiers of the options menu's own items. Factory program i of category c is
    factoryPresetBase × (c + 1) + i; user preset j is userPresetBase + j. */
enum OptionsMenuItem
{
    smallSizeItem = 1,
    mediumSizeItem = 2,
    largeSizeItem = 3,
    saveSizeDefaultItem = 4,
    aboutItem = 5,
    loadPresetItem = 6,
    savePresetItem = 7,
    factoryPresetBase = 1000, // and up to 1000 programs per category
    userPresetBase = 1000000
};

/** The words a proposed preset name is made of. */
const juce::StringArray& presetNameAdjectives();
const juce::StringArray& presetNameCountableNouns();
const juce::StringArray& presetNameOtherNouns();
/** Adjectives in "-ing" that read well as they are and never take a past form. */
const juce::StringArray& keptIngAdjectives();

/** The past form a proposed name may use instead of an adjective: "amusing" becomes "amused",
    "breaking" becomes "broke"; the kept "-ing" words and all other words stay as they are. */
juce::String pastFormOfAdjective (const juce::String& adjective);

/** Two capitalised words, an adjective and a noun, drawn from `random` in a fixed order. */
juce::String randomPresetName (juce::Random& random);

/** The whole text of a user preset file: the XML declaration, an empty line, a one-line warning against
    editing by hand, the tree in the framework's indented layout and a final line end, all with "\r\n". */
juce::String formatUserPreset (const juce::XmlElement& tree);

/** Writes a user preset in one step (a failed write leaves an existing file as it was). Refuses to
    replace a folder. Returns false when nothing was written. */
bool writeUserPreset (const juce::File& target, const juce::XmlElement& tree);

/** A preset file of ours is a couple of kilobytes; anything over this is not one and is not read. */
inline constexpr juce::int64 maxPresetFileBytes = 64 * 1024;

/** The text of a preset file, or nothing when it is not a readable file of a preset's size. */
std::optional<juce::String> readUserPresetFile (const juce::File& file);

/** A scale as the size default stores it: up to six significant digits, no trailing zeros, always with a
    full stop ("0.5", "0.666", "1"). */
juce::String formatScale (float scale);

/** Adds the "MIDI" submenu: "Use MIDI" flips `useMidi`; the default item offers the opposite of the
    stored MIDI default and applies it at once. */
void addMidiMenu (juce::PopupMenu& menu, std::atomic<bool>& useMidi);

/** Opens the About panel in the editor's modal, over a blurred picture of the window. */
void showAboutPanel (juce::Component& editor, vrm::Modal& modal, vrm::About& about);

/** Draws the "Options" button: a dark box with a black outline and the word in white. */
void paintOptionsButton (juce::Graphics& g, juce::Rectangle<int> bounds, float scale);

//==============================================================================
/** The editor's "Options" button and its popup menu: window size and its default, the editor's own
    settings, factory programs, user presets (load, save, and the list), and the About panel.

    The editor type must be a juce::Component and provide:
    - `scale` (float) and `setScale (float)`, which resizes the window and remembers the scale;
    - `presetCategories`, `presetNames` and `presetXml`: the factory programs as category names, and per
      category the program names and documents (anything indexable with [] and sized with std::size);
    - `modal` (vrm::Modal) and `about` (vrm::About), which the About item shows.

    The processor type must derive from AudioProcessorBase and provide `loadPresetXml (juce::String)` and
    its parameter state `parameters` (a juce::AudioProcessorValueTreeState).

    Menu results and file choices arrive later through the message loop; handleResult,
    loadChosenPreset and saveChosenPreset are what they call. */
template <typename Processor, typename Editor>
class OptionsMenu final : public juce::Component
{
public:
    OptionsMenu (Processor& processorToUse, Editor& editorToUse)
        : processor (processorToUse)
        , editor (editorToUse)
    {
    }

    void paint (juce::Graphics& g) override { paintOptionsButton (g, getLocalBounds(), editor.scale); }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (! e.mods.isLeftButtonDown())
            return;

        const juce::Component::SafePointer<OptionsMenu> self (this);
        buildMenu().showMenuAsync (juce::PopupMenu::Options()
                                       .withParentComponent (&static_cast<juce::Component&> (editor))
                                       .withDeletionCheck (*this),
                                   [self] (int result)
                                   {
                                       if (self != nullptr)
                                           self->handleResult (result);
                                   });
    }

    /** The whole menu as it would open now. */
    juce::PopupMenu buildMenu()
    {
        juce::PopupMenu menu;

        if (addExtraItems)
            addExtraItems (menu);

        juce::PopupMenu sizes;
        sizes.addItem (smallSizeItem, "Small", true, isScale (editorScales[0]));
        sizes.addItem (mediumSizeItem, "Medium", true, isScale (editorScales[1]));
        sizes.addItem (largeSizeItem, "Large", true, isScale (editorScales[2]));
        sizes.addSeparator();
        sizes.addItem (saveSizeDefaultItem, "Save current size as default");
        menu.addSubMenu ("UI Size", sizes);

        juce::PopupMenu presets;

        for (int c = 0; c < (int) std::size (editor.presetCategories); ++c)
        {
            juce::PopupMenu category;
            const auto& names = editor.presetNames[(size_t) c];

            for (int i = 0; i < (int) std::size (names) && i < factoryPresetBase; ++i)
                category.addItem (factoryPresetBase * (c + 1) + i, names[i]);

            presets.addSubMenu (editor.presetCategories[c], category);
        }

        if (! processor.userPresetNames.isEmpty())
        {
            juce::PopupMenu user;

            for (int j = 0; j < processor.userPresetNames.size(); ++j)
                user.addItem (userPresetBase + j, processor.userPresetNames[j]);

            presets.addSubMenu ("User presets", user);
        }

        presets.addSeparator();
        presets.addItem (loadPresetItem, "Load preset...");
        presets.addItem (savePresetItem, "Save preset...");
        menu.addSubMenu ("Presets", presets);

        menu.addItem (aboutItem, "About...");
        return menu;
    }

    /** Carries out the menu item with this ID; 0 (dismissed) and unknown IDs do nothing. */
    void handleResult (int id)
    {
        switch (id)
        {
            case smallSizeItem:
            case mediumSizeItem:
            case largeSizeItem:
                editor.setScale (editorScales[id - smallSizeItem]);
                return;
            case saveSizeDefaultItem:
                writeTextFileAtomically (Processor::getSizeDefaultFile(), formatScale (editor.scale));
                return;
            case aboutItem:
                showAboutPanel (editor, editor.modal, editor.about);
                return;
            case loadPresetItem:
                doLoadPreset();
                return;
            case savePresetItem:
                doSavePreset();
                return;
            default:
                break;
        }

        if (id >= userPresetBase)
            loadUserPreset (id - userPresetBase);
        else if (id >= factoryPresetBase)
            loadFactoryPreset ((id - factoryPresetBase) / factoryPresetBase,
                               (id - factoryPresetBase) % factoryPresetBase);
    }

    /** Asks for a preset file to load, starting in the user preset folder. */
    void doLoadPreset()
    {
        chooser = std::make_unique<juce::FileChooser> (juce::String(), Processor::getUserPresetsFolder(), "*.xml");

        const juce::Component::SafePointer<OptionsMenu> self (this);
        launchChooser (*chooser, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                       [self] (const juce::FileChooser& fc)
                       {
                           if (self != nullptr)
                               self->loadChosenPreset (fc.getResult());
                       });
    }

    /** Asks where to save the current parameters, proposing proposedPresetFile(). */
    void doSavePreset()
    {
        chooser = std::make_unique<juce::FileChooser> (juce::String(), proposedPresetFile(), "*.xml");

        const juce::Component::SafePointer<OptionsMenu> self (this);
        launchChooser (*chooser,
                       juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                           juce::FileBrowserComponent::warnAboutOverwriting,
                       [self] (const juce::FileChooser& fc)
                       {
                           if (self != nullptr)
                               self->saveChosenPreset (fc.getResult());
                       });
    }

    /** The load chooser's answer; an empty file means it was cancelled. */
    void loadChosenPreset (const juce::File& file)
    {
        if (file == juce::File())
            return;

        if (const auto text = readUserPresetFile (file))
        {
            processor.loadPresetXml (*text);
            lastPresetName = file.getFileNameWithoutExtension();
        }
    }

    /** The save chooser's answer; an empty file means it was cancelled. The name is used as chosen, with
        no extension added. The preset list is refreshed either way. */
    void saveChosenPreset (const juce::File& file)
    {
        if (file != juce::File())
            if (const auto tree = processor.parameters.copyState().createXml())
                writeUserPreset (file, *tree);

        processor.refreshUserPresets();
    }

    /** The name of the last loaded file, or a random one, in the user preset folder. */
    juce::File proposedPresetFile() const
    {
        juce::Random random;
        const auto name = lastPresetName.isNotEmpty() ? lastPresetName : randomPresetName (random);
        return Processor::getUserPresetsFolder().getChildFile (juce::File::createLegalFileName (name));
    }

    /** Lets the editor put items of its own at the top of the menu. */
    std::function<void (juce::PopupMenu&)> addExtraItems;

    /** Told (category, index) after a factory program, or (-1, index) after a user preset, was applied
        from the menu. */
    std::function<void (int, int)> onPresetChosen;

    std::unique_ptr<juce::FileChooser> chooser;

    /** Opens a chooser with the framework's flags and hands its outcome to the callback. Tests, which can
        open no dialog, put a stand-in here. */
    std::function<void (juce::FileChooser&, int, std::function<void (const juce::FileChooser&)>)> launchChooser =
        [] (juce::FileChooser& fc, int chooserFlags, std::function<void (const juce::FileChooser&)> done)
    { fc.launchAsync (chooserFlags, std::move (done)); };

    /** The file name, without extension, of the last preset loaded through "Load preset...". */
    juce::String lastPresetName;

private:
    bool isScale (float s) const { return juce::approximatelyEqual (editor.scale, s); }

    void loadFactoryPreset (int c, int i)
    {
        if (c >= (int) std::size (editor.presetCategories) || c >= (int) std::size (editor.presetXml))
            return;

        const auto& documents = editor.presetXml[(size_t) c];

        if (i >= (int) std::size (documents))
            return;

        processor.loadPresetXml (documents[i]);

        if (onPresetChosen)
            onPresetChosen (c, i);
    }

    void loadUserPreset (int j)
    {
        if (j >= processor.userPresetNames.size())
            return;

        const auto folder = Processor::getUserPresetsFolder();
        const auto file = folder.getChildFile (processor.userPresetNames[j] + ".xml");

        if (! file.isAChildOf (folder))
            return;

        // A preset that has gone missing or is no longer readable changes nothing, its name included.
        if (const auto text = readUserPresetFile (file))
        {
            processor.loadPresetXml (*text);

            if (onPresetChosen)
                onPresetChosen (-1, j);
        }
    }

    Processor& processor;
    Editor& editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OptionsMenu)
};
} // namespace vrm::Legacy
