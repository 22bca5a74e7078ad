// Sessions, factory programs and user presets: every parameter as a "PARAM" child of a "brakkel" root.

#include "state/SessionDocument.h"
#include "state/ParameterDocument.h"
#include "state/ParameterTable.h"
#include "vrm/legacy/TextFiles.h"

namespace
{
using ParameterValues = std::array<float, parameterCount>;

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

/** The parameter values a document asks for. The framework would apply any child element that has an
    "id", whatever its tag, and the last of two with the same id; so does this. A value that is not a plain
    finite number ("abc", "", "nan", "inf") counts as absent: the parameter takes its default, as it does
    when the document leaves it out. */
ParameterValues valuesFromDocument (juce::AudioProcessorValueTreeState& parameters, const juce::XmlElement& document)
{
    std::array<const juce::XmlElement*, std::tuple_size_v<ParameterValues>> chosen{};

    for (const auto* child : document.getChildIterator())
    {
        const auto id = child->getStringAttribute (idAttribute);

        for (size_t index = 0; index < chosen.size(); ++index)
            if (id == parameterTable()[index].id)
                chosen[index] = child;
    }

    ParameterValues values{};

    for (size_t index = 0; index < values.size(); ++index)
    {
        const auto& parameter = *parameters.getParameter (parameterTable()[index].id);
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
                                              const ParameterValues& values)
{
    auto root = std::make_unique<juce::XmlElement> (parameters.state.getType());

    for (size_t index = 0; index < values.size(); ++index)
    {
        auto* child = root->createNewChildElement (parameterTag);
        child->setAttribute (idAttribute, parameterTable()[index].id);
        child->setAttribute (valueAttribute, (double) values[index]);
    }

    return root;
}

} // namespace

namespace SessionDocument
{
void applyParameterDocument (juce::AudioProcessorValueTreeState& parameters, const juce::XmlElement& document)
{
    const auto values = valuesFromDocument (parameters, document);
    parameters.replaceState (juce::ValueTree::fromXml (*documentOf (parameters, values)));

    // The framework leaves a parameter alone when its new value is merely close to the old one; every
    // parameter holds exactly the document's value, so a save gives back what was restored.
    for (size_t index = 0; index < values.size(); ++index)
    {
        auto& parameter = *parameters.getParameter (parameterTable()[index].id);

        if (! juce::exactlyEqual (plainValueOf (parameter), values[index]))
            parameter.setValueNotifyingHost (parameter.convertTo0to1 (values[index]));
    }
}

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

std::unique_ptr<juce::XmlElement> createParameterDocument (const juce::AudioProcessorValueTreeState& parameters)
{
    ParameterValues values{};

    for (size_t index = 0; index < values.size(); ++index)
        values[index] = plainValueOf (*parameters.getParameter (parameterTable()[index].id));

    return documentOf (parameters, values);
}
} // namespace SessionDocument
