// The session document: every parameter as a "PARAM" child of a "brakkel" root, plus the editor and
// behaviour settings as root attributes, wrapped in JUCE's binary XML format for the host.

#include "engine/BrakkelAudioProcessor.h"
#include "state/HostPresetState.h"
#include "state/ParameterDocument.h"

namespace
{
const juce::Identifier guiSizeAttribute ("gui_size");
const juce::Identifier showWaveformAttribute ("show_waveform");
const juce::Identifier useMidiAttribute ("use_midi");
const juce::Identifier reverseGuardAttribute ("reverse_guard");
const juce::Identifier followHostBarsAttribute ("follow_host_bars");
const juce::Identifier parameterTag ("PARAM");
const juce::Identifier idAttribute ("id");
const juce::Identifier valueAttribute ("value");

/** The value a parameter holds, exactly as it holds it (a chance of 33.3 is the float nearest to it). */
float plainValueOf (const juce::RangedAudioParameter& parameter)
{
    if (const auto* f = dynamic_cast<const juce::AudioParameterFloat*> (&parameter))
        return f->get();

    if (const auto* i = dynamic_cast<const juce::AudioParameterInt*> (&parameter))
        return (float) i->get();

    if (const auto* b = dynamic_cast<const juce::AudioParameterBool*> (&parameter))
        return b->get() ? 1.0f : 0.0f;

    return parameter.convertFrom0to1 (parameter.getValue());
}

/** The value a parameter takes when given `value`: clamped to its range and snapped to its step. */
float legalValueOf (const juce::RangedAudioParameter& parameter, float value)
{
    // Normalising and back again is what setting a parameter does; a second round settles the last bit.
    auto legal = parameter.convertFrom0to1 (parameter.convertTo0to1 (value));

    for (int round = 0; round < 4; ++round)
    {
        const auto again = parameter.convertFrom0to1 (parameter.convertTo0to1 (legal));

        if (juce::exactlyEqual (again, legal))
            break;

        legal = again;
    }

    return legal;
}

/** The 27 parameter values a document asks for. The framework would apply any child element that has an
    "id", whatever its tag, and the last of two with the same id; so does this. A value that is not a plain
    finite number ("abc", "", "nan", "inf") counts as absent: the parameter takes its default, as it does
    when the document leaves it out. */
std::array<float, ParameterIDs::inLayoutOrder.size()>
    valuesFromDocument (juce::AudioProcessorValueTreeState& parameters, const juce::XmlElement& document)
{
    std::array<const juce::XmlElement*, ParameterIDs::inLayoutOrder.size()> chosen{};

    for (const auto* child : document.getChildIterator())
    {
        const auto id = child->getStringAttribute (idAttribute);

        for (size_t index = 0; index < chosen.size(); ++index)
            if (id == ParameterIDs::inLayoutOrder[index])
                chosen[index] = child;
    }

    std::array<float, ParameterIDs::inLayoutOrder.size()> values{};

    for (size_t index = 0; index < values.size(); ++index)
    {
        const auto& parameter = *parameters.getParameter (ParameterIDs::inLayoutOrder[index]);
        auto value = parameter.convertFrom0to1 (parameter.getDefaultValue());

        // Numbers are read without the framework's reader, which has undefined behaviour on absurd
        // exponents such as "0.e200000047683716".
        if (chosen[index] != nullptr)
            if (const auto number = vrm::Legacy::readDecimal (chosen[index]->getStringAttribute (valueAttribute), true))
                value = (float) juce::jlimit ((double) std::numeric_limits<float>::lowest(),
                                              (double) std::numeric_limits<float>::max(), *number);

        values[index] = legalValueOf (parameter, value);
    }

    return values;
}

/** The document of the parameters alone: the root and one "PARAM" per parameter, in layout order. */
std::unique_ptr<juce::XmlElement> documentOf (const juce::AudioProcessorValueTreeState& parameters,
                                              const std::array<float, ParameterIDs::inLayoutOrder.size()>& values)
{
    auto root = std::make_unique<juce::XmlElement> (parameters.state.getType());

    for (size_t index = 0; index < values.size(); ++index)
    {
        auto* child = root->createNewChildElement (parameterTag);
        child->setAttribute (idAttribute, ParameterIDs::inLayoutOrder[index]);
        child->setAttribute (valueAttribute, (double) values[index]);
    }

    return root;
}

/** Replaces every parameter value with the document's: the state is rebuilt from scratch, so nothing
    foreign, no duplicate and no parameter without a value survives into the next save. */
void applyParameterDocument (juce::AudioProcessorValueTreeState& parameters, const juce::XmlElement& document)
{
    const auto values = valuesFromDocument (parameters, document);
    parameters.replaceState (juce::ValueTree::fromXml (*documentOf (parameters, values)));

    // The framework leaves a parameter alone when its new value is merely close to the old one; every
    // parameter holds exactly the document's value, so a save gives back what was restored.
    for (size_t index = 0; index < values.size(); ++index)
    {
        auto& parameter = *parameters.getParameter (ParameterIDs::inLayoutOrder[index]);

        if (! juce::exactlyEqual (plainValueOf (parameter), values[index]))
            parameter.setValueNotifyingHost (parameter.convertTo0to1 (values[index]));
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

    const auto textBytes = juce::jmin (sizeInBytes - 8, length);

    if ((size_t) textBytes > maxParameterDocumentBytes)
        return nullptr;

    return parseParameterDocument (juce::String::fromUTF8 (static_cast<const char*> (data) + 8, textBytes));
}
} // namespace

std::unique_ptr<juce::XmlElement> BrakkelAudioProcessor::createParameterDocument() const
{
    std::array<float, ParameterIDs::inLayoutOrder.size()> values{};

    for (size_t index = 0; index < values.size(); ++index)
        values[index] = plainValueOf (*parameters.getParameter (ParameterIDs::inLayoutOrder[index]));

    return documentOf (parameters, values);
}

void BrakkelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto xml = createParameterDocument();

    xml->setAttribute (guiSizeAttribute, (double) guiSize.load());
    xml->setAttribute (showWaveformAttribute, showWaveform.load() ? 1 : 0);
    xml->setAttribute (useMidiAttribute, useMidi.load() ? 1 : 0);
    xml->setAttribute (reverseGuardAttribute, reverseGuard.load() ? 1 : 0);
    xml->setAttribute (followHostBarsAttribute, followHostBars.load() ? 1 : 0);

    copyXmlToBinary (*xml, destData);
}

void BrakkelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Too short, too long, a wrong magic number, a length of 0 or less, or text that is not XML: nothing
    // changes.
    const auto xml = documentFromBinary (data, sizeInBytes);

    if (xml == nullptr)
        return;

    // A factory program picked in the host's own preset browser: the parameters only, as the Options menu
    // applies it.
    if (isHostPresetState (*xml))
    {
        if (xml->hasTagName (parameters.state.getType()))
            applyParameterDocument (parameters, *xml);

        return;
    }

    // An absent or zero size means an old session, which opened at full size. Anything else the editor
    // could not show (negative, not a number, huge) comes back as the nearest of its three sizes.
    const auto storedSize = vrm::Legacy::readDecimal (xml->getStringAttribute (guiSizeAttribute), false).value_or (0.0);
    guiSize = vrm::Legacy::sanitiseEditorScale (juce::exactlyEqual (storedSize, 0.0) ? 1.0 : storedSize, 1.0f);

    showWaveform.exchange (xml->getBoolAttribute (showWaveformAttribute, true));

    if (xml->hasAttribute (useMidiAttribute.toString()))
        useMidi.exchange (xml->getBoolAttribute (useMidiAttribute));

    if (xml->hasAttribute (reverseGuardAttribute.toString()))
        reverseGuard.exchange (xml->getBoolAttribute (reverseGuardAttribute));

    // Sessions from before this setting count bars from time 0, as they always did.
    followHostBars.exchange (xml->getBoolAttribute (followHostBarsAttribute, false));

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
