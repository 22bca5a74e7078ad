#pragma once

#include "vrm/legacy/SettingsStore.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vrm::Legacy
{
/** The shared base of vorralune's processors: the product's per-user settings folder with its two default
    files, and the list of the user's presets.

    Everything here runs on the message thread.
*/
class AudioProcessorBase : public juce::AudioProcessor
{
public:
    /** `settingsFolderName` names the product's own folder inside the maker's settings folder. */
    AudioProcessorBase (const BusesProperties& buses, const juce::String& settingsFolderName);

#ifdef JucePlugin_Name
    /** The settings folder takes the plug-in's product name, as its build declares it. */
    explicit AudioProcessorBase (const BusesProperties& buses)
        : AudioProcessorBase (buses, JucePlugin_Name)
    {
    }
#endif

    /** The product's settings folder, its default files and its user preset folder. */
    const SettingsStore& getSettings() const
    {
        return settings;
    }

    /** The stored MIDI-control default, or nothing when none is stored (SettingsStore::readMidiDefault). */
    std::optional<bool> readMidiDefault() const
    {
        return settings.readMidiDefault();
    }

    /** The stored editor scale, or nothing when none is stored (SettingsStore::readSizeDefault). */
    std::optional<float> readSizeDefault() const
    {
        return settings.readSizeDefault();
    }

    /** Applies a parameter document (a factory program or a user preset) to the parameters only. */
    virtual void loadPresetXml (const juce::String& xmlText) = 0;

    /** The parameters alone as a document, as a user preset saves them. */
    virtual std::unique_ptr<juce::XmlElement> createParameterDocument() const = 0;

    /** Rebuilds userPresetNames and userPresetFiles from the files directly inside the user preset folder
        whose names end in ".xml" in any case. */
    void refreshUserPresets();

    /** File names without ".xml", sorted by full path, code point by code point, ignoring case. */
    juce::StringArray userPresetNames;

    /** The files of userPresetNames, in the same order: loading takes the file that was listed. */
    juce::Array<juce::File> userPresetFiles;

private:
    const SettingsStore settings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorBase)
};
} // namespace vrm::Legacy
