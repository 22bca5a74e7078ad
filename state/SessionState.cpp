// The session document: every parameter as a "PARAM" child of a "brakkel" root, plus the editor and
// behaviour settings as root attributes, wrapped in JUCE's binary XML format for the host.

#include "engine/BrakkelAudioProcessor.h"

#include <cstdint>
#include <cstring>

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

        const auto text = param->getStringAttribute ("value").trim();
        const auto isNumber = text.isNotEmpty() && text.containsOnly ("0123456789+-.eE") &&
                              text.containsAnyOf ("0123456789") && std::isfinite (text.getDoubleValue());

        if (! isNumber)
            param->removeAttribute ("value");
    }
}

/** Strict UTF-8: every multi-byte sequence complete, made of continuation bytes, shortest form, no
    surrogates, nothing above U+10FFFF. (The framework's own check lets broken continuation bytes through.) */
bool isStrictUtf8 (const char* bytes, size_t size)
{
    for (size_t i = 0; i < size;)
    {
        const auto lead = (std::uint8_t) bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        const auto extra = (lead & 0xe0) == 0xc0 ? 1 : (lead & 0xf0) == 0xe0 ? 2 : (lead & 0xf8) == 0xf0 ? 3 : 0;

        if (extra == 0 || i + (size_t) extra >= size)
            return false;

        std::uint32_t code = lead & (0x3fu >> extra);

        for (int k = 1; k <= extra; ++k)
        {
            const auto next = (std::uint8_t) bytes[i + (size_t) k];

            if ((next & 0xc0) != 0x80)
                return false;

            code = (code << 6) | (next & 0x3fu);
        }

        constexpr std::uint32_t shortest[] = { 0, 0x80, 0x800, 0x10000 };

        if (code < shortest[extra] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;

        i += (size_t) extra + 1;
    }

    return true;
}

/** True when the text holds only what our documents use: an XML declaration at its start, elements and
    comments, and "&" only for XML's five own entities or a character reference. The framework's XML
    reader can read past the end of its input when an entity expands into markup, and stalls on some
    processing instructions; our documents never need any of that. */
bool usesOnlyPlainEntities (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return false;

    // Markup of the kinds a parameter document has: an XML declaration at the start, then elements and
    // comments. Declarations and processing instructions further in are where the framework's reader has
    // been seen to stall.
    auto body = text.trimStart();

    if (body.startsWith ("<?xml"))
        body = body.fromFirstOccurrenceOf ("?>", false, false);

    if (body.contains ("<?") || body.replace ("<!--", {}).contains ("<!"))
        return false;

    for (auto at = text.indexOfChar ('&'); at >= 0; at = text.indexOfChar (at + 1, '&'))
    {
        const auto end = text.indexOfChar (at, ';');

        if (end < 0 || end - at > 10)
            return false;

        const auto name = text.substring (at + 1, end);

        if (name == "lt" || name == "gt" || name == "amp" || name == "quot" || name == "apos")
            continue;

        const auto hex = name.startsWith ("#x");
        const auto digits = name.substring (hex ? 2 : 1);

        if (! name.startsWithChar ('#') || digits.isEmpty() ||
            ! digits.containsOnly (hex ? "0123456789abcdefABCDEF" : "0123456789"))
            return false;

        const auto code = hex ? digits.getHexValue64() : digits.getLargeIntValue();

        if (code <= 0 || code > 0x10ffff)
            return false;
    }

    return true;
}

/** Parses a document, refusing text that stops inside its first tag: the XML reader would otherwise
    accept a cut-off "<brakkel ..." as a whole document, and applying it would reset every parameter. */
std::unique_ptr<juce::XmlElement> parseDocument (const juce::String& text)
{
    // Text that is not valid UTF-8 is refused before anything walks it: the XML reader steps over a
    // broken multi-byte sequence as if it were whole and can run past the end of the text.
    const auto* bytes = text.toRawUTF8();

    if (! isStrictUtf8 (bytes, std::strlen (bytes)))
        return nullptr;

    if (! text.trimEnd().endsWithChar ('>') || ! usesOnlyPlainEntities (text))
        return nullptr;

    return juce::parseXML (text);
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

    return parseDocument (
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

    xml->setAttribute (guiSizeAttribute, (double) guiSize);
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
    const auto storedSize = xml->getDoubleAttribute (guiSizeAttribute, 0.0);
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
    const auto xml = parseDocument (xmlText);

    if (xml != nullptr && xml->hasTagName (parameters.state.getType()))
        applyParameterDocument (parameters, *xml);
}
