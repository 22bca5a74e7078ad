#include "state/ParameterTexts.h"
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
} // namespace ParameterTexts
