#pragma once

#include "engine/GlitchSettings.h"
#include "engine/RepeatLengths.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <optional>
#include <variant>

/** The host parameters' IDs. Sessions, presets and factory programs store values under these names, the
    editor attaches its controls by them and MIDI keys point at them. */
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
inline constexpr auto repeatPitch = "repeat_pitch";
inline constexpr auto repeatDecay = "repeat_decay";
inline constexpr auto repeatGate = "repeat_gate";
inline constexpr auto filterMode = "filter_mode";
inline constexpr auto filterFrequency = "filter_frequency";
inline constexpr auto filterResonance = "filter_resonance";
inline constexpr auto filterSweep = "filter_sweep";
inline constexpr auto patternBars = "pattern_bars";
} // namespace ParameterIDs

/** Which parameter object a host sees: an on/off switch, a whole number, a percentage in tenths, or a
    continuous value. */
enum class ParameterKind
{
    toggle,
    integer,
    percent,
    continuous
};

/** The engine setting a parameter fills; none for a parameter only the editor reads. */
using SettingsField =
    std::variant<std::monostate, bool GlitchSettings::*, int GlitchSettings::*, float GlitchSettings::*>;

/** One host parameter: everything about it, in one place. */
struct ParameterRow
{
    const char* id;
    const char* name; // what hosts show
    ParameterKind kind;
    float minimum = 0.0f, maximum = 1.0f, step = 1.0f;
    SettingsField field{};

    /** The value halfway along a control's travel, for a range that is not linear (0: linear). */
    float centre = 0.0f;

    // The text of a value: a switch's two words, or a function of the plain value (none: the framework's).
    const char* onText = nullptr;
    const char* offText = nullptr;
    juce::String (*integerText) (int) = nullptr;
    juce::String (*realText) (float) = nullptr;

    /** The value a text means (the reader of the text above; none: a plain number), or nothing. */
    std::optional<float> (*readText) (const juce::String&) = nullptr;

    /** A whole number whose every value has a name (a filter type, a pattern length): hosts offer it as a
        list of those names. */
    bool choice = false;

    /** What the value counts, as the LV2 units vocabulary names it ("hz", "pc", "semitone12TET", "oct",
        "frame"), for hosts that show a unit beside a number; none for a switch, a name or a plain count. */
    const char* unit = nullptr;

    /** The note that plays this parameter (0: none). A switch's key holds it on while the key is down; a
        chance's key raises it to 100 % while held and puts the previous value back on release. */
    int midiKey = 0;

    /** The default of a parameter that fills no setting; the others take theirs from GlitchSettings. */
    float ownDefault = 0.0f;

    /** The plain value a new instance starts with. */
    float defaultValue() const noexcept;

    /** True for a switch key; false for a chance key. */
    bool isGate() const noexcept { return kind == ParameterKind::toggle; }

    /** The plain value a text means, as the parameter prints it or as people type it ("1k", "-3 st",
        "4 bars", "on"), or nothing when it means none. Not limited to the range. */
    std::optional<float> valueOf (const juce::String& text) const;
};

/** How many host parameters there are: the rows of the table (which checks the count as it is built). */
inline constexpr size_t parameterCount = 35;

/** Every host parameter in the order hosts list them, which is also the order of creation. */
const std::array<ParameterRow, parameterCount>& parameterTable() noexcept;

/** The row of a parameter ID, or null. */
const ParameterRow* findParameterRow (juce::StringRef id) noexcept;

/** The rows of the repeat-length chances, in the order a decision tries them (that of repeatLengths). */
const std::array<const ParameterRow*, repeatLengths.size()>& repeatLengthRows() noexcept;

/** The note that gates `engage`; it also tells the editor's engage button to let go of its latch. */
inline constexpr int engageNote = 60;

/** The settings brought into the ranges of their parameters; a value that is not a number takes the
    parameter's default. Whatever reaches the engine through it, the engine's output stays finite. */
GlitchSettings withinRange (GlitchSettings settings) noexcept;
