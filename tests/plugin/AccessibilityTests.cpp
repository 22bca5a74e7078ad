/*
 * Tests, on an editor shown on screen by the EditorOnScreen fixture, how the plugin's controls
 * serve the keyboard and screen readers. They cover each parameter control's title, value and
 * actions, the other buttons, the Tab order and how folding strips changes it, and key steps on
 * each kind of control. They also cover held momentary buttons, modal dialogs, and where the focus
 * ring sits and how it is drawn at three scales. Each test first calls open, with a scale or
 * without one, then drives the editor through the fixture's helpers, reading parameters in plain
 * units and counting host gestures per parameter.
 */
#include "EditorOnScreen.h"
#include "EditorTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

TEST_F (EditorOnScreen, EveryControlIsTitledValuedAndWorkedAsItsParameter)
{
    open();
    const auto controls = parameterControls();
    ASSERT_EQ (controls.size(), (size_t) processor.getParameters().size()) << "every parameter has its control";
    std::set<juce::String> ids;

    for (const auto& [id, control] : controls)
        ids.insert (id);

    // The ids, collected into a set, number as many as the controls, so no parameter has two
    // controls.
    ASSERT_EQ (ids.size(), controls.size()) << "and only one";

    for (const auto& [id, control] : controls)
    {
        SCOPED_TRACE (id.toStdString());
        ASSERT_NE (control, nullptr);
        auto& p = parameter (id);

        EXPECT_TRUE (control->getTitle().isNotEmpty());
        // getName(100) gives the parameter's name cut to at most 100 characters; the control's
        // title must be exactly that.
        EXPECT_EQ (control->getTitle(), p.getName (100));
        EXPECT_TRUE (control->getWantsKeyboardFocus());

        auto* handler = control->getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        EXPECT_EQ (handler->getTitle(), p.getName (100));
        auto* value = handler->getValueInterface();
        ASSERT_NE (value, nullptr);
        // What a screen reader reads must match the parameter's own text for its current value.
        EXPECT_EQ (value->getCurrentValueAsString(), p.getCurrentValueAsText());

        // Taken before the action, so exactly one more gesture is expected from it.
        const auto before = gestures (id);
        const auto& actions = handler->getActions();

        if (actions.contains (juce::AccessibilityActionType::press))
        {
            // Switches and buttons: a press flips the parameter, once, as one gesture.
            const auto wasOn = p.getValue() >= 0.5f;
            EXPECT_TRUE (actions.invoke (juce::AccessibilityActionType::press));
            EXPECT_EQ (p.getValue() >= 0.5f, ! wasOn);
            // The handler's checked state must follow the flip, so a screen reader hears the new
            // state.
            EXPECT_EQ (handler->getCurrentState().isChecked(), ! wasOn);
        }
        else
        {
            // Knobs, faders and the seed: a value set by a screen reader, within the announced range.
            const auto range = value->getRange();
            // The range told to a screen reader must be the parameter's own plain range, with a
            // positive step.
            ASSERT_TRUE (range.isValid());
            EXPECT_EQ (range.getMinimumValue(), p.getNormalisableRange().start);
            EXPECT_EQ (range.getMaximumValue(), p.getNormalisableRange().end);
            EXPECT_GT (range.getInterval(), 0.0);

            // Thirty percent of the way through the range: for a range of 0 to 100 the target is
            // 30.
            const auto target = range.getMinimumValue() + 0.3 * (range.getMaximumValue() - range.getMinimumValue());
            value->setValue (target);
            // The tolerance is 1 or a millionth of the maximum, whichever is larger, leaving room
            // for snapping to the interval; a maximum of 2,000,000,000 allows 2,000.
            EXPECT_NEAR (plain (id), target, juce::jmax (1.0, range.getMaximumValue() * 1.0e-6));
        }

        EXPECT_EQ (value->getCurrentValueAsString(), p.getCurrentValueAsText()) << "and tells the new value";
        EXPECT_EQ (gestures (id), before + 1) << "one host gesture";
    }
}

TEST_F (EditorOnScreen, TheOtherControlsAreTitledAndPressable)
{
    open();

    const auto seedBefore = plain ("random_seed");
    EXPECT_EQ (editor->diceButton.getTitle(), "Roll Random Seed");
    ASSERT_NE (editor->diceButton.getAccessibilityHandler(), nullptr);
    editor->diceButton.getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_NE (plain ("random_seed"), seedBefore);
    EXPECT_EQ (gestures ("random_seed"), 1);

    EXPECT_EQ (editor->optionsMenu.getTitle(), "Options");
    juce::Component* menuUnder = nullptr;
    int menuItems = 0;
    // Replacing launchMenu keeps a real popup from opening; the lambda records where the menu
    // would appear and how many items it holds.
    editor->optionsMenu.launchMenu = [&] (juce::PopupMenu menu, const juce::PopupMenu::Options& options)
    {
        menuUnder = options.getTargetComponent();
        menuItems = menu.getNumItems();
    };
    editor->optionsMenu.getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_EQ (menuUnder, &editor->optionsMenu) << "the menu opens under the button";
    EXPECT_GT (menuItems, 0);

    // Shown by hand so its close button can be pressed, and the press must hide the panel again.
    editor->delayCompensation.setVisible (true);
    auto& cross = editor->delayCompensation.closeButton;
    EXPECT_EQ (cross.getTitle(), "Close delay compensation");
    cross.getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_FALSE (editor->delayCompensation.isVisible());
}

TEST_F (EditorOnScreen, TabWalksThePanelInReadingOrderAndShiftTabWalksBack)
{
    open();
    const auto name = [this] (const char* id) { return parameter (id).getName (100); };
    // Thirty-six stops in reading order while the delay panel is hidden: parameter names, plus
    // Options and the dice, the two controls that are not parameters.
    const juce::StringArray expected{
        name ("pass_thru"),         name ("engage"),           name ("triplet_mode"),   name ("preserve_buffer"),
        name ("random_chance"),     name ("reverse_chance"),   name ("repeat_chance"),  name ("min_glitch_length"),
        name ("max_glitch_length"), name ("user_length"),      name ("mix_amount"),     "Options",
        name ("force_repeat"),      name ("repeat_3quarters"), name ("repeat_halfBar"), name ("repeat_1beat"),
        name ("repeat_three16ths"), name ("repeat_8th"),       name ("repeat_16th"),    name ("repeat_32nd"),
        name ("repeat_64th"),       name ("repeat_128th"),     name ("repeat_user"),    name ("enable_envelope"),
        name ("envelope_length"),   name ("deterministic"),    name ("random_seed"),    "Roll Random Seed",
        name ("repeat_pitch"),      name ("repeat_decay"),     name ("repeat_gate"),    name ("filter_mode"),
        name ("filter_frequency"),  name ("filter_resonance"), name ("filter_sweep"),   name ("pattern_bars")
    };

    // The seed field takes part only while the seed is in use.
    setPlain ("deterministic", 1.0f);

    // The window's focus rests on the editor itself, no control and no ring; the first Tab starts the walk.
    editor->grabKeyboardFocus();
    settle();
    ASSERT_EQ (focused(), editor.get());
    EXPECT_FALSE (editor->focusRing.isVisible());

    juce::StringArray walked;

    // Exactly one Tab per expected stop; joining both lists into one string shows the whole walk
    // when it differs.
    for (int i = 0; i < expected.size(); ++i)
    {
        press (juce::KeyPress (juce::KeyPress::tabKey));
        ASSERT_NE (focused(), nullptr);
        walked.add (focused()->getTitle());
    }

    EXPECT_EQ (walked.joinIntoString (" | "), expected.joinIntoString (" | "));

    press (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_EQ (focused()->getTitle(), expected[0]) << "Tab goes round";

    press (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (focused()->getTitle(), expected[expected.size() - 1]) << "and Shift+Tab back";

    // From the editor itself, Shift+Tab starts at the other end.
    editor->grabKeyboardFocus();
    press (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (focused()->getTitle(), expected[expected.size() - 1]);

    // The delay panel, shown across the top, comes first.
    editor->delayCompensation.setVisible (true);
    press (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_EQ (focused()->getTitle(), name ("pdc"));
    press (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_EQ (focused()->getTitle(), "Close delay compensation");
    press (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_EQ (focused()->getTitle(), expected[0]);

    // With the shaping strip folded away, its controls leave the walk: from the dice Tab goes to the
    // Pattern switch; with the preview folded away too, it goes round.
    editor->delayCompensation.setVisible (false);
    editor->toggleStrip (editor->shapingStrip);
    // The focus goes to the dice directly, so each fold is checked from the same control.
    editor->diceButton.grabKeyboardFocus();
    press (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_EQ (focused()->getTitle(), name ("pattern_bars"));

    editor->toggleStrip (editor->previewStrip);
    editor->diceButton.grabKeyboardFocus();
    press (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_EQ (focused()->getTitle(), expected[0]);
}

TEST_F (EditorOnScreen, AScreenReaderReadsTheGlitchPreviewWhichTabPassesBy)
{
    open();
    auto& preview = editor->previewStrip.preview;

    // Every handler a screen reader reaches from the window, walking its children.
    const auto reachable = [this]
    {
        std::vector<juce::AccessibilityHandler*> found;
        std::function<void (juce::AccessibilityHandler&)> walk = [&] (juce::AccessibilityHandler& handler)
        {
            for (auto* child : handler.getChildren())
            {
                found.push_back (child);
                walk (*child);
            }
        };

        walk (*editor->getAccessibilityHandler());
        return found;
    };

    auto* handler = preview.getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::staticText);
    EXPECT_EQ (handler->getTitle(), "Glitch preview");
    ASSERT_NE (handler->getValueInterface(), nullptr);
    EXPECT_TRUE (handler->getValueInterface()->isReadOnly());

    // What it says follows the Pattern switch and the seed.
    setPlain ("deterministic", 1.0f);
    setPlain ("pattern_bars", 2.0f);
    // Updated by hand so the text follows the new switch and seed before it is read.
    preview.update();
    const auto words = handler->getValueInterface()->getCurrentValueAsString();
    EXPECT_TRUE (words.contains ("pattern of 2 bars")) << words;
    EXPECT_TRUE (words.contains ("Bar 1, slice 1: ")) << words;

    auto found = reachable();
    EXPECT_NE (std::find (found.begin(), found.end(), handler), found.end()) << "reached from the window";

    // The lane holds no keyboard stop: Tab goes from the Pattern switch round to the first control.
    EXPECT_FALSE (preview.getWantsKeyboardFocus());
    // pattern_bars is the last stop of the walk, so one Tab from it passes the preview lane and
    // goes round to pass_thru.
    editor->previewStrip.getControl ("pattern_bars")->getComponent()->grabKeyboardFocus();
    settle();
    press (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_EQ (focused()->getTitle(), parameter ("pass_thru").getName (100));

    // Folded away, it is out of a screen reader's reach too.
    editor->toggleStrip (editor->previewStrip);
    found = reachable();
    EXPECT_EQ (std::find (found.begin(), found.end(), handler), found.end());
}

TEST_F (EditorOnScreen, KeysStepKnobsAndFieldsAndPressSwitchesAsHostGestures)
{
    open();
    // The seed starts near 1.5e9, where floats are 128 apart, so the expected 1500000128 below is
    // the next float above the start.
    setPlain ("random_seed", 1500000000.0f);

    // The frequency steps along its knob's travel, a hundredth or a tenth of it, finely at the low end.
    auto& frequency = parameter ("filter_frequency");
    const auto frequencyAt = [&] (float travel) { return frequency.convertFrom0to1 (travel); };

    struct Case
    {
        const char* id;
        float start;
        juce::KeyPress key;
        float expected;
    };

    // Each case sets a plain start value, focuses the control and presses one key. Arrows step
    // random_chance by 1 and Page keys by 10, and Home and End reach 0 and 100. The frequency
    // cases imply that 1000 sits at half the knob's travel and 20 at its bottom.
    const Case cases[] = {
        { "random_chance", 50.0f, juce::KeyPress (juce::KeyPress::upKey), 51.0f },
        { "random_chance", 50.0f, juce::KeyPress (juce::KeyPress::leftKey), 49.0f },
        { "random_chance", 50.0f, juce::KeyPress (juce::KeyPress::pageUpKey), 60.0f },
        { "random_chance", 50.0f, juce::KeyPress (juce::KeyPress::homeKey), 0.0f },
        { "random_chance", 50.0f, juce::KeyPress (juce::KeyPress::endKey), 100.0f },
        { "min_glitch_length", 1.0f, juce::KeyPress (juce::KeyPress::rightKey), 2.0f },
        { "user_length", 777.0f, juce::KeyPress (juce::KeyPress::downKey), 776.0f },
        { "mix_amount", 51.0f, juce::KeyPress (juce::KeyPress::pageDownKey), 41.0f },
        { "repeat_8th", 33.3f, juce::KeyPress (juce::KeyPress::upKey), 34.3f },
        { "random_seed", 1500000000.0f, juce::KeyPress (juce::KeyPress::upKey), 1500000128.0f },
        { "pass_thru", 1.0f, juce::KeyPress (juce::KeyPress::spaceKey), 0.0f },
        { "pass_thru", 0.0f, juce::KeyPress (juce::KeyPress::returnKey), 1.0f },
        { "deterministic", 0.0f, juce::KeyPress (juce::KeyPress::spaceKey), 1.0f },
        { "repeat_pitch", 0.0f, juce::KeyPress (juce::KeyPress::downKey), -0.3f },
        { "repeat_pitch", -1.0f, juce::KeyPress (juce::KeyPress::pageDownKey), -3.4f },
        { "repeat_decay", 0.0f, juce::KeyPress (juce::KeyPress::upKey), 1.0f },
        { "repeat_gate", 100.0f, juce::KeyPress (juce::KeyPress::leftKey), 99.0f },
        { "filter_mode", 0.0f, juce::KeyPress (juce::KeyPress::rightKey), 1.0f },
        { "filter_mode", 1.0f, juce::KeyPress (juce::KeyPress::endKey), 3.0f },
        { "filter_frequency", 1000.0f, juce::KeyPress (juce::KeyPress::upKey), frequencyAt (0.51f) },
        { "filter_frequency", 1000.0f, juce::KeyPress (juce::KeyPress::pageDownKey), frequencyAt (0.4f) },
        { "filter_frequency", 20.0f, juce::KeyPress (juce::KeyPress::upKey), frequencyAt (0.01f) },
        { "filter_sweep", 0.0f, juce::KeyPress (juce::KeyPress::upKey), 0.04f },
        { "pattern_bars", 0.0f, juce::KeyPress (juce::KeyPress::rightKey), 1.0f },
        { "pattern_bars", 1.0f, juce::KeyPress (juce::KeyPress::endKey), 4.0f },
        { "pattern_bars", 4.0f, juce::KeyPress (juce::KeyPress::leftKey), 3.0f },
    };

    // Indexed by id so that each case finds its control.
    std::map<juce::String, juce::Component*> controls;
    for (const auto& [id, control] : parameterControls())
        controls[id] = control;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " from " + juce::String (c.start) + " " + c.key.getTextDescription());
        setPlain (c.id, c.start);
        // The seed field takes part only while deterministic is on, so the seed case turns it on;
        // the other cases keep whatever value the earlier cases left.
        setPlain ("deterministic", juce::String (c.id) == "random_seed" ? 1.0f : plain ("deterministic"));
        controls[c.id]->grabKeyboardFocus();
        settle();
        // Asserted so that a key never reaches another control and passes by chance.
        ASSERT_EQ (focused(), controls[c.id]);

        const auto before = gestures (c.id);
        press (c.key);
        // A tolerance of 0.001 takes in float rounding of the expected values.
        EXPECT_NEAR (plain (c.id), c.expected, 1.0e-3f);
        EXPECT_EQ (gestures (c.id), before + 1) << "one gesture per key press";
    }
}

TEST_F (EditorOnScreen, HeldKeysHoldTheMomentaryButtons)
{
    open();
    auto* force = editor->forceRepeat->getComponent();
    force->grabKeyboardFocus();
    settle();

    press (juce::KeyPress (juce::KeyPress::spaceKey));
    press (juce::KeyPress (juce::KeyPress::spaceKey)); // the key repeats while held
    EXPECT_EQ (plain ("force_repeat"), 1.0f) << "on while Space is held";
    release();
    EXPECT_EQ (plain ("force_repeat"), 0.0f) << "off when it is let go";
    EXPECT_EQ (gestures ("force_repeat"), 2);

    setPlain ("engage", 0.0f);
    editor->engageButton->grabKeyboardFocus();
    settle();
    press (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (plain ("engage"), 1.0f) << "engaged while Return is held";
    release();
    EXPECT_EQ (plain ("engage"), 0.0f) << "a short press lets go again";
}

TEST_F (EditorOnScreen, DialogsTakeTheFocusAndEscapeGivesItBack)
{
    open();
    // The control focused before the dialog opens is where Escape must put the focus back.
    editor->optionsMenu.grabKeyboardFocus();
    settle();

    editor->optionsMenu.handleResult (5); // "About..."
    settle();
    ASSERT_TRUE (editor->modal.isVisible());
    ASSERT_NE (focused(), nullptr);
    EXPECT_TRUE (editor->modal.isParentOf (focused())) << "the About panel has the keyboard";

    press (juce::KeyPress (juce::KeyPress::tabKey));
    // Tab must cycle within the dialog and not reach the panel behind it.
    EXPECT_TRUE (editor->modal.isParentOf (focused())) << "Tab stays inside the dialog";

    press (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (editor->modal.isVisible());
    EXPECT_EQ (focused(), &editor->optionsMenu) << "the focus is back where it was";
}

TEST_F (EditorOnScreen, TheFocusedControlWearsARingAtEverySize)
{
    // Pictures for people to look at, beside the test binary.
    const auto artefacts = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();

    for (const auto scale : { 0.5f, 0.666f, 1.0f })
    {
        // A fresh editor at each scale.
        open (scale);

        for (auto* control : { editor->randomChance->getComponent(), editor->passThru->getComponent(),
                               editor->userLength->getComponent(), editor->repeatKnobs[2]->getComponent(),
                               static_cast<juce::Component*> (editor->engageButton.get()),
                               static_cast<juce::Component*> (&editor->optionsMenu),
                               editor->shapingStrip.getControl ("filter_mode")->getComponent(),
                               editor->shapingStrip.getControl ("filter_frequency")->getComponent(),
                               editor->previewStrip.getControl ("pattern_bars")->getComponent() })
        {
            control->grabKeyboardFocus();
            settle();
            EXPECT_TRUE (editor->focusRing.isVisible());
            EXPECT_EQ (editor->focusRing.getFollowed(), control);
            // The ring's bounds must hold the control's centre, mapped into the editor's
            // coordinates.
            EXPECT_TRUE (editor->focusRing.getBounds().contains (
                editor->getLocalArea (control, control->getLocalBounds()).getCentre()));
        }

        editor->randomChance->getComponent()->grabKeyboardFocus();
        settle();
        // A snapshot of the whole editor with its children, at scale 1.0, used both for the
        // picture file and for the pixel check.
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        juce::FileOutputStream out (artefacts.getChildFile ("editor-focus-" + juce::String (scale) + ".png"));

        if (out.openedOk())
        {
            // JUCE's FileOutputStream appends to an existing file, so the stream is rewound and
            // truncated to replace a picture left by an earlier run.
            out.setPosition (0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream (image, out);
        }

        // The ring is drawn in the panel's orange round the knob.
        const auto ring = editor->focusRing.getBounds();
        int orange = 0;
        // Scans one row across the ring at its vertical centre, counting pixels whose colour falls
        // in a band of orange; at least two must match.
        for (int x = ring.getX(); x < ring.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, ring.getCentreY());
            orange += (c.getRed() > 200 && c.getGreen() > 100 && c.getGreen() < 170 && c.getBlue() < 90) ? 1 : 0;
        }
        EXPECT_GE (orange, 2) << "scale " << scale;
    }
}

TEST_F (EditorOnScreen, NoFocusRingCoversALabelOfThePlate)
{
    // Set before open so that the seed field is part of the walk.
    setPlain ("deterministic", 1.0f);

    for (const auto scale : { 0.5f, 0.666f, 1.0f })
    {
        open (scale);
        editor->grabKeyboardFocus();
        // The first Tab from the editor itself picks the first control, which also marks where the
        // walk ends.
        press (juce::KeyPress (juce::KeyPress::tabKey));
        auto* first = focused();
        ASSERT_NE (first, nullptr);
        ASSERT_NE (first, editor.get());

        // Every control in turn, as Tab reaches it.
        do
        {
            settle();
            const auto covered = coveredLettering (*editor);
            EXPECT_TRUE (covered.empty())
                << "scale " << scale << ", " << focused()->getTitle() << ": " << covered.size()
                << " pixels, the first at " << (covered.empty() ? juce::String() : covered.front().toString());
            press (juce::KeyPress (juce::KeyPress::tabKey));
        } while (focused() != first && focused() != nullptr);
    }
}

TEST_F (EditorOnScreen, AWindowThatGetsKeysWithoutTheFocusStartsTheWalkAtTab)
{
    // A host's window holds the editor and passes its keys on without giving the editor's window the
    // focus, as a GTK host does: the first Tab still lands on the first control.
    juce::Component hostWindow;
    // open shows the editor on the desktop; it is taken off and placed inside a plain component,
    // which becomes the window instead.
    open();
    editor->removeFromDesktop();
    hostWindow.setSize (editor->getWidth(), editor->getHeight());
    hostWindow.addAndMakeVisible (*editor);
    hostWindow.addToDesktop (0);
    hostWindow.setVisible (true);

    // Given the focus, the host's window hands it to the editor.
    hostWindow.grabKeyboardFocus();
    EXPECT_EQ (focused(), editor.get());

    // With nothing focused, the key reaches the editor only through the host window's peer.
    editor->giveAwayKeyboardFocus();
    ASSERT_EQ (focused(), nullptr);
    hostWindow.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));
    ASSERT_NE (focused(), nullptr);
    EXPECT_EQ (focused()->getTitle(), parameter ("pass_thru").getName (100));

    // Destroys the editor here, while the host window that holds it still exists.
    editor.reset();
}

TEST_F (EditorOnScreen, AClickFocusesTheControlAndTheRingWaitsForAKey)
{
    open();
    auto* knob = editor->randomChance->getComponent();
    editor->passThru->getComponent()->grabKeyboardFocus();
    settle();
    ASSERT_TRUE (editor->focusRing.isVisible());

    // A press and a release of the left button on the knob, where it stands on the screen.
    const auto centre = editor->getLocalPoint (knob, knob->getLocalBounds().getCentre()).toFloat();
    // Each call sends one mouse event through the editor's peer with the given buttons held: the
    // left button for the press, none for the release.
    const auto click = [&] (juce::ModifierKeys buttons)
    {
        editor->getPeer()->handleMouseEvent (
            juce::MouseInputSource::InputSourceType::mouse, centre, buttons, juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    };
    click (juce::ModifierKeys::leftButtonModifier);
    click ({});
    settle();

    EXPECT_EQ (focused(), knob) << "the click gives the knob the focus";
    EXPECT_FALSE (editor->focusRing.isVisible()) << "with no ring while the mouse is in use";

    const auto before = plain ("random_chance");
    press (juce::KeyPress (juce::KeyPress::upKey));
    // The key must act on the clicked knob, and only then does the ring appear.
    EXPECT_GT (plain ("random_chance"), before) << "the key works on what was clicked";
    EXPECT_TRUE (editor->focusRing.isVisible()) << "and brings the ring";
    EXPECT_EQ (editor->focusRing.getFollowed(), knob);
}
