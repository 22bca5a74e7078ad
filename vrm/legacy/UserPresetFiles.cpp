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

bool hasPresetExtension (const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase (".xml");
}

juce::File withPresetExtension (const juce::File& chosen)
{
    if (chosen == juce::File() || hasPresetExtension (chosen))
        return chosen;

    return chosen.getSiblingFile (chosen.getFileName() + ".xml");
}

juce::String legalPresetFileName (const juce::String& name)
{
    // Separators of either kind go everywhere, as a preset folder may travel between systems.
#if JUCE_WINDOWS
    const juce::String forbidden ("/\\<>:\"|?*");
#elif JUCE_MAC
    const juce::String forbidden ("/\\:");
#else
    const juce::String forbidden ("/\\");
#endif

    juce::String legal;

    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c >= 0x20 && c != 0x7f && ! forbidden.containsChar (c))
            legal += juce::String::charToString (c);
    }

    constexpr int maxLength = 128;
    const auto trimmed = [] (const juce::String& s)
    { return s.trimCharactersAtStart (" .").trimCharactersAtEnd (" ."); };
    return trimmed (trimmed (legal).substring (0, maxLength));
}
} // namespace vrm::Legacy
