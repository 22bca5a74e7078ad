#include "vrm/legacy/SettingsStore.h"

namespace vrm::Legacy
{
namespace
{
    /** Every product of the maker keeps its folder inside this one. */
    const char* const makerFolderName = "vorralune";

    std::optional<juce::String> readDefaultFile (const juce::File& file)
    {
        // A default counts only when it is a file; a folder of the same name is ignored.
        if (! file.existsAsFile())
            return std::nullopt;

        return file.loadFileAsString();
    }
} // namespace

SettingsStore::SettingsStore (const juce::String& productFolder)
    : productFolderName (productFolder)
{
    // A name that is empty or climbs out of the maker's folder would put the files somewhere else.
    jassert (productFolderName.isNotEmpty() && ! productFolderName.containsAnyOf ("/\\"));
}

juce::File SettingsStore::getFolder() const
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Application Support")
        .getChildFile (makerFolderName)
        .getChildFile (productFolderName);
}

juce::File SettingsStore::getUserPresetsFolder() const
{
    auto folder = getFolder().getChildFile ("User presets");

    if (! folder.isDirectory())
        folder.createDirectory();

    return folder;
}

std::optional<bool> SettingsStore::readMidiDefault() const
{
    if (const auto text = readDefaultFile (getMidiDefaultFile()))
        return parseLeadingInteger (*text) != 0;

    return std::nullopt;
}

std::optional<float> SettingsStore::readSizeDefault() const
{
    // A size the window cannot take comes into its range; a text that is not a number keeps the medium
    // size rather than opening a window of no size at all.
    if (const auto text = readDefaultFile (getSizeDefaultFile()))
        return sanitiseEditorScale (readDecimal (*text, false).value_or (0.0), editorScales[1]);

    return std::nullopt;
}

bool SettingsStore::writeMidiDefault (bool midiOn) const
{
    return writeTextFileAtomically (getMidiDefaultFile(), midiOn ? "1" : "0");
}

bool SettingsStore::writeSizeDefault (float scale) const
{
    return writeTextFileAtomically (getSizeDefaultFile(), formatScale (scale));
}
} // namespace vrm::Legacy
