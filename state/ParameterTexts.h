#pragma once

#include <juce_core/juce_core.h>

/** The texts hosts and the editor show for parameter values. Each takes the parameter's plain value. */
namespace ParameterTexts
{
/** "3 / 16th": a glitch length counted in sixteenth slices. */
juce::String sliceCount (int slices);

/** One decimal and a percent sign: 33.3%. */
juce::String percent (float value);

/** "777 samples", "1.4k samples": the user repeat length. */
juce::String sampleLength (int samples);

/** "0 samples": the scope's delay compensation. */
juce::String delay (int samples);

/** "100W/0D": the mix, where 1 is fully dry and 101 fully wet. The wet figure is truncated and the
    dry figure rounded up, so the two need not add up to 100 (50.5 reads 49W/51D). */
juce::String wetDry (float value);
} // namespace ParameterTexts
