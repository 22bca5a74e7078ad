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
    const auto dry = (int) std::ceil (100.0 - w);
    return juce::String (wet) + "W/" + juce::String (dry) + "D";
}
namespace
{
    /** A signed figure with `decimals` places: zero has no sign. */
    juce::String signedFigure (float value, int decimals)
    {
        const auto text = juce::String (value, decimals);
        return value > 0.0f && text.getDoubleValue() > 0.0 ? "+" + text : text.replace ("-0.0", "0.0");
    }
} // namespace

juce::String semitones (float value)
{
    return signedFigure (value, 1) + " st";
}

juce::String filterMode (int mode)
{
    static const char* const names[] = { "Off", "Low-pass", "Band-pass", "High-pass" };
    return names[juce::jlimit (0, 3, mode)];
}

juce::String frequency (float hertz)
{
    // Whole hertz below a kilohertz (a range's 999.9999 is 1.00 kHz, not 1000 Hz), then two figures or one.
    if (juce::roundToInt (hertz) < 1000)
        return juce::String (juce::roundToInt (hertz)) + " Hz";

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
} // namespace ParameterTexts
