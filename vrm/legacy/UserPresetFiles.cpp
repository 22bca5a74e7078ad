#include "vrm/legacy/UserPresetFiles.h"

#include "vrm/legacy/TextFiles.h"

namespace vrm::Legacy
{
namespace
{
    const juce::String warningComment =
        "<!-- Edit this file by hand at your own risk: a broken preset may crash your host. -->";
} // namespace

juce::String formatUserPreset (const juce::XmlElement& tree)
{
    // The framework's own layout: children indented by two, long attribute lists wrapped at 60 columns,
    // "\r\n" line ends and one after the root.
    return juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n") + warningComment + "\r\n" +
           tree.toString (juce::XmlElement::TextFormat().withoutHeader());
}

bool writeUserPreset (const juce::File& target, const juce::XmlElement& tree)
{
    // Replacing a folder would delete it when it is empty; a preset only ever replaces a file.
    if (target == juce::File() || target.isDirectory())
        return false;

    return writeTextFileAtomically (target, formatUserPreset (tree));
}

std::optional<juce::String> readUserPresetFile (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > maxPresetFileBytes)
        return std::nullopt;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return std::nullopt;

    return in.readEntireStreamAsString();
}
} // namespace vrm::Legacy
