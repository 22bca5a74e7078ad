#include "ProcessorHarness.h"
#include "plugin/BrakkelAudioProcessor.h"
#include "state/FactoryPrograms.h"

#include <gtest/gtest.h>

TEST (Parameters, TheTableAndTheLayoutAgree)
{
    BrakkelAudioProcessor p;
    const auto& parameters = p.getParameters();
    ASSERT_EQ ((size_t) parameters.size(), parameterTable().size());

    for (size_t i = 0; i < parameterTable().size(); ++i)
        EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[(int) i])->getParameterID(),
                   parameterTable()[i].id);

    // The repeat-length knobs and MIDI keys find the chance of each length the engine tries, in its order.
    const char* lengthOrder[] = { "repeat_3quarters", "repeat_halfBar", "repeat_1beat", "repeat_three16ths",
                                  "repeat_8th",       "repeat_16th",    "repeat_32nd",  "repeat_64th",
                                  "repeat_128th",     "repeat_user" };

    for (size_t length = 0; length < repeatLengths.size(); ++length)
    {
        ASSERT_NE (repeatLengthRows()[length], nullptr) << length;
        EXPECT_STREQ (repeatLengthRows()[length]->id, lengthOrder[length]);
    }

    EXPECT_EQ (p.parameters.state.getType().toString(), "brakkel");
}

TEST (Parameters, EveryWayOfChangingThemReachesTheNextBlock)
{
    // The processor reads the parameters again only when one has changed: a host's automation, the editor,
    // a preset, a session and a MIDI note must all reach the engine by the next block.
    Host host (48000.0, 256);
    host.run (256);
    const auto& engine = host.processor.engine();
    ASSERT_FLOAT_EQ (engine.settings().randomChance, 50.0f);

    host.set ("random_chance", 12.0f); // as automation or a control does
    host.run (256);
    EXPECT_FLOAT_EQ (engine.settings().randomChance, 12.0f);

    host.processor.loadPresetXml (factoryPrograms()[1].xml); // "No Chance"
    host.run (256);
    EXPECT_FLOAT_EQ (engine.settings().randomChance, 0.0f);
    EXPECT_FLOAT_EQ (engine.settings().repeatChance, 0.0f);

    juce::MemoryBlock session;
    BrakkelAudioProcessor other;
    other.parameters.getParameter ("reverse_chance")->setValueNotifyingHost (0.75f);
    other.getStateInformation (session);
    host.processor.setStateInformation (session.getData(), (int) session.getSize());
    host.run (256);
    EXPECT_FLOAT_EQ (engine.settings().reverseChance, 75.0f);

    juce::MidiBuffer notes;
    notes.addEvent (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 100), 10); // random chance to 100 %
    juce::AudioBuffer<float> block (2, 256);
    block.clear();
    host.process (block, notes);
    EXPECT_FLOAT_EQ (engine.settings().randomChance, 100.0f);
    notes.clear();
    host.process (block, notes);
    EXPECT_FLOAT_EQ (engine.settings().randomChance, 100.0f) << "and it stays for the blocks after";
}
