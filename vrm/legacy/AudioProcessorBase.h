#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vrm::Legacy
{
/** The shared base of vorralune's processors: the per-user settings folder with its two default files,
    and the list of the user's presets.

    Everything here runs on the message thread.
*/
class AudioProcessorBase : public juce::AudioProcessor
{
public:
    explicit AudioProcessorBase (const BusesProperties& buses);

    /** user application data / "Application Support" / "vorralune" / "brakkel". Creates nothing. */
    static juce::File getSettingsFolder();

    /** The "User presets" folder inside the settings folder, created (with its parents) when missing. */
    static juce::File getUserPresetsFolder();

    static juce::File getMidiDefaultFile() { return getSettingsFolder().getChildFile (".mididefault"); }
    static juce::File getSizeDefaultFile() { return getSettingsFolder().getChildFile (".uidefault"); }

    /** The stored MIDI-control default, or nothing when no default file is present. The file's text is
        read as C's atoi reads it: leading blanks, a sign, digits; anything else counts as 0. */
    static std::optional<bool> readMidiDefault();

    /** The stored editor scale, or nothing when no default file is present. The text is read as a
        decimal number (0 when it is not one) and brought to one of the editor's three sizes. */
    static std::optional<float> readSizeDefault();

    /** Rebuilds userPresetNames from the "*.xml" files directly inside the user preset folder. */
    void refreshUserPresets();

    /** File names without ".xml", sorted by full path, code point by code point, ignoring case. */
    juce::StringArray userPresetNames;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorBase)
};

/** The editor's scales: small, medium and large. */
inline constexpr float editorScales[] = { 0.5f, 0.666f, 1.0f };

/** Brings a stored scale to the nearest of the editor's sizes, so no file or session can give the window
    a degenerate size. Values that are not finite or not positive give `fallback`. */
float sanitiseEditorScale (double scale, float fallback);

/** Replaces `target` with `text` in one step: the text goes to a temporary file beside the target, which
    then takes its place, so a failed write leaves the old file as it was. Line ends are written as
    "\r\n". Returns false when anything failed. */
bool writeTextFileAtomically (const juce::File& target, const juce::String& text);

/** The decimal number at the start of a text (after blanks and an optional sign), whatever the locale,
    or nothing when there is none or it is not finite. With `wholeText` only blanks may follow it.
    Unlike the framework's own reading it has no undefined behaviour on absurd exponents. */
std::optional<double> readDecimal (const juce::String& text, bool wholeText);

/** C's atoi, without its undefined behaviour on overflow: blanks, an optional sign, then digits. */
long long parseLeadingInteger (const juce::String& text);

/** Orders two paths code point by code point after upper-casing each code point. */
bool pathLessIgnoringCase (const juce::String& a, const juce::String& b);
} // namespace vrm::Legacy
