/*
 * Prints parameter plain values as the texts hosts and the editor show, and reads typed texts back
 * into plain values, one reader per printer. The readers share figureOf, which splits a text into
 * a signed number and a lower-case, space-free unit. figureIn accepts that figure when the unit is
 * empty or one of the listed units, and multiplies it by 1000 for a listed thousands unit. whole
 * drops fractional results for values counted in steps, and loose compares names without case,
 * spaces, hyphens or underscores. A reader gives nullopt for a text it cannot match.
 */
#include "state/ParameterTexts.h"
#include "engine/GlitchSettings.h"
#include "engine/MixAmount.h"

#include <cmath>

namespace ParameterTexts
{
juce::String sliceCount (int slices)
{
    return juce::String (slices) + " / 16th";
}

juce::String percent (float value)
{
    return juce::String (value, 1) + "%";
}

juce::String sampleLength (int samples)
{
    // Below 1000 the count prints whole; from 1000 it prints with one decimal and a k, so 999
    // gives "999 samples" and 1400 gives "1.4k samples".
    const auto number = samples < 1000 ? juce::String (samples) : juce::String (samples / 1000.0, 1) + "k";
    return number + " samples";
}

juce::String delay (int samples)
{
    return juce::String (samples) + " samples";
}

juce::String wetDry (float value)
{
    const auto w = MixAmount::wetPercent ((double) value);
    const auto wet = (int) w;
    // Both figures come from the same w: wet truncates it and dry rounds up the rest, so w = 49.5
    // prints "49W/51D".
    const auto dry = (int) std::ceil (100.0 - w);
    return juce::String (wet) + "W/" + juce::String (dry) + "D";
}
namespace
{
    /** A signed figure with `decimals` places: zero (what prints as zero) has no sign. */
    juce::String signedFigure (float value, int decimals)
    {
        const auto text = juce::String (value, decimals);
        const auto figure = text.getDoubleValue();

        // A text such as "-0.0" parses back to zero, so its minus is trimmed and zero carries no
        // sign; 2.5 with one decimal gives "+2.5".
        if (juce::exactlyEqual (figure, 0.0))
            return text.trimCharactersAtStart ("-");

        return figure > 0.0 ? "+" + text : text;
    }
} // namespace

juce::String semitones (float value)
{
    return signedFigure (value, 1) + " st";
}

juce::String filterMode (int mode)
{
    static const char* const names[] = { "Off", "Low-pass", "Band-pass", "High-pass" };
    // An out-of-range mode is clamped, so -1 shows "Off" and 7 shows "High-pass".
    return names[juce::jlimit (0, 3, mode)];
}

juce::String frequency (float hertz)
{
    // Whole hertz below a kilohertz (a range's 999.9999 is 1.00 kHz, not 1000 Hz), then two figures or one.
    if (juce::roundToInt (hertz) < 1000)
        return juce::String (juce::roundToInt (hertz)) + " Hz";

    // Two decimals below 9995 Hz, one decimal above, so 12500 prints "12.5 kHz".
    return juce::String (hertz / 1000.0f, hertz < 9995.0f ? 2 : 1) + " kHz";
}

juce::String pattern (int index)
{
    const auto bars = patternBars (index);
    return bars == 0 ? juce::String ("Free") : juce::String (bars) + (bars == 1 ? " bar" : " bars");
}

juce::String octaves (float value)
{
    return signedFigure (value, 2) + " oct";
}

namespace
{
    /** A typed figure: a number (with a sign, a decimal point, a minus typed as U+2212) and what follows it,
        in lower case without spaces. */
    struct Figure
    {
        double value;
        juce::String unit;
    };

    std::optional<Figure> figureOf (const juce::String& text)
    {
        // A typographic minus is turned into '-' so that a pasted value reads as negative.
        const auto typed = text.trim().replace (juce::String::charToString ((juce::juce_wchar) 0x2212), "-");
        auto p = typed.getCharPointer();
        const auto start = p;
        auto sign = 1.0;

        // Only one leading sign is taken; "--3" has no digits after it and is rejected.
        if (*p == '-' || *p == '+')
            sign = *p++ == '-' ? -1.0 : 1.0;

        const auto numberStart = p;
        auto digits = 0;
        auto point = false;

        // A second decimal point ends the number and becomes part of the unit: "1.2.3" leaves the
        // unit ".3", which no reader accepts.
        while (juce::CharacterFunctions::isDigit (*p) || (*p == '.' && ! point))
        {
            if (*p == '.')
                point = true;
            else
                ++digits;

            ++p;
        }

        // A text with no digits, such as "-", "." or "abc", is not a figure, but "-.5" is.
        if (digits == 0)
            return std::nullopt;

        const auto number = juce::String (numberStart, p).getDoubleValue();
        // Everything after the number is the unit, so "1.4 K samples" has the unit "ksamples".
        const auto rest = typed.substring ((int) (p - start)).removeCharacters (" \t").toLowerCase();
        return Figure{ sign * number, rest };
    }

    bool isOneOf (const juce::String& unit, std::initializer_list<const char*> units)
    {
        for (const auto* candidate : units)
            if (unit == candidate)
                return true;

        return false;
    }

    /** A figure that is bare or has one of `units`, or one of `thousands` (a k for a thousand). */
    std::optional<float> figureIn (const juce::String& text, std::initializer_list<const char*> units,
                                   std::initializer_list<const char*> thousands = {})
    {
        const auto figure = figureOf (text);

        if (! figure)
            return std::nullopt;

        if (figure->unit.isEmpty() || isOneOf (figure->unit, units))
            return (float) figure->value;

        // "1.4k" gives 1.4 × 1000 = 1400.
        if (isOneOf (figure->unit, thousands))
            return (float) (figure->value * 1000.0);

        return std::nullopt;
    }

    std::optional<float> whole (std::optional<float> value)
    {
        // "2.5" for a count gives nullopt rather than a rounded value.
        return value && juce::exactlyEqual (*value, std::round (*value)) ? value : std::nullopt;
    }

    /** A name with case, spaces and hyphens left out. */
    juce::String loose (const juce::String& text)
    {
        return text.removeCharacters (" -_\t").toLowerCase();
    }
} // namespace

std::optional<float> readSliceCount (const juce::String& text)
{
    return whole (figureIn (text, { "/16th", "/16", "16ths", "/16ths", "slices", "slice" }));
}

std::optional<float> readPercent (const juce::String& text)
{
    return figureIn (text, { "%", "percent" });
}

std::optional<float> readSampleLength (const juce::String& text)
{
    const auto value = figureIn (text, { "samples", "sample", "smp" }, { "k", "ksamples", "ksample", "ksmp" });
    // A k form need not be whole, so the value is rounded instead of rejected: "1.2345k" gives
    // 1235.
    return value ? std::optional<float> (std::round (*value)) : std::nullopt;
}

std::optional<float> readDelay (const juce::String& text)
{
    return whole (figureIn (text, { "samples", "sample", "smp" }));
}

std::optional<float> readWetDry (const juce::String& text)
{
    const auto figure = figureOf (text);

    if (! figure)
        return std::nullopt;

    const auto& unit = figure->unit;

    // "25W/75D" as printed, or either half: the wet figure decides. The text truncates the wet share, so the
    // value lies a hair above the whole figure: what the host stores (a fraction of the range, in single
    // precision) still prints the same text.
    constexpr auto hair = 0.001;

    // The printed "25W/75D" has the unit "w/75d", so the wet half decides: 25 + fullyDry + 0.001.
    if (unit.startsWith ("w") || unit == "%" || unit == "%wet")
        return (float) (figure->value + MixAmount::fullyDry + hair);

    // "75D" gives 100 − 75 = 25 as the wet share, the same value as "25W".
    if (unit == "d" || unit == "%dry")
        return (float) (100.0 - figure->value + MixAmount::fullyDry + hair);

    // A bare number is taken as the value the parameter holds, with no offset.
    return unit.isEmpty() ? std::optional<float> ((float) figure->value) : std::nullopt;
}

std::optional<float> readSemitones (const juce::String& text)
{
    return figureIn (text, { "st", "semitones", "semitone", "semi" });
}

std::optional<float> readFilterMode (const juce::String& text)
{
    static const std::initializer_list<const char*> names[] = {
        { "off", "none" }, { "lowpass", "low", "lp" }, { "bandpass", "band", "bp" }, { "highpass", "high", "hp" }
    };
    const auto name = loose (text);

    // Names are checked before numbers, so "Low-pass" (loosened to "lowpass") and "lp" both give
    // 1.
    for (int mode = 0; mode < 4; ++mode)
        if (isOneOf (name, names[mode]))
            return (float) mode;

    return whole (figureIn (text, {}));
}

std::optional<float> readFrequency (const juce::String& text)
{
    return figureIn (text, { "hz", "hertz" }, { "k", "khz", "kilohertz" });
}

std::optional<float> readOctaves (const juce::String& text)
{
    return figureIn (text, { "oct", "octaves", "octave" });
}

std::optional<float> readPattern (const juce::String& text)
{
    if (loose (text) == "free")
        return 0.0f;

    const auto bars = whole (figureIn (text, { "bar", "bars" }));

    // A bar count is accepted only when one of indices 0 to 4 prints it; any other count gives
    // nullopt.
    for (int index = 0; bars && index <= 4; ++index)
        if (juce::exactlyEqual ((float) patternBars (index), *bars))
            return (float) index;

    return std::nullopt;
}

std::optional<bool> readSwitch (const juce::String& text, const juce::String& onText, const juce::String& offText)
{
    const auto word = loose (text);

    // The on words are tested first, so when both texts loosen to the same word it reads as on.
    if (word == loose (onText) || isOneOf (word, { "on", "yes", "true", "1" }))
        return true;

    if (word == loose (offText) || isOneOf (word, { "off", "no", "false", "0" }))
        return false;

    return std::nullopt;
}
} // namespace ParameterTexts
