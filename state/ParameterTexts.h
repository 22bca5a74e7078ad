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
/** "-1.0 st", "0.0 st", "+2.5 st": semitones per repeat. */
juce::String semitones (float value);

/** "Off", "Low-pass", "Band-pass", "High-pass". */
juce::String filterMode (int mode);

/** "440 Hz", "1.00 kHz", "12.5 kHz". */
juce::String frequency (float hertz);

/** "-1.00 oct", "0.00 oct", "+0.50 oct": octaves per repeat. */
juce::String octaves (float value);
/** "Free", "1 bar", "2 bars", "4 bars", "8 bars": the pattern length. */
juce::String pattern (int index);
} // namespace ParameterTexts
