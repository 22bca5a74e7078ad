#pragma once

#include "plugin/ParameterGestureQueue.h"
#include "state/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** Plays the effect from a MIDI keyboard: four keys gate switches (held down means on), twelve raise a
    chance to 100 % while held and put the previous value back when released.

    Runs on the audio thread. It reads the raw bytes of each event, so even a long SysEx message in the
    buffer costs no allocation, and it changes parameters through a ParameterGestureQueue, so the host
    and the editor hear of each change without a lock or an allocation here. */
class MidiNoteControl final
{
public:
    /** `engageNoteReceived` is set when the engage key is pressed; the editor's engage button clears it. */
    MidiNoteControl (juce::AudioProcessorValueTreeState& parameters, ParameterGestureQueue& gestures,
                     std::atomic<bool>& engageNoteReceived);

    /** Applies one MIDI event. Returns true when it changed a parameter. */
    bool handleEvent (const juce::uint8* data, int numBytes);

    /** A key press or release: the parameter change of that key, if it has one. */
    bool handleMidiNote (int note, bool press);

private:
    struct Key
    {
        juce::RangedAudioParameter* parameter = nullptr;
        juce::AudioParameterFloat* chance = nullptr; // set for momentary keys, null for gates
        double savedValue = 0.0;                     // a momentary key's plain value from before its last press
    };

    ParameterGestureQueue& gestures;
    std::atomic<bool>& engageNoteReceived;

    static constexpr int lowestNote = 60, highestNote = 82;
    std::array<Key, highestNote - lowestNote + 1> keys{};
};
