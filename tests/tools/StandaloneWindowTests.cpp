#include "EditorOnScreen.h"

#include "standalone/StandaloneContent.h"

#include <gtest/gtest.h>

TEST_F (EditorOnScreen, TheStandalonesTransportComesFirstInTheSameOrder)
{
    // The Standalone's window content: the transport bar, and the editor under it.
    TransportPlayHead transport;
    processor.guiSize = 0.666f;
    StandaloneContent window (
        processor, transport,
        [] {
            return DeviceNotice::Status{ true, false };
        },
        [] {});
    window.addToDesktop (0);
    window.setVisible (true);
    const auto key = [&] (const juce::KeyPress& k) { window.getPeer()->handleKeyPress (k); };
    const juce::KeyPress tab (juce::KeyPress::tabKey),
        shiftTab (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);

    // The window's focus rests on the content as a whole; Tab walks from the transport into the panel.
    window.grabKeyboardFocus();
    ASSERT_EQ (focused(), &window);
    juce::StringArray walked;

    for (int i = 0; i < 5; ++i)
    {
        key (tab);
        ASSERT_NE (focused(), nullptr);
        walked.add (focused()->getAccessibilityHandler()->getTitle());
    }

    const juce::StringArray expected{ juce::String ("Play"), juce::String ("Tempo"), juce::String ("Audio/MIDI..."),
                                      parameter ("pass_thru").getName (100), parameter ("engage").getName (100) };
    EXPECT_EQ (walked.joinIntoString (" | "), expected.joinIntoString (" | "));

    // Back from the panel into the transport, and the tempo moved from the keyboard.
    key (shiftTab);
    key (shiftTab);
    key (shiftTab);
    ASSERT_NE (focused(), nullptr);
    EXPECT_EQ (focused()->getAccessibilityHandler()->getTitle(), "Tempo");

    const auto tempo = transport.getTempo();
    key (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_GT (transport.getTempo(), tempo);

    // Return opens the tempo's field for typing; Tab takes what was typed and goes on, out of the field.
    key (juce::KeyPress (juce::KeyPress::returnKey));
    auto* field = dynamic_cast<juce::TextEditor*> (focused());
    ASSERT_NE (field, nullptr) << "the field takes the typing";
    field->setText ("140", juce::sendNotification);
    key (tab);
    EXPECT_EQ (transport.getTempo(), 140.0);
    ASSERT_NE (focused(), nullptr);
    EXPECT_EQ (focused()->getAccessibilityHandler()->getTitle(), "Audio/MIDI...") << "the field holds no Tab";

    // The walk goes round the whole window: from the panel's last control, the glitch preview's Pattern
    // switch, to the transport's first.
    const auto last = parameter ("pattern_bars").getName (100);
    window.grabKeyboardFocus();
    key (shiftTab);
    EXPECT_EQ (focused()->getTitle(), last);
    key (tab);
    EXPECT_EQ (focused()->getAccessibilityHandler()->getTitle(), "Play");
    key (shiftTab);
    EXPECT_EQ (focused()->getTitle(), last);
}
