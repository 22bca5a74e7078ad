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
} // namespace vrm::Legacy
