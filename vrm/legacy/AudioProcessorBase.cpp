/*
 * Builds the settings store from the given folder name and fills the user preset list as soon as
 * the processor exists. refreshUserPresets can be called again at any time; it empties both lists
 * first and fills them together, so a name and its file always share an index.
 */
#include "vrm/legacy/AudioProcessorBase.h"

#include "vrm/legacy/UserPresetFiles.h"

namespace vrm::Legacy
{
AudioProcessorBase::AudioProcessorBase (const BusesProperties& buses, const juce::String& settingsFolderName)
    : juce::AudioProcessor (buses)
    , settings (settingsFolderName)
{
    refreshUserPresets();
}

void AudioProcessorBase::refreshUserPresets()
{
    userPresetNames.clear();
    userPresetFiles.clear();

    const auto folder = settings.getUserPresetsFolder();

    // A missing preset folder leaves both lists empty.
    if (! folder.isDirectory())
        return;

    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.xml", juce::File::FollowSymlinks::no);

    // findChildFiles matches the pattern with the file system's case rules; presets are ".xml" in any case.
    files.removeIf ([] (const juce::File& f) { return ! hasPresetExtension (f); });

    // The files are sorted before either list is filled, so both lists get the same order.
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return pathLessIgnoringCase (a.getFullPathName(), b.getFullPathName()); });

    for (const auto& file : files)
    {
        userPresetNames.add (file.getFileNameWithoutExtension());
        userPresetFiles.add (file);
    }
}
} // namespace vrm::Legacy
