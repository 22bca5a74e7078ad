#pragma once

#include "state/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** Plays the effect from a MIDI keyboard: four keys gate switches (held down means on), twelve raise a
    chance to 100 % while held and put the previous value back when released.

    Runs on the audio thread. It reads the raw bytes of each event, so even a long SysEx message in the
    buffer costs no allocation. */
class MidiNoteControl final
{
public:
    explicit MidiNoteControl (juce::AudioProcessorValueTreeState& parameters);

    /** Applies one MIDI event. Returns true when it changed a parameter. */
    bool handleEvent (const juce::uint8* data, int numBytes);

    /** A key press or release: the parameter change of that key, if it has one. */
    bool handleMidiNote (int note, bool press);

    /** True once the engage key has been pressed; reading clears it. */
    bool takeEngageNote() noexcept { return std::exchange (engageNotePressed, false); }

private:
    struct Key
    {
        juce::RangedAudioParameter* parameter = nullptr;
        juce::AudioParameterFloat* chance = nullptr; // set for momentary keys, null for gates
        double savedValue = 0.0;                     // a momentary key's plain value from before its last press
    };

    static constexpr int lowestNote = 60, highestNote = 82;
    std::array<Key, highestNote - lowestNote + 1> keys{};
    bool engageNotePressed = false;
};
