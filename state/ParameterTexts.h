#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The texts hosts and the editor show for parameter values. Each takes the parameter's plain value.

    Each text has its reader (read...): what a person types into a host's value field, or gives the renderer,
    back to the plain value. It reads the text as printed and the forms people type for it ("1k", "1000 Hz",
    "-3 st", "50%"), and gives nothing for a text that cannot mean a value. */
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

/** "3 / 16th" or "3". */
std::optional<float> readSliceCount (const juce::String& text);

/** "33.3%", "33.3 %" or "33.3". */
std::optional<float> readPercent (const juce::String& text);

/** "777 samples", "1.4k samples", "1.4k" or "1400". */
std::optional<float> readSampleLength (const juce::String& text);

/** "300 samples" or "300". */
std::optional<float> readDelay (const juce::String& text);

/** "25W/75D", "25W" or "25%" (the wet share), "75D" (the dry share), or a bare number as the parameter holds
    it (1 fully dry to 101 fully wet). */
std::optional<float> readWetDry (const juce::String& text);

/** "-3.0 st", "+1.5", "-3 semitones". */
std::optional<float> readSemitones (const juce::String& text);

/** A filter type by its name ("Low-pass", "low pass", "lowpass", "lp") or its number (0 to 3). */
std::optional<float> readFilterMode (const juce::String& text);

/** "1.00 kHz", "1k", "1000 Hz" or "440". */
std::optional<float> readFrequency (const juce::String& text);

/** "+0.50 oct", "-1 octave" or "0.5". */
std::optional<float> readOctaves (const juce::String& text);

/** "Free", "4 bars", "1 bar" or "4": a pattern counted in bars (0 is Free), as the parameter's index. */
std::optional<float> readPattern (const juce::String& text);

/** A switch by its two words, or on/off, yes/no, true/false, 1/0. */
std::optional<bool> readSwitch (const juce::String& text, const juce::String& onText, const juce::String& offText);
} // namespace ParameterTexts
