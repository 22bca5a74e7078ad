// The session document: every parameter as a "PARAM" child of a "brakkel" root, plus the editor and
// behaviour settings as root attributes, wrapped in JUCE's binary XML format for the host.

#include "engine/BrakkelAudioProcessor.h"

namespace
{
const juce::Identifier guiSizeAttribute ("gui_size");
const juce::Identifier showWaveformAttribute ("show_waveform");
const juce::Identifier useMidiAttribute ("use_midi");
const juce::Identifier reverseGuardAttribute ("reverse_guard");
} // namespace

void BrakkelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto xml = parameters.copyState().createXml();

    if (xml == nullptr)
        return;

    xml->setAttribute (guiSizeAttribute, (double) guiSize);
    xml->setAttribute (showWaveformAttribute, showWaveform.load() ? 1 : 0);
    xml->setAttribute (useMidiAttribute, useMidi.load() ? 1 : 0);
    xml->setAttribute (reverseGuardAttribute, reverseGuard.load() ? 1 : 0);

    copyXmlToBinary (*xml, destData);
}

void BrakkelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Too short, a wrong magic number, a length of 0 or less, or text that is not XML: nothing changes.
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr)
        return;

    // An absent or zero size means an old session, which opened at full size. Anything else the editor
    // could not show (negative, not a number, huge) comes back as the nearest of its three sizes.
    const auto storedSize = xml->getDoubleAttribute (guiSizeAttribute, 0.0);
    guiSize = vrm::Legacy::sanitiseEditorScale (juce::exactlyEqual (storedSize, 0.0) ? 1.0 : storedSize, 1.0f);

    showWaveform.exchange (xml->getBoolAttribute (showWaveformAttribute, true));

    if (xml->hasAttribute (useMidiAttribute.toString()))
        useMidi.exchange (xml->getBoolAttribute (useMidiAttribute));

    if (xml->hasAttribute (reverseGuardAttribute.toString()))
        reverseGuard.exchange (xml->getBoolAttribute (reverseGuardAttribute));

    if (xml->hasTagName (parameters.state.getType()))
        parameters.replaceState (juce::ValueTree::fromXml (*xml));
}

void BrakkelAudioProcessor::loadPresetXml (const juce::String& xmlText)
{
    // Parameters only: a preset never changes the window, the scope, MIDI control or the reverse guard.
    const auto xml = juce::parseXML (xmlText);

    if (xml != nullptr && xml->hasTagName (parameters.state.getType()))
        parameters.replaceState (juce::ValueTree::fromXml (*xml));
}
