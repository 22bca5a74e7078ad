#include "plugin/MidiNoteControl.h"

MidiNoteControl::MidiNoteControl (juce::AudioProcessorValueTreeState& parameters, ParameterGestureQueue& queue,
                                  std::atomic<bool>& engageNoteFlag)
    : gestures (queue)
    , engageNoteReceived (engageNoteFlag)
{
    for (const auto& row : parameterTable())
    {
        if (row.midiKey == 0)
            continue;

        jassert (row.midiKey >= lowestNote && row.midiKey <= highestNote);
        auto& slot = keys[(size_t) (row.midiKey - lowestNote)];
        slot.parameter = parameters.getParameter (row.id);
        slot.chance = row.isGate() ? nullptr : dynamic_cast<juce::AudioParameterFloat*> (slot.parameter);
        jassert (slot.parameter != nullptr && (row.isGate() || slot.chance != nullptr));
    }
}

bool MidiNoteControl::handleEvent (const juce::uint8* data, int numBytes)
{
    // Note-on and note-off on any channel; everything else (controllers, SysEx, clock) is ignored.
    if (numBytes < 3)
        return false;

    const auto status = data[0];

    if (status < 0x80 || status > 0x9f)
        return false;

    // A note-on with velocity 0 is a release, as MIDI has it.
    const auto isNoteOn = (status & 0xf0) == 0x90;
    return handleMidiNote (data[1] & 0x7f, isNoteOn && (data[2] & 0x7f) > 0);
}

bool MidiNoteControl::handleMidiNote (int note, bool press)
{
    if (note < lowestNote || note > highestNote)
        return false;

    auto& key = keys[(size_t) (note - lowestNote)];

    if (key.parameter == nullptr)
        return false;

    // The new value counts from this very sample; the host and the editor hear of it shortly after.
    const auto set = [this, &key] (float normalised) { gestures.setFromAudioThread (*key.parameter, normalised); };

    if (key.chance == nullptr)
    {
        set (press ? 1.0f : 0.0f);

        if (note == engageNote && press)
            engageNoteReceived = true;
    }
    else if (press)
    {
        // Two presses without a release keep the raised value, so the release then stays at 100 %.
        key.savedValue = key.chance->get();
        set (1.0f);
    }
    else
    {
        // A release without a press puts back the start value of the slot: 0 %.
        set (key.chance->convertTo0to1 ((float) key.savedValue));
    }

    return true;
}
