/*
 * Builds the single table that describes every host parameter and answers questions about it. It
 * gives each row's default, the value a typed text means, a row by its ID, the rows of the
 * repeat-length chances, and settings clamped into the rows' ranges. Small builders fill a
 * ParameterRow's kind, range, step, engine field, text functions, unit and MIDI key. The table is
 * built once by a lambda and returned by reference, and a static_assert ties its length to
 * parameterCount. Every other lookup here walks this same array.
 */
#include "state/ParameterTable.h"
#include "state/ParameterTexts.h"

#include <cmath>

namespace
{
namespace ID = ParameterIDs;
using S = GlitchSettings;

ParameterRow toggle (const char* id, const char* name, bool S::*field, const char* on, const char* off, int key = 0)
{
    // A switch always spans 0 to 1 in steps of 1. A key of 0 means no MIDI note plays it.
    ParameterRow row{ id, name, ParameterKind::toggle, 0.0f, 1.0f, 1.0f, field };
    row.onText = on;
    row.offText = off;
    row.midiKey = key;
    return row;
}

using Reader = std::optional<float> (*) (const juce::String&);

ParameterRow integer (const char* id, const char* name, int minimum, int maximum, SettingsField field,
                      juce::String (*text) (int), Reader read, const char* unit = nullptr)
{
    // Whole bounds are kept as floats. makeParameter and withinRange cast them back to int.
    ParameterRow row{ id, name, ParameterKind::integer, (float) minimum, (float) maximum, 1.0f, field };
    row.integerText = text;
    row.readText = read;
    row.unit = unit;
    return row;
}

/** A whole number whose values are names. */
ParameterRow choice (const char* id, const char* name, int maximum, int S::*field, juce::String (*text) (int),
                     Reader read)
{
    // A choice always starts at 0, so a maximum of 3 gives four named values.
    auto row = integer (id, name, 0, maximum, field, text, read);
    row.choice = true;
    return row;
}

ParameterRow continuous (const char* id, const char* name, float minimum, float maximum, float step, float S::*field,
                         juce::String (*text) (float), Reader read, const char* unit = nullptr)
{
    ParameterRow row{ id, name, ParameterKind::continuous, minimum, maximum, step, field };
    row.realText = text;
    row.readText = read;
    row.unit = unit;
    return row;
}

/** 0 to 100 percent in tenths. */
ParameterRow percent (const char* id, const char* name, float S::*field, int key = 0)
{
    // The range, texts and "pc" unit are fixed here for every chance, matching what
    // makeProbability builds.
    ParameterRow row{ id, name, ParameterKind::percent, 0.0f, 100.0f, 0.1f, field };
    row.realText = ParameterTexts::percent;
    row.readText = ParameterTexts::readPercent;
    row.unit = "pc";
    row.midiKey = key;
    return row;
}

/** A number as such: "23", "-1.5". */
std::optional<float> plainNumber (const juce::String& text)
{
    // Leading and trailing blanks are trimmed, and at least one digit is required. " 23 " gives 23
    // and "-1.5" gives -1.5, while "-", "1k" and "" give nothing.
    const auto trimmed = text.trim();
    return trimmed.isNotEmpty() && trimmed.containsOnly ("+-.0123456789") && trimmed.containsAnyOf ("0123456789")
               ? std::optional<float> (trimmed.getFloatValue())
               : std::nullopt;
}

const std::array<ParameterRow, parameterCount> table = []
{
    // The scope delay fills no engine setting (its field is empty), so its default comes from
    // ownDefault, which is 0.
    auto pdc =
        integer (ID::pdc, "Scope Delay Comp.", 0, 50000, {}, ParameterTexts::delay, ParameterTexts::readDelay, "frame");
    pdc.ownDefault = 0.0f;

    // A step of 0 leaves the mix continuous. Its ends come from MixAmount.
    const auto mix = continuous (ID::mixAmount, "Mix Amount", MixAmount::fullyDry, MixAmount::fullyWet, 0.0f,
                                 &S::mixAmount, ParameterTexts::wetDry, ParameterTexts::readWetDry);

    // The cutoff turns as a frequency does to the ear: 1 kHz halfway between 20 Hz and 20 kHz. Its tenth-of-a-
    // hertz step keeps a saved frequency exactly what it was through the skewed range's round trip.
    auto cutoff = continuous (ID::filterFrequency, "Filter Frequency", 20.0f, 20000.0f, 0.1f, &S::filterFrequency,
                              ParameterTexts::frequency, ParameterTexts::readFrequency, "hz");
    // Without this centre the skew stays linear and 1 kHz would sit near the start of the travel.
    cutoff.centre = 1000.0f;

    // The row order here is the host's order and the order of creation. The comments below explain
    // why new rows go at the end.
    const auto rows = std::to_array<ParameterRow> ({
        toggle (ID::engage, "Engage Glitch", &S::engage, "On", "Off", engageNote),
        toggle (ID::tripletMode, "Slice Sync", &S::tripletMode, "1/8T", "1/16"),
        toggle (ID::passThru, "Pass through", &S::passThru, "Pass", "Block", 62),
        toggle (ID::preserveBuffer, "Preserve Buffer", &S::preserveBuffer, "Preserve", "Rewrite", 64),
        integer (ID::minGlitchLength, "Min. Glitch Length", 1, 16, &S::minGlitchLength, ParameterTexts::sliceCount,
                 ParameterTexts::readSliceCount),
        integer (ID::maxGlitchLength, "Max. Glitch Length", 1, 16, &S::maxGlitchLength, ParameterTexts::sliceCount,
                 ParameterTexts::readSliceCount),
        toggle (ID::forceRepeat, "Force Beat Repeat", &S::forceRepeat, "On", "Off", 65),
        percent (ID::reverseChance, "Reverse Probability", &S::reverseChance, 69),
        percent (ID::randomChance, "Random Play Position Probability", &S::randomChance, 67),
        percent (ID::repeatChance, "Beat Repeat Probability", &S::repeatChance),
        percent (ID::repeat3Quarters, "Repeat % chance : 3/4", &S::repeat3QuartersChance, 61),
        percent (ID::repeatHalfBar, "Repeat % chance : 1/2", &S::repeatHalfBarChance, 63),
        percent (ID::repeat1Beat, "Repeat % chance : 1/4", &S::repeat1BeatChance, 66),
        percent (ID::repeatThree16ths, "Repeat % chance : 3/16", &S::repeatThree16thsChance, 68),
        percent (ID::repeat8th, "Repeat % chance : 1/8", &S::repeat8thChance, 70),
        percent (ID::repeat16th, "Repeat % chance : 1/16", &S::repeat16thChance, 73),
        percent (ID::repeat32nd, "Repeat % chance : 1/32", &S::repeat32ndChance, 75),
        percent (ID::repeat64th, "Repeat % chance : 1/64", &S::repeat64thChance, 78),
        percent (ID::repeat128th, "Repeat % chance : 1/128", &S::repeat128thChance, 80),
        percent (ID::repeatUser, "Repeat % chance : user defined", &S::repeatUserChance, 82),
        integer (ID::userLength, "User Beat Repeat Length", 10, 10000, &S::userLength, ParameterTexts::sampleLength,
                 ParameterTexts::readSampleLength, "frame"),
        toggle (ID::enableEnvelope, "Repeat Envelope", &S::enableEnvelope, "On", "Off"),
        toggle (ID::envelopeLength, "Envelope Length", &S::envelopeIsLong, "Long", "Short"),
        mix,
        pdc,
        toggle (ID::deterministic, "Deterministic", &S::deterministic, "Yes", "No"),
        integer (ID::randomSeed, "Random Seed", 0, 2000000000, &S::randomSeed, nullptr, plainNumber),

        // Shaping the cycles of a beat repeat, after the original set so hosts keep every earlier
        // parameter where it was.
        continuous (ID::repeatPitch, "Repeat Pitch", -12.0f, 12.0f, 0.1f, &S::repeatPitch, ParameterTexts::semitones,
                    ParameterTexts::readSemitones, "semitone12TET"),
        percent (ID::repeatDecay, "Repeat Decay", &S::repeatDecay),
        continuous (ID::repeatGate, "Repeat Gate", 5.0f, 100.0f, 0.1f, &S::repeatGate, ParameterTexts::percent,
                    ParameterTexts::readPercent, "pc"),
        choice (ID::filterMode, "Filter", 3, &S::filterMode, ParameterTexts::filterMode,
                ParameterTexts::readFilterMode),
        cutoff,
        percent (ID::filterResonance, "Filter Resonance", &S::filterResonance),
        continuous (ID::filterSweep, "Filter Sweep", -2.0f, 2.0f, 0.01f, &S::filterSweep, ParameterTexts::octaves,
                    ParameterTexts::readOctaves, "oct"),

        // A glitch pattern that loops.
        choice (ID::patternBars, "Pattern", 4, &S::pattern, ParameterTexts::pattern, ParameterTexts::readPattern),
    });

    // Adding or removing a row without changing parameterCount stops the build here.
    static_assert (std::tuple_size_v<decltype (rows)> == parameterCount, "one row for every host parameter");
    return rows;
}();
} // namespace

float ParameterRow::defaultValue() const noexcept
{
    static const GlitchSettings defaults;

    // An empty field returns ownDefault. Any other field reads the member from a
    // default-constructed GlitchSettings, so a switch that defaults to true gives 1.0.
    return std::visit (
        [this] (auto member) -> float
        {
            if constexpr (std::is_same_v<decltype (member), std::monostate>)
                return ownDefault;
            else
                return (float) (defaults.*member);
        },
        field);
}

std::optional<float> ParameterRow::valueOf (const juce::String& text) const
{
    // A switch is read by its two words through readSwitch and gives exactly 1 or 0. Text that
    // matches neither gives nothing, so a switch never uses the numeric reader below.
    if (kind == ParameterKind::toggle)
    {
        const auto on = ParameterTexts::readSwitch (text, onText, offText);
        return on ? std::optional<float> (*on ? 1.0f : 0.0f) : std::nullopt;
    }

    // Every other kind uses its own reader, and a row without one reads a plain number. The result
    // is not clamped to the range.
    return readText != nullptr ? readText (text) : plainNumber (text);
}

const std::array<ParameterRow, parameterCount>& parameterTable() noexcept
{
    return table;
}

const ParameterRow* findParameterRow (juce::StringRef id) noexcept
{
    // A linear search comparing ID strings. An unknown ID falls through to null.
    for (const auto& row : table)
        if (id == juce::StringRef (row.id))
            return &row;

    return nullptr;
}

const std::array<const ParameterRow*, repeatLengths.size()>& repeatLengthRows() noexcept
{
    // Built on the first call. For each repeat length, the row is the one whose field is the same
    // member pointer as that length's chance. A length with no matching row keeps null.
    static const auto rows = []
    {
        std::array<const ParameterRow*, repeatLengths.size()> found{};

        for (size_t length = 0; length < repeatLengths.size(); ++length)
            for (const auto& row : table)
                if (row.field == SettingsField{ repeatLengths[length].chance })
                    found[length] = &row;

        return found;
    }();

    return rows;
}

GlitchSettings withinRange (GlitchSettings s) noexcept
{
    static const GlitchSettings defaults;

    for (const auto& row : table)
    {
        // Only float and int fields are touched. Switches and rows with no field pass through
        // unchanged.
        if (const auto* real = std::get_if<float S::*> (&row.field))
        {
            // A NaN would fail every draw and turn a mix into noise of NaNs: a value that is not a number
            // takes the default.
            auto& value = s.**real;
            // Infinity fails isfinite as well, so an infinite cutoff takes its default rather than
            // 20000. A finite 50000 is clamped to 20000.
            value = std::isfinite (value) ? juce::jlimit (row.minimum, row.maximum, value) : defaults.**real;
        }
        else if (const auto* whole = std::get_if<int S::*> (&row.field))
        {
            // Whole numbers are only clamped. For example, a pattern of 7 becomes 4 and a seed of
            // -5 becomes 0.
            s.** whole = juce::jlimit ((int) row.minimum, (int) row.maximum, s.**whole);
        }
    }

    return s;
}
