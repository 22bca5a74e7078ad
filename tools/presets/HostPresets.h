#pragma once

#include "state/FactoryPrograms.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <span>

/** The factory programs as presets in the hosts' own preset browsers: presets in the LV2 bundle, and
    .vstpreset files for the VST3 preset folders. Each preset holds the state the plug-in restores for the
    program (hostPresetState), so loading it in a host sets what the Options menu sets. */
namespace host_presets
{
/** A program's LV2 preset: the plug-in's URI, ":preset:", then its category and name in lower case with
    every run of other characters made one dash ("urn:…:preset:keru-triplet-trouble"). Hosts keep a chosen
    preset by this URI, so it stays the same wherever the bundle is installed. */
juce::String lv2PresetUri (const juce::String& pluginUri, const FactoryProgram& program);

/** The LV2 bank (a category of the Options menu) that a program's preset belongs to. */
juce::String lv2BankUri (const juce::String& pluginUri, const FactoryProgram& program);

/** The bundle's manifest with the factory programs listed as its presets. The manifest JUCE writes lists
    the host's single program (no name, and applying it does nothing) as a preset; that entry, and any
    preset listed before, is left out. */
juce::String manifestWithPresets (const juce::String& manifest, const juce::String& pluginUri,
                                  std::span<const FactoryProgram> programs);

/** The presets' data, in the file the manifest points at: each program's name, bank and state. */
juce::String presetsTurtle (const juce::String& pluginUri, std::span<const FactoryProgram> programs);

/** The file, beside the manifest in the bundle, that presetsTurtle goes into. */
inline constexpr auto lv2PresetsFileName = "presets.ttl";

/** A VST3 preset file: the header with the plug-in component's class, the component state that the
    plug-in restores, and the chunk list (the format of the VST3 SDK's vstpresetfile.h, little-endian). */
juce::MemoryBlock vst3PresetFile (const juce::VST3ClientExtensions::InterfaceId& componentClass,
                                  const juce::MemoryBlock& componentState);

/** Where a program's preset file goes in a VST3 preset folder: "<Name>.vstpreset". */
juce::String vst3PresetPath (const FactoryProgram& program);

/** The plug-in's LV2 description (JUCE's dsp.ttl) with each parameter's unit (units:unit) after its label,
    where the parameter table gives one; JUCE writes none. Applying it twice changes nothing more. */
juce::String descriptionWithUnits (const juce::String& description);

/** Adds the presets to the LV2 bundle at `bundle`: rewrites its manifest and writes the presets' file; and
    gives the parameters their units in its description. */
juce::Result writeLv2Presets (const juce::File& bundle, const juce::String& pluginUri,
                              std::span<const FactoryProgram> programs);

/** Writes one .vstpreset file per program under `folder`, which is emptied first so that a renamed or
    removed program leaves nothing behind. */
juce::Result writeVst3Presets (const juce::File& folder, const juce::VST3ClientExtensions::InterfaceId& componentClass,
                               std::span<const FactoryProgram> programs);
} // namespace host_presets
