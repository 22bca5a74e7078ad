#include "state/ParameterLayout.h"
#include "state/ParameterTable.h"
#include "state/ParameterTexts.h"

namespace
{
/** Every parameter's version hint. */
constexpr int versionHint = 1;

juce::ParameterID pid (const juce::String& id)
{
    return { id, versionHint };
}

std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterRow& row)
{
    const auto defaultValue = row.defaultValue();

    switch (row.kind)
    {
        case ParameterKind::toggle:
        {
            const juce::String on (row.onText), off (row.offText);
            return std::make_unique<juce::AudioParameterBool> (
                pid (row.id), row.name, defaultValue >= 0.5f,
                juce::AudioParameterBoolAttributes().withStringFromValueFunction ([on, off] (bool value, int)
                                                                                  { return value ? on : off; }));
        }

        case ParameterKind::integer:
        {
            juce::AudioParameterIntAttributes attributes;

            if (const auto text = row.integerText)
                attributes = attributes.withStringFromValueFunction ([text] (int value, int) { return text (value); });

            return std::make_unique<juce::AudioParameterInt> (pid (row.id), row.name, (int) row.minimum,
                                                              (int) row.maximum, (int) defaultValue, attributes);
        }

        case ParameterKind::percent:
            return makeProbability (row.id, row.name, defaultValue);

        case ParameterKind::continuous:
            break;
    }

    const auto text = row.realText;
    return std::make_unique<juce::AudioParameterFloat> (
        pid (row.id), row.name, juce::NormalisableRange<float>{ row.minimum, row.maximum, row.step, 1.0f },
        defaultValue,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction ([text] (float value, int)
                                                                           { return text (value); }));
}
} // namespace

std::unique_ptr<juce::AudioParameterFloat> makeProbability (const juce::String& id, const juce::String& name,
                                                            float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (
        pid (id), name, juce::NormalisableRange<float>{ 0.0f, 100.0f, 0.1f, 1.0f }, defaultValue,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (
            [] (float value, int) { return ParameterTexts::percent (value); }));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameters()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& row : parameterTable())
        layout.add (makeParameter (row));

    return layout;
}
