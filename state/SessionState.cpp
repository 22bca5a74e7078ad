// The session document: every parameter as a "PARAM" child of a "brakkel" root, plus the editor and
// behaviour settings as root attributes, wrapped in JUCE's binary XML format for the host.

#include "engine/BrakkelAudioProcessor.h"
#include "state/ParameterDocument.h"

namespace
{
const juce::Identifier guiSizeAttribute ("gui_size");
const juce::Identifier showWaveformAttribute ("show_waveform");
const juce::Identifier useMidiAttribute ("use_midi");
const juce::Identifier reverseGuardAttribute ("reverse_guard");

/** A value that is not a plain finite number ("abc", "", "nan", "inf") would reach the engine as NaN or
    as an arbitrary edge of the range; such a parameter takes its default instead, as if the document
    had left its value out. Numbers outside the range are clamped by the parameter itself. */
void dropValuesThatAreNotNumbers (juce::XmlElement& document)
{
    for (auto* param : document.getChildWithTagNameIterator ("PARAM"))
    {
        if (! param->hasAttribute ("value"))
            continue;

        // A number is written back in plain form: the framework reads the value again from the text, and
        // its reader has undefined behaviour on absurd exponents such as "0.e200000047683716".
        if (const auto value = vrm::Legacy::readDecimal (param->getStringAttribute ("value"), true))
            param->setAttribute ("value", *value);
        else
            param->removeAttribute ("value");
    }
}

/** The framework's binary XML: "VC2!", a 32-bit little-endian length, the UTF-8 text, a zero byte. */
std::unique_ptr<juce::XmlElement> documentFromBinary (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356;

    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return nullptr;

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0)
        return nullptr;

    return parseParameterDocument (
        juce::String::fromUTF8 (static_cast<const char*> (data) + 8, juce::jmin (sizeInBytes - 8, length)));
}

/** Replaces every parameter value with the document's; parameters it leaves out take their defaults. */
void applyParameterDocument (juce::AudioProcessorValueTreeState& parameters, juce::XmlElement& document)
{
    dropValuesThatAreNotNumbers (document);
    parameters.replaceState (juce::ValueTree::fromXml (document));
}
} // namespace

void BrakkelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto xml = parameters.copyState().createXml();

    if (xml == nullptr)
        return;

    xml->setAttribute (guiSizeAttribute, (double) guiSize.load());
    xml->setAttribute (showWaveformAttribute, showWaveform.load() ? 1 : 0);
    xml->setAttribute (useMidiAttribute, useMidi.load() ? 1 : 0);
    xml->setAttribute (reverseGuardAttribute, reverseGuard.load() ? 1 : 0);

    copyXmlToBinary (*xml, destData);
}

void BrakkelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Too short, a wrong magic number, a length of 0 or less, or text that is not XML: nothing changes.
    const auto xml = documentFromBinary (data, sizeInBytes);

    if (xml == nullptr)
        return;

    // An absent or zero size means an old session, which opened at full size. Anything else the editor
    // could not show (negative, not a number, huge) comes back as the nearest of its three sizes.
    const auto storedSize = vrm::Legacy::readDecimal (xml->getStringAttribute (guiSizeAttribute), false).value_or (0.0);
    guiSize = vrm::Legacy::sanitiseEditorScale (juce::exactlyEqual (storedSize, 0.0) ? 1.0 : storedSize, 1.0f);

    showWaveform.exchange (xml->getBoolAttribute (showWaveformAttribute, true));

    if (xml->hasAttribute (useMidiAttribute.toString()))
        useMidi.exchange (xml->getBoolAttribute (useMidiAttribute));

    if (xml->hasAttribute (reverseGuardAttribute.toString()))
        reverseGuard.exchange (xml->getBoolAttribute (reverseGuardAttribute));

    if (xml->hasTagName (parameters.state.getType()))
        applyParameterDocument (parameters, *xml);
}

void BrakkelAudioProcessor::loadPresetXml (const juce::String& xmlText)
{
    // Parameters only: a preset never changes the window, the scope, MIDI control or the reverse guard.
    const auto xml = parseParameterDocument (xmlText);

    if (xml != nullptr && xml->hasTagName (parameters.state.getType()))
        applyParameterDocument (parameters, *xml);
}
