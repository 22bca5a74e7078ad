/*
 * Exercises the editor against a real processor: where the seed group, options button and delay
 * panel sit at each scale, how the seed field follows the deterministic parameter whatever changes
 * it, what the options menu's items do to the processor and the window's height, how preset names
 * are proposed, and when the about panel's scrolling timer runs. Each test opens editors through
 * the fixture, which owns one processor per test and deletes its settings folder when the test
 * ends, so presets and files written by menu actions do not reach the next test.
 */
#include "WidgetTestSupport.h"

#include "editor/BrakkelEditor.h"
#include "plugin/BrakkelAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
/** The editor's seed group, options menu and delay panel on a real processor. */
struct EditorOptions : ::testing::Test
{
    // The scale is stored on the processor before the editor is created, so the new editor is laid
    // out at it from its first layout.
    std::unique_ptr<BrakkelEditor> open (float scale)
    {
        processor.guiSize = scale;
        return std::unique_ptr<BrakkelEditor> (dynamic_cast<BrakkelEditor*> (processor.createEditor()));
    }

    /** The top-level items of the options menu with their actions, by name. */
    static std::map<juce::String, juce::PopupMenu::Item> topItems (BrakkelEditor& editor, juce::StringArray& order)
    {
        // Keyed by item text, so two items with the same text would keep only the later one, while
        // `order` still lists both.
        std::map<juce::String, juce::PopupMenu::Item> items;
        const auto menu = editor.optionsMenu.buildMenu();

        // Without the recursive flag the iterator stays on the top level; submenu entries such as
        // the presets are not visited.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            order.add (it.getItem().text);
            items[it.getItem().text] = it.getItem();
        }

        return items;
    }

    // Runs from the destructor, after the processor's settings may have been written by a test's
    // menu actions or preset saves.
    void tearDown() { processor.getSettings().getFolder().deleteRecursively(); }
    ~EditorOptions() override { tearDown(); }

    BrakkelAudioProcessor processor;
};
} // namespace

TEST_F (EditorOptions, SeedGroupOptionsAndDelayPanelSitInTheirPlaces)
{
    struct Case
    {
        float scale;
        juce::Rectangle<int> seed, dice, options;
    };

    // The half-scale rectangles are the full-scale ones halved and rounded down, e.g. seed y 337 →
    // 168 and dice size 15 → 7.
    const Case cases[] = {
        { 1.0f, { 1060, 337, 100, 25 }, { 1165, 339, 15, 15 }, { 1093, 94, 61, 22 } },
        { 0.5f, { 530, 168, 50, 12 }, { 582, 169, 7, 7 }, { 546, 47, 30, 11 } },
    };

    for (const auto& c : cases)
    {
        const auto editor = open (c.scale);
        EXPECT_EQ (editor->randomSeedField.getBounds(), c.seed) << c.scale;
        EXPECT_EQ (editor->diceButton.getBounds(), c.dice) << c.scale;
        EXPECT_EQ (editor->optionsMenu.getBounds(), c.options) << c.scale;
        EXPECT_EQ (editor->delayCompensation.getBounds(), juce::Rectangle<int> (0, 0, editor->getWidth(), 55))
            << c.scale;
        EXPECT_FALSE (editor->delayCompensation.isVisible());
        // Being the last child keeps the modal painted over every other component.
        EXPECT_EQ (editor->getIndexOfChildComponent (&editor->modal), editor->getNumChildComponents() - 1)
            << "the modal stays on top";
    }
}

TEST_F (EditorOptions, TheSeedFieldShowsWholeNumbersAndScalesItsFont)
{
    const auto editor = open (0.666f);
    // Seeds are shown cut toward zero, not rounded: 1234567.9 shows "1234567" and -5.7 shows "-5".
    const std::pair<float, const char*> texts[] = {
        { 23.0f, "23" }, { 1234567.9f, "1234567" }, { 2000000000.0f, "2000000000" }, { -5.7f, "-5" }
    };

    for (const auto& [value, text] : texts)
        EXPECT_EQ (editor->randomSeed (value), text);

    // 15 units high, and never under 9 pixels.
    EXPECT_FLOAT_EQ (editor->randomSeedField.input.font.getHeight(), 15.0f * 0.666f);
    // The font is 15 units times the scale with a floor of 9: 0.666 gives 9.99, 1.0 gives 15, and
    // 0.5 would give 7.5, so it stays at 9.
    editor->setScale (1.0f);
    EXPECT_FLOAT_EQ (editor->randomSeedField.input.font.getHeight(), 15.0f);
    editor->setScale (0.5f);
    EXPECT_FLOAT_EQ (editor->randomSeedField.input.font.getHeight(), 9.0f);
}

TEST_F (EditorOptions, TheSeedFieldIsEnabledExactlyWhileDeterministicIsOn)
{
    const auto editor = open (0.666f);
    EXPECT_FALSE (editor->randomSeedField.isEnabled());

    auto* param = processor.parameters.getParameter ("deterministic");
    auto& button = *editor->deterministic->button;

    for (const auto on : { true, false, true })
    {
        param->setValueNotifyingHost (on ? 1.0f : 0.0f);
        // The click handler is invoked directly after the parameter changes, as a host-driven
        // toggle would not click the button itself.
        button.onClick();
        EXPECT_EQ (editor->randomSeedField.isEnabled(), on);
    }

    // The parameter was last set on, so a new editor must read that state rather than start
    // disabled.
    processor.guiSize = 0.666f;
    const auto reopened = open (0.666f);
    EXPECT_TRUE (reopened->randomSeedField.isEnabled()) << "a new window starts from the parameter";
}

TEST_F (EditorOptions, TheEditorsItemsLeadTheMenuAndDoTheirWork)
{
    const auto editor = open (0.666f);
    juce::StringArray order;
    auto items = topItems (*editor, order);

    // The editor's own items come before the MIDI, size, presets and about entries.
    EXPECT_EQ (order,
               juce::StringArray ({ "Show waveform", "Show repeat shaping", "Show glitch preview", "Scope PDC...",
                                    "Reverse guard", "Follow host bars", "MIDI", "UI Size", "Presets", "About..." }));
    EXPECT_TRUE (items.at ("Show waveform").isTicked);
    EXPECT_TRUE (items.at ("Show repeat shaping").isTicked) << "a new instance shows the strip";
    EXPECT_TRUE (items.at ("Show glitch preview").isTicked) << "and the preview";
    EXPECT_FALSE (items.at ("Reverse guard").isTicked);
    EXPECT_FALSE (items.at ("Follow host bars").isTicked);

    // 0.666 of 369 + 128 + 104 + 150 units, then without the scope, then without the shaping strip, then
    // without the preview as well.
    EXPECT_EQ (editor->getHeight(), 500);
    // The heights are 0.666 of 751, 601, 473 and 369 units, i.e. 500.2, 400.3, 315.0 and 245.8,
    // each rounded down; so the scope takes 150 units, the shaping strip 128 and the preview 104.
    items.at ("Show waveform").action();
    EXPECT_FALSE (processor.showWaveform);
    EXPECT_EQ (editor->getHeight(), 400);
    EXPECT_FALSE (editor->scope.isVisible());

    items.at ("Show repeat shaping").action();
    EXPECT_FALSE (processor.showShaping);
    EXPECT_EQ (editor->getHeight(), 315);
    EXPECT_FALSE (editor->shapingStrip.isVisible());

    items.at ("Show glitch preview").action();
    EXPECT_FALSE (processor.showPreview);
    EXPECT_EQ (editor->getHeight(), 245);
    EXPECT_FALSE (editor->previewStrip.isVisible());

    items.at ("Scope PDC...").action();
    EXPECT_TRUE (editor->delayCompensation.isVisible());
    EXPECT_EQ (editor->delayCompensation.getHeight(), 55);

    items.at ("Reverse guard").action();
    EXPECT_TRUE (processor.reverseGuard);

    items.at ("Follow host bars").action();
    EXPECT_TRUE (processor.followHostBars);

    // Rebuilt so the ticks reflect the flags the actions just set; `order` is cleared because
    // topItems appends to it.
    order.clear();
    items = topItems (*editor, order);
    EXPECT_FALSE (items.at ("Show waveform").isTicked);
    EXPECT_FALSE (items.at ("Show repeat shaping").isTicked);
    EXPECT_FALSE (items.at ("Show glitch preview").isTicked);
    EXPECT_TRUE (items.at ("Reverse guard").isTicked);
    EXPECT_TRUE (items.at ("Follow host bars").isTicked);
}

TEST_F (EditorOptions, AChosenPresetBecomesTheProposedName)
{
    const auto editor = open (0.666f);
    auto& menu = editor->optionsMenu;

    menu.handleResult (2002);
    EXPECT_EQ (menu.lastPresetName, "Beat the Repeats");

    // Saving into the user presets folder and then choosing it proposes the file name without its
    // extension.
    menu.saveChosenPreset (processor.getSettings().getUserPresetsFolder().getChildFile ("Mine.xml"));
    menu.handleResult (1000000);
    EXPECT_EQ (menu.lastPresetName, "Mine");

    // Each of these pairs lies outside the preset lists, so none of them may replace the name set
    // by the saved preset.
    menu.onPresetChosen (-1, 5);
    menu.onPresetChosen (7, 0);
    menu.onPresetChosen (1, 99);
    EXPECT_EQ (menu.lastPresetName, "Mine") << "an index outside its list leaves the name";
}

TEST_F (EditorOptions, TheSeedFieldFollowsDeterministicWhereverItChanges)
{
    const auto editor = open (0.666f);
    auto* deterministic = processor.parameters.getParameter ("deterministic");

    // A session stored with the switch on.
    juce::MemoryBlock sessionWithSeed;
    {
        // A separate processor captures a stored session with the switch on, so restoring it into
        // the test's processor changes the parameter from outside the editor.
        BrakkelAudioProcessor other;
        other.parameters.getParameter ("deterministic")->setValueNotifyingHost (1.0f);
        other.getStateInformation (sessionWithSeed);
    }

    // Each entry changes the deterministic parameter by a different route; after each, the seed
    // field and the editor's toggle must both agree with it.
    const std::pair<const char*, std::function<void()>> changes[] = {
        { "automation on", [&] { deterministic->setValueNotifyingHost (1.0f); } },
        { "a factory program, which leaves it off", [&] { editor->optionsMenu.handleResult (1000); } },
        { "a session with it on",
          [&] { processor.setStateInformation (sessionWithSeed.getData(), (int) sessionWithSeed.getSize()); } },
        { "a preset without it",
          [&] { processor.loadPresetXml ("<brakkel><PARAM id=\"random_seed\" value=\"7.0\"/></brakkel>"); } },
        { "a gesture from the host's own control",
          [&]
          {
              deterministic->beginChangeGesture();
              deterministic->setValueNotifyingHost (1.0f);
              deterministic->endChangeGesture();
          } },
    };

    for (const auto& [what, change] : changes)
    {
        change();
        // The parameter is a switch, so a normalised value of 0.5 or more counts as on.
        EXPECT_EQ (editor->randomSeedField.isEnabled(), deterministic->getValue() >= 0.5f) << what;
        EXPECT_EQ (editor->deterministic->button->getToggleState(), editor->randomSeedField.isEnabled()) << what;
    }
}

TEST_F (EditorOptions, MenuActionsThatArriveAfterTheWindowClosedDoNothing)
{
    // The framework runs a chosen item's action a moment after the menu closes; the window may be gone by
    // then.
    auto editor = open (0.666f);
    std::map<juce::String, std::function<void()>> actions;
    const auto menu = editor->optionsMenu.buildMenu();

    // Recursive this time, so actions inside submenus are collected as well; items without an
    // action, such as submenu headers, are skipped.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().action != nullptr)
            actions[it.getItem().text] = it.getItem().action;

    ASSERT_EQ (actions.size(), 8u);
    // The editor is destroyed before any collected action runs, as when the menu's callback
    // arrives after the window closed.
    editor.reset();

    const auto midiDefault = processor.getSettings().getMidiDefaultFile();
    for (const auto& [name, action] : actions)
    {
        // After each late action every option must still hold its default and no MIDI default file
        // may have been written.
        action();
        EXPECT_TRUE (processor.showWaveform) << name;
        EXPECT_TRUE (processor.showShaping) << name;
        EXPECT_TRUE (processor.showPreview) << name;
        EXPECT_FALSE (processor.reverseGuard) << name;
        EXPECT_FALSE (processor.followHostBars) << name;
        EXPECT_TRUE (processor.useMidi) << name;
        EXPECT_FALSE (midiDefault.exists()) << name;
    }
}

TEST_F (EditorOptions, TheAboutPanelScrollsOnlyWhileItShows)
{
    const auto editor = open (0.666f);
    auto& scrolling = editor->about.window;
    EXPECT_FALSE (scrolling.isTimerRunning()) << "a closed window";

    editor->setVisible (true);
    EXPECT_FALSE (scrolling.isTimerRunning()) << "an open window without the panel";

    // This menu result shows the about panel, which starts the timer only because the window is
    // visible.
    editor->optionsMenu.handleResult (5);
    EXPECT_TRUE (scrolling.isTimerRunning()) << "the panel shows";

    // A left click on the modal dismisses it, and the scrolling must stop with it.
    editor->modal.mouseUp (makeMouseEvent (editor->modal, { 2, 2 }, juce::ModifierKeys::leftButtonModifier, { 2, 2 }));
    EXPECT_FALSE (editor->modal.isVisible());
    EXPECT_FALSE (scrolling.isTimerRunning()) << "dismissed";

    editor->optionsMenu.handleResult (5);
    EXPECT_TRUE (scrolling.isTimerRunning()) << "shown again";
    // Hiding the whole window stops the timer even though the panel is still up.
    editor->setVisible (false);
    EXPECT_FALSE (scrolling.isTimerRunning()) << "the window hidden with the panel in it";
}
