#pragma once

#include "vrm/legacy/EditorScale.h"
#include "vrm/legacy/TextFiles.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace vrm::Legacy
{
/** Where one of vorralune's products keeps its per-user files: the settings folder
    user application data / "Application Support" / "vorralune" / <product>, with the MIDI and size
    defaults and the user presets inside it. The product names its own folder.

    Nothing is created until the user preset folder is asked for; everything runs on the message thread.
*/
class SettingsStore final
{
public:
    explicit SettingsStore (const juce::String& productFolderName);

    /** The settings folder. Creates nothing. */
    juce::File getFolder() const;

    /** The "User presets" folder inside the settings folder, created (with its parents) when missing. */
    juce::File getUserPresetsFolder() const;

    juce::File getMidiDefaultFile() const { return getFolder().getChildFile (".mididefault"); }
    juce::File getSizeDefaultFile() const { return getFolder().getChildFile (".uidefault"); }

    /** The stored MIDI-control default, or nothing when no default file is present. The file's text is
        read as C's atoi reads it: leading blanks, a sign, digits; anything else counts as 0. */
    std::optional<bool> readMidiDefault() const;

    /** The stored editor scale, or nothing when no default file is present. The text is read as a
        decimal number (0 when it is not one) and brought to one of the editor's three sizes. */
    std::optional<float> readSizeDefault() const;

    /** Stores "1" or "0" as the MIDI default; false when the file could not be written. */
    bool writeMidiDefault (bool midiOn) const;

    /** Stores a scale as the size default; false when the file could not be written. */
    bool writeSizeDefault (float scale) const;

    const juce::String& getProductFolderName() const { return productFolderName; }

private:
    juce::String productFolderName;
};
} // namespace vrm::Legacy
