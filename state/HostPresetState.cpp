#include "state/HostPresetState.h"
#include "state/ParameterDocument.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
/** A session never carries this root attribute: getStateInformation writes the settings instead. */
const juce::Identifier presetAttribute ("host_preset");
} // namespace

juce::MemoryBlock hostPresetState (const FactoryProgram& program)
{
    const auto document = parseParameterDocument (program.xml);
    jassert (document != nullptr);

    // The program's "PARAM" children as they are; the root says only that this is a preset (some programs
    // carry a window size and scope setting on their root, which applying a program never uses).
    auto preset = *document;
    preset.removeAllAttributes();
    preset.setAttribute (presetAttribute, 1);

    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (preset, state);
    return state;
}

bool isHostPresetState (const juce::XmlElement& document)
{
    return document.getBoolAttribute (presetAttribute);
}
