/*
 * Tests how MIDI notes drive the processor's parameters: gate keys hold a switch on while down,
 * momentary keys raise a chance to 100 % and restore it on release, and other events change
 * nothing. MidiHost plays one 64-sample block per call with the given events and checks that the
 * MIDI buffer keeps its event count. Later tests cover press and release edge cases, turning MIDI
 * control off, a note acting on its own sample, and listeners hearing each note as one gesture on
 * the message thread.
 */
#include "MessageLoop.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// A Host at 44100 Hz with 64-sample blocks, so event positions 0 to 63 fall inside a block and
// positions such as 70 or -5 do not.
struct MidiHost : Host
{
    MidiHost()
        : Host (44100.0, 64)
    {
    }

    // Converts the normalised value back to the parameter's own range, so checks compare with 1,
    // 100 or 12.3 directly.
    float value (const char* id) const
    {
        auto* p = processor.parameters.getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    /** One block with the given events (sample position, message). */
    void play (std::initializer_list<std::pair<int, juce::MidiMessage>> events)
    {
        juce::MidiBuffer midi;

        for (const auto& [position, message] : events)
            midi.addEvent (message, position);

        // Kept only to compare event counts afterwards; processing must neither consume nor add
        // events.
        const auto before = midi;
        juce::AudioBuffer<float> block (2, blockSize);
        block.clear();
        process (block, midi);

        ASSERT_EQ (midi.getNumEvents(), before.getNumEvents()) << "the MIDI buffer is left as it came";
    }
};

juce::MidiMessage on (int note, int velocity = 100, int channel = 1)
{
    return juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity);
}

juce::MidiMessage off (int note, int channel = 1)
{
    return juce::MidiMessage::noteOff (channel, note);
}
} // namespace

TEST (MidiControl, GateKeysHoldTheirSwitchOnWhileDown)
{
    const std::pair<int, const char*> gates[] = {
        { 60, "engage" }, { 62, "pass_thru" }, { 64, "preserve_buffer" }, { 65, "force_repeat" }
    };

    for (const auto& [note, id] : gates)
    {
        MidiHost host;
        // The channel varies with the note (60 goes to channel 13, 62 to 15, 64 to 1, 65 to 2), so
        // each gate must respond whatever the channel.
        host.play ({ { 3, on (note, 100, 1 + note % 16) } });
        EXPECT_EQ (host.value (id), 1.0f) << note;
        host.play ({ { 0, off (note, 1 + note % 16) } });
        EXPECT_EQ (host.value (id), 0.0f) << note;
    }
}

TEST (MidiControl, TheEngageNoteTellsTheEngageButton)
{
    MidiHost host;
    host.play ({ { 0, off (60) } });
    EXPECT_FALSE (host.processor.engageNoteReceived) << "only a press counts";
    host.play ({ { 5, on (60) } });
    EXPECT_TRUE (host.processor.engageNoteReceived);
}

TEST (MidiControl, MomentaryKeysRaiseTheirChanceAndPutItBack)
{
    const std::pair<int, const char*> keys[] = {
        { 61, "repeat_3quarters" },  { 63, "repeat_halfBar" }, { 66, "repeat_1beat" }, { 67, "random_chance" },
        { 68, "repeat_three16ths" }, { 69, "reverse_chance" }, { 70, "repeat_8th" },   { 73, "repeat_16th" },
        { 75, "repeat_32nd" },       { 78, "repeat_64th" },    { 80, "repeat_128th" }, { 82, "repeat_user" },
    };

    for (const auto& [note, id] : keys)
    {
        MidiHost host;
        // An odd start value shows the release restores the value saved at the press, not some
        // default; the tolerance allows for the normalised round trip.
        host.set (id, 12.3f);
        host.play ({ { 10, on (note) } });
        EXPECT_EQ (host.value (id), 100.0f) << id;
        host.play ({ { 10, off (note) } });
        EXPECT_NEAR (host.value (id), 12.3f, 1.0e-4) << id;
    }
}

TEST (MidiControl, EdgeCasesOfPressAndRelease)
{
    MidiHost host;

    // A release without a press restores the slot's start value: 0 %.
    host.play ({ { 0, off (69) } });
    EXPECT_EQ (host.value ("reverse_chance"), 0.0f);

    // Two presses save the raised value, so the release keeps 100 %.
    host.set ("repeat_3quarters", 0.0f);
    // The second press comes while the first is still held, so the value it saves is the raised
    // 100 %.
    host.play ({ { 0, on (61) }, { 1, on (61) } });
    host.play ({ { 0, off (61) } });
    EXPECT_EQ (host.value ("repeat_3quarters"), 100.0f);

    // A note-on with velocity 0 is a release.
    host.play ({ { 0, on (62, 0) } });
    EXPECT_EQ (host.value ("pass_thru"), 0.0f);

    // Two events on one sample apply in buffer order.
    host.play ({ { 7, on (64) }, { 7, off (64) } });
    EXPECT_EQ (host.value ("preserve_buffer"), 0.0f);
    // Release then press on one sample leaves the switch on, the mirror of the case above.
    host.play ({ { 7, off (65) }, { 7, on (65) } });
    EXPECT_EQ (host.value ("force_repeat"), 1.0f);
}

TEST (MidiControl, IgnoredEvents)
{
    MidiHost host;
    const auto before = host.processor.parameters.copyState().toXmlString();

    // Notes 71, 59 and 83 are not among the keys tested above, the controller, program change and
    // aftertouch carry 60 without being a note-on, and the note at 70 lies past the block's 64
    // samples.
    host.play ({ { 0, on (71) },
                 { 1, on (59) },
                 { 2, on (83) },
                 { 3, juce::MidiMessage::controllerEvent (1, 60, 127) },
                 { 4, juce::MidiMessage::programChange (1, 60) },
                 { 5, juce::MidiMessage::aftertouchChange (1, 60, 1) },
                 { 70, on (60) } /* after the block */ });
    // A position before the block's start must be ignored too.
    host.play ({ { -5, off (62) } });

    // Comparing the whole state as XML catches a change to any parameter, not just the ones named.
    EXPECT_EQ (host.processor.parameters.copyState().toXmlString(), before);
    EXPECT_FALSE (host.processor.engageNoteReceived);
}

TEST (MidiControl, NothingHappensWithMidiControlOff)
{
    MidiHost host;
    host.processor.useMidi = false;
    host.play ({ { 0, off (60) }, { 1, on (61) }, { 2, off (62) } });
    // These are the start values, unchanged: engage and pass_thru at 1, the chance at 0.
    EXPECT_EQ (host.value ("engage"), 1.0f);
    EXPECT_EQ (host.value ("repeat_3quarters"), 0.0f);
    EXPECT_EQ (host.value ("pass_thru"), 1.0f);

    host.play ({ { 0, on (60) } });
    EXPECT_FALSE (host.processor.engageNoteReceived);
}

TEST (MidiControl, ANoteActsOnItsOwnSample)
{
    // Disengaging at sample 32 with "Block" at a fully wet mix silences the block from that sample on.
    MidiHost host;
    host.set ("pass_thru", 0.0f);

    for (const auto* id : { "reverse_chance", "random_chance", "repeat_chance" })
        host.set (id, 0.0f); // live and straight: the glitch plays the input

    host.run (4096);

    juce::MidiBuffer midi;
    midi.addEvent (off (60), 32);
    juce::AudioBuffer<float> block (2, 64);

    for (int i = 0; i < 64; ++i)
        block.setSample (0, i, 0.5f), block.setSample (1, i, 0.5f);

    host.process (block, midi);
    // Sample 31 comes before the event and must still sound.
    EXPECT_NE (block.getSample (0, 31), 0.0f);

    for (int i = 32; i < 64; ++i)
        EXPECT_EQ (block.getSample (0, i), 0.0f) << i;
}

namespace
{
/** What one parameter's listeners heard, and on which thread. */
struct HeardChanges final : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float value) override { record ("value " + juce::String (value, 1)); }
    void parameterGestureChanged (int, bool starting) override { record (starting ? "begin" : "end"); }

    void record (const juce::String& what)
    {
        const juce::ScopedLock lock (mutex);
        events.add (what);
        // Once any callback arrives off the message thread, this stays false.
        allOnMessageThread = allOnMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
    }

    juce::CriticalSection mutex;
    juce::StringArray events;
    bool allOnMessageThread = true;
};
} // namespace

TEST (MidiControl, TheHostHearsEachNoteAsOneGestureFromTheMessageThread)
{
    MidiHost host;
    auto* engage = host.processor.parameters.getParameter ("engage");
    HeardChanges heard;
    engage->addListener (&heard);

    // Processing on another thread stands in for the audio thread, so a listener called during
    // processing would record a non-message thread.
    std::thread audio ([&] { host.play ({ { 3, off (60) }, { 9, on (60) }, { 20, off (60) } }); });
    audio.join();

    EXPECT_EQ (host.value ("engage"), 0.0f) << "the engine has the new value at once";
    EXPECT_TRUE (heard.events.isEmpty()) << "nobody is told on the audio thread";

    runMessageLoopFor (200);
    // Each of the three events becomes its own begin, value, end, in buffer order: off at 3 gives
    // 0, on at 9 gives 1, off at 20 gives 0.
    EXPECT_EQ (heard.events.joinIntoString (","), "begin,value 0.0,end,begin,value 1.0,end,begin,value 0.0,end");
    EXPECT_TRUE (heard.allOnMessageThread);
    engage->removeListener (&heard);
}
