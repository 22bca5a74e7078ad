#pragma once

#include <array>
#include <cstddef>

/** The host parameters' IDs. Sessions, presets and factory programs store values under these names, the
    editor attaches its controls by them and MIDI keys point at them; nothing else spells them out. */
namespace ParameterIDs
{
inline constexpr auto engage = "engage";
inline constexpr auto tripletMode = "triplet_mode";
inline constexpr auto passThru = "pass_thru";
inline constexpr auto preserveBuffer = "preserve_buffer";
inline constexpr auto minGlitchLength = "min_glitch_length";
inline constexpr auto maxGlitchLength = "max_glitch_length";
inline constexpr auto forceRepeat = "force_repeat";
inline constexpr auto reverseChance = "reverse_chance";
inline constexpr auto randomChance = "random_chance";
inline constexpr auto repeatChance = "repeat_chance";
inline constexpr auto repeat3Quarters = "repeat_3quarters";
inline constexpr auto repeatHalfBar = "repeat_halfBar";
inline constexpr auto repeat1Beat = "repeat_1beat";
inline constexpr auto repeatThree16ths = "repeat_three16ths";
inline constexpr auto repeat8th = "repeat_8th";
inline constexpr auto repeat16th = "repeat_16th";
inline constexpr auto repeat32nd = "repeat_32nd";
inline constexpr auto repeat64th = "repeat_64th";
inline constexpr auto repeat128th = "repeat_128th";
inline constexpr auto repeatUser = "repeat_user";
inline constexpr auto userLength = "user_length";
inline constexpr auto enableEnvelope = "enable_envelope";
inline constexpr auto envelopeLength = "envelope_length";
inline constexpr auto mixAmount = "mix_amount";
inline constexpr auto pdc = "pdc";
inline constexpr auto deterministic = "deterministic";
inline constexpr auto randomSeed = "random_seed";

/** Every ID in the order the parameters are created, which is the order hosts list them in. */
inline constexpr std::array<const char*, 27> inLayoutOrder = {
    engage,      tripletMode,      passThru,     preserveBuffer, minGlitchLength, maxGlitchLength,
    forceRepeat, reverseChance,    randomChance, repeatChance,   repeat3Quarters, repeatHalfBar,
    repeat1Beat, repeatThree16ths, repeat8th,    repeat16th,     repeat32nd,      repeat64th,
    repeat128th, repeatUser,       userLength,   enableEnvelope, envelopeLength,  mixAmount,
    pdc,         deterministic,    randomSeed,
};
} // namespace ParameterIDs

/** One length a beat repeat can take, with the chance that picks it. */
struct RepeatRow
{
    const char* id;
    const char* name;     // what hosts show
    float defaultChance;  // percent
    double sliceMultiple; // the length in slices; 0 for the user length, which is counted in samples
    int midiKey;          // the note that raises this chance to 100 % while held
};

/** The repeat rows in the order a decision tries them: the longest first, the user length last. */
inline constexpr std::array<RepeatRow, 10> repeatRows = { {
    { ParameterIDs::repeat3Quarters, "Repeat % chance : 3/4", 0.0f, 12.0, 61 },
    { ParameterIDs::repeatHalfBar, "Repeat % chance : 1/2", 0.0f, 8.0, 63 },
    { ParameterIDs::repeat1Beat, "Repeat % chance : 1/4", 0.0f, 4.0, 66 },
    { ParameterIDs::repeatThree16ths, "Repeat % chance : 3/16", 0.0f, 3.0, 68 },
    { ParameterIDs::repeat8th, "Repeat % chance : 1/8", 33.3f, 2.0, 70 },
    { ParameterIDs::repeat16th, "Repeat % chance : 1/16", 42.0f, 1.0, 73 },
    { ParameterIDs::repeat32nd, "Repeat % chance : 1/32", 50.0f, 0.5, 75 },
    { ParameterIDs::repeat64th, "Repeat % chance : 1/64", 50.0f, 0.25, 78 },
    { ParameterIDs::repeat128th, "Repeat % chance : 1/128", 50.0f, 0.125, 80 },
    { ParameterIDs::repeatUser, "Repeat % chance : user defined", 50.0f, 0.0, 82 },
} };

inline constexpr std::size_t userRepeatRow = repeatRows.size() - 1;

/** What a MIDI key does to its parameter: a gate holds a switch on while the key is down, a momentary key
    raises a chance to 100 % while held and puts the previous value back on release. */
struct MidiKey
{
    int note;
    const char* parameterID;
    bool gate;
};

/** The note that gates `engage`; it also tells the editor's engage button to let go of its latch. */
inline constexpr int engageNote = 60;

/** Every mapped key, from note 60 up. Notes 71, 72, 74, 76, 77, 79 and 81 do nothing. */
inline constexpr std::array<MidiKey, 16> midiKeys = { {
    { engageNote, ParameterIDs::engage, true },
    { repeatRows[0].midiKey, repeatRows[0].id, false },
    { 62, ParameterIDs::passThru, true },
    { repeatRows[1].midiKey, repeatRows[1].id, false },
    { 64, ParameterIDs::preserveBuffer, true },
    { 65, ParameterIDs::forceRepeat, true },
    { repeatRows[2].midiKey, repeatRows[2].id, false },
    { 67, ParameterIDs::randomChance, false },
    { repeatRows[3].midiKey, repeatRows[3].id, false },
    { 69, ParameterIDs::reverseChance, false },
    { repeatRows[4].midiKey, repeatRows[4].id, false },
    { repeatRows[5].midiKey, repeatRows[5].id, false },
    { repeatRows[6].midiKey, repeatRows[6].id, false },
    { repeatRows[7].midiKey, repeatRows[7].id, false },
    { repeatRows[8].midiKey, repeatRows[8].id, false },
    { repeatRows[9].midiKey, repeatRows[9].id, false },
} };
