#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <iterator>
#include <stdexcept>

/** brakkel's parameters as every host should list them, whatever the plug-in format: the JUCE parameter ID
    (which VST3 and CLAP hash into their numbers), the name, the range in the parameter's own units, the
    default and its text.
*/
namespace host_parameters
{
/** One row per parameter, in the order the host lists them. The LV2 host has no value texts of the
    plug-in's own: it labels switches by their scale points and shows every other value as a number. */
struct ParameterRow
{
    const char* id;
    const char* name;
    float minimum, maximum, defaultValue;
    const char* defaultText;
    const char* lv2DefaultText;
};

// clang-format off
inline constexpr ParameterRow parameterRows[] = {
    { "engage",            "Engage Glitch",                    0, 1,          1,     "On",          "On" },
    { "triplet_mode",      "Slice Sync",                       0, 1,          0,     "1/16",        "1/16" },
    { "pass_thru",         "Pass through",                     0, 1,          1,     "Pass",        "Pass" },
    { "preserve_buffer",   "Preserve Buffer",                  0, 1,          0,     "Rewrite",     "Rewrite" },
    { "min_glitch_length", "Min. Glitch Length",               1, 16,         1,     "1 / 16th",    "1" },
    { "max_glitch_length", "Max. Glitch Length",               1, 16,         3,     "3 / 16th",    "3" },
    { "force_repeat",      "Force Beat Repeat",                0, 1,          0,     "Off",         "Off" },
    { "reverse_chance",    "Reverse Probability",              0, 100,        13,    "13.0%",       "13" },
    { "random_chance",     "Random Play Position Probability", 0, 100,        50,    "50.0%",       "50" },
    { "repeat_chance",     "Beat Repeat Probability",          0, 100,        33.3f, "33.3%",       "33.3" },
    { "repeat_3quarters",  "Repeat % chance : 3/4",            0, 100,        0,     "0.0%",        "0" },
    { "repeat_halfBar",    "Repeat % chance : 1/2",            0, 100,        0,     "0.0%",        "0" },
    { "repeat_1beat",      "Repeat % chance : 1/4",            0, 100,        0,     "0.0%",        "0" },
    { "repeat_three16ths", "Repeat % chance : 3/16",           0, 100,        0,     "0.0%",        "0" },
    { "repeat_8th",        "Repeat % chance : 1/8",            0, 100,        33.3f, "33.3%",       "33.3" },
    { "repeat_16th",       "Repeat % chance : 1/16",           0, 100,        42,    "42.0%",       "42" },
    { "repeat_32nd",       "Repeat % chance : 1/32",           0, 100,        50,    "50.0%",       "50" },
    { "repeat_64th",       "Repeat % chance : 1/64",           0, 100,        50,    "50.0%",       "50" },
    { "repeat_128th",      "Repeat % chance : 1/128",          0, 100,        50,    "50.0%",       "50" },
    { "repeat_user",       "Repeat % chance : user defined",   0, 100,        50,    "50.0%",       "50" },
    { "user_length",       "User Beat Repeat Length",          10, 10000,     777,   "777 samples", "777" },
    { "enable_envelope",   "Repeat Envelope",                  0, 1,          1,     "On",          "On" },
    { "envelope_length",   "Envelope Length",                  0, 1,          0,     "Short",       "Short" },
    { "mix_amount",        "Mix Amount",                       1, 101,        101,   "100W/0D",     "101" },
    { "pdc",               "Scope Delay Comp.",                0, 50000,      0,     "0 samples",   "0" },
    { "deterministic",     "Deterministic",                    0, 1,          0,     "No",          "No" },
    { "random_seed",       "Random Seed",                      0, 2000000000, 23,    "23",          "23" },
    { "repeat_pitch",      "Repeat Pitch",                     -12, 12,       0,     "0.0 st",      "0" },
    { "repeat_decay",      "Repeat Decay",                     0, 100,        0,     "0.0%",        "0" },
    { "repeat_gate",       "Repeat Gate",                      5, 100,        100,   "100.0%",      "100" },
    { "filter_mode",       "Filter",                           0, 3,          0,     "Off",         "Off" },
    { "filter_frequency",  "Filter Frequency",                 20, 20000,     1000,  "1.00 kHz",    "1000" },
    { "filter_resonance",  "Filter Resonance",                 0, 100,        0,     "0.0%",        "0" },
    { "filter_sweep",      "Filter Sweep",                     -2, 2,         0,     "0.00 oct",    "0" },
    { "pattern_bars",      "Pattern",                          0, 4,          0,     "Free",        "Free" },
};
// clang-format on

inline constexpr auto numParameters = (int) std::size (parameterRows);

inline const ParameterRow& rowFor (const char* id)
{
    for (const auto& row : parameterRows)
        if (juce::String (row.id) == id)
            return row;

    throw std::logic_error ("unknown parameter");
}

/** Where `value` (in the parameter's own units) sits along the parameter's travel, 0 to 1, as the plug-in
    tells a VST3 or CLAP host. The cutoff's travel has 1 kHz at its middle; every other range is linear. */
inline float normalised (const ParameterRow& row, float value)
{
    if (juce::String (row.id) == "filter_frequency")
    {
        juce::NormalisableRange<float> range (row.minimum, row.maximum);
        range.setSkewForCentre (1000.0f);
        return range.convertTo0to1 (value);
    }

    return (value - row.minimum) / (row.maximum - row.minimum);
}

} // namespace host_parameters
