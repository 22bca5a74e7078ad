#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vrm::Legacy
{
/** The whole text of a user preset file: the XML declaration, an empty line, a one-line warning against
    editing by hand, the tree in the framework's indented layout and a final line end, all with "\r\n". */
juce::String formatUserPreset (const juce::XmlElement& tree);

/** Writes a user preset in one step (a failed write leaves an existing file as it was). Refuses to
    replace a folder. Returns false when nothing was written. */
bool writeUserPreset (const juce::File& target, const juce::XmlElement& tree);

/** A preset file of ours is a couple of kilobytes; anything over this is not one and is not read. */
inline constexpr juce::int64 maxPresetFileBytes = 64 * 1024;

/** The text of a preset file, or nothing when it is not a readable file of a preset's size. */
std::optional<juce::String> readUserPresetFile (const juce::File& file);

/** True for a file whose name ends in ".xml", in any case: a user preset. */
bool hasPresetExtension (const juce::File& file);

/** The file a preset chosen under this name is saved in: the same, with ".xml" added when it does not end
    so already (no dialog on Linux adds it, and the preset list shows only ".xml" files). */
juce::File withPresetExtension (const juce::File& chosen);

/** A preset name made fit to be a file name in the preset folder: path separators, control characters
    and what this system's file names cannot hold are left out, and so are blanks and full stops at either
    end, so the name never leaves the folder or hides the file. Everything else a musician types stays.
    At most 128 characters; may come out empty. */
juce::String legalPresetFileName (const juce::String& name);
} // namespace vrm::Legacy
