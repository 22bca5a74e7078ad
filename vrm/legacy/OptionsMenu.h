#pragma once

#include "vrm/About.h"
#include "vrm/Modal.h"
#include "vrm/legacy/AudioProcessorBase.h"
#include "vrm/legacy/PresetNames.h"
#include "vrm/legacy/ProgramList.h"
#include "vrm/legacy/UserPresetFiles.h"
#include "vrm/uikit/PressAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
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

/** Adds the "MIDI" submenu: "Use MIDI" flips `useMidi`; the default item offers the opposite of the
    MIDI default stored in `settings` and applies it at once. The framework runs the actions after the menu
    has closed; they do nothing once `owner` (the window whose processor holds `useMidi`) has gone. */
void addMidiMenu (juce::PopupMenu& menu, std::atomic<bool>& useMidi, const SettingsStore& settings,
                  juce::Component& owner);

/** Opens the About panel in the editor's modal, over a blurred picture of the window. */
void showAboutPanel (juce::Component& editor, vrm::Modal& modal, vrm::About& about);

/** Draws the "Options" button: a dark box with a black outline and the word in white. */
void paintOptionsButton (juce::Graphics& g, juce::Rectangle<int> bounds, float scale);

//==============================================================================
/** The editor's "Options" button and its popup menu: window size and its default, the editor's own
    settings, factory programs, user presets (load, save, and the list), and the About panel.

    The factory programs are handed in at construction. The editor type must be a juce::Component and
    provide:
    - `scale` (float) and `setScale (float)`, which resizes the window and remembers the scale;
    - `modal` (vrm::Modal) and `about` (vrm::About), which the About item shows.

    The processor type must derive from AudioProcessorBase (its settings folder and user preset list) and
    provide `loadPresetXml (juce::String)` and `createParameterDocument()`, the parameters as a document
    (a std::unique_ptr<juce::XmlElement>), which a saved preset holds.

    Menu results and file choices arrive later through the message loop; handleResult,
    loadChosenPreset and saveChosenPreset are what they call. */
template <typename Processor, typename Editor>
class OptionsMenu final : public juce::Component
{
public:
    OptionsMenu (Processor& processorToUse, Editor& editorToUse, ProgramList factoryPrograms)
        : programs (std::move (factoryPrograms))
        , processor (processorToUse)
        , editor (editorToUse)
    {
        access.applyTo (*this);
    }

    void paint (juce::Graphics& g) override { paintOptionsButton (g, getLocalBounds(), editor.scale); }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (e.mods.isLeftButtonDown())
            showMenu (false);
    }

    /** Return or Space opens the menu under the button; the framework's menu is worked with the arrow
        keys, Return and Escape. */
    bool keyPressed (const juce::KeyPress& key) override { return access.keyPressed (key); }

    /** Opens the menu: at the mouse for a click, under the button when the keyboard or a screen reader
        asked for it. */
    void showMenu (bool underTheButton)
    {
        auto options = juce::PopupMenu::Options()
                           .withParentComponent (&static_cast<juce::Component&> (editor))
                           .withDeletionCheck (*this);

        if (underTheButton)
            options = options.withTargetComponent (this);

        launchMenu (buildMenu(), options);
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

        const auto& categories = programs.getCategories();

        for (int c = 0; c < (int) categories.size(); ++c)
        {
            juce::PopupMenu category;
            const auto& inCategory = categories[(size_t) c].programs;

            for (int i = 0; i < (int) inCategory.size() && i < factoryPresetBase; ++i)
                category.addItem (factoryPresetBase * (c + 1) + i, inCategory[(size_t) i].name);

            presets.addSubMenu (categories[(size_t) c].name, category);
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
                processor.getSettings().writeSizeDefault (editor.scale);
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
        chooser = std::make_unique<juce::FileChooser> (juce::String(), processor.getSettings().getUserPresetsFolder(),
                                                       "*.xml");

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

    /** The save chooser's answer; an empty file means it was cancelled. ".xml" is added to a name that
        does not end in it, so the preset is listed. The preset list is refreshed either way. */
    void saveChosenPreset (const juce::File& file)
    {
        if (file != juce::File())
            if (const auto document = processor.createParameterDocument())
                writeUserPreset (withPresetExtension (file), *document);

        processor.refreshUserPresets();
    }

    /** The name of the last loaded file, or a random one, in the user preset folder. */
    juce::File proposedPresetFile() const
    {
        auto name = legalPresetFileName (lastPresetName);

        if (name.isEmpty())
        {
            juce::Random random;
            name = legalPresetFileName (randomPresetName (random));
        }

        return processor.getSettings().getUserPresetsFolder().getChildFile (name);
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

    /** Shows a menu with the framework, its result going to handleResult. Tests, which must leave no menu
        open behind them, put a stand-in here. */
    std::function<void (juce::PopupMenu, const juce::PopupMenu::Options&)> launchMenu =
        [this] (juce::PopupMenu menu, const juce::PopupMenu::Options& options)
    {
        const juce::Component::SafePointer<OptionsMenu> self (this);
        menu.showMenuAsync (options,
                            [self] (int result)
                            {
                                if (self != nullptr)
                                    self->handleResult (result);
                            });
    };

    /** The file name, without extension, of the last preset loaded through "Load preset...". */
    juce::String lastPresetName;

    /** The factory programs the Presets submenu offers, by category. */
    const ProgramList programs;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return access.createAccessibilityHandler (*this);
    }

    bool isScale (float s) const { return juce::approximatelyEqual (editor.scale, s); }

    void loadFactoryPreset (int c, int i)
    {
        const auto* program = programs.find (c, i);

        if (program == nullptr)
            return;

        processor.loadPresetXml (program->document);

        if (onPresetChosen)
            onPresetChosen (c, i);
    }

    void loadUserPreset (int j)
    {
        if (! juce::isPositiveAndBelow (j, processor.userPresetFiles.size()))
            return;

        const auto file = processor.userPresetFiles[j];

        if (! file.isAChildOf (processor.getSettings().getUserPresetsFolder()))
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
    vrm::UIKit::PressAccess access{ "Options", [this] { showMenu (true); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OptionsMenu)
};
} // namespace vrm::Legacy
