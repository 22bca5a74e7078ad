/*
 * Turns each row of the parameter table into the parameter object a host sees and gathers them
 * into the layout the value tree state is built from. makeParameter chooses the object by the
 * row's kind: a bool for a switch, an int (or a ChoiceParameter for a choice row) for a whole
 * number, makeProbability's float for a percentage, and otherwise a float with the row's range,
 * step and optional centre skew. Typed text is read first by the row's valueOf, then by the number
 * it starts with. The lambdas capture rows by reference; the table is a static array, so those
 * references stay valid.
 */
#include "state/ParameterLayout.h"
#include "state/ParameterTable.h"
#include "state/ParameterTexts.h"

namespace
{
/** Every parameter's version hint. */
constexpr int versionHint = 1;

juce::ParameterID pid (const juce::String& id)
{
    // Every parameter gets the same hint, including the Shaping ones that come after the original
    // set.
    return { id, versionHint };
}

/** A whole number that hosts offer as the list of its values' names (an LV2 enumeration, a VST3 list of
    steps); its values are stored and automated as any whole number's. */
class ChoiceParameter final : public juce::AudioParameterInt
{
public:
    using juce::AudioParameterInt::AudioParameterInt;

    bool isDiscrete() const override { return true; }
};

/** What a text typed into a host means: the value as the parameter prints it or as people type it, and for
    a text that means none, the number it starts with (as hosts have always read it). */
float typedValue (const ParameterRow& row, const juce::String& text)
{
    // Example for the random seed, whose reader is plainNumber: "12 apples" is refused by
    // plainNumber, so the fallback reads 12.
    return row.valueOf (text).value_or (text.getFloatValue());
}

std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterRow& row)
{
    // Either the GlitchSettings default of the row's field or the row's ownDefault, such as 0 for
    // the scope delay.
    const auto defaultValue = row.defaultValue();

    switch (row.kind)
    {
        case ParameterKind::toggle:
        {
            // The two words are copied into Strings and captured by value. Typed text that matches
            // neither word falls back to its integer: "2" means on, while "0" or "maybe" means
            // off.
            const juce::String on (row.onText), off (row.offText);
            return std::make_unique<juce::AudioParameterBool> (
                pid (row.id), row.name, defaultValue >= 0.5f,
                juce::AudioParameterBoolAttributes()
                    .withStringFromValueFunction ([on, off] (bool value, int) { return value ? on : off; })
                    .withValueFromStringFunction (
                        [&row] (const juce::String& text)
                        { return row.valueOf (text).value_or (text.getIntValue() != 0 ? 1.0f : 0.0f) >= 0.5f; }));
        }

        case ParameterKind::integer:
        {
            // The value is rounded after reading. For the seed, "3.6" becomes 4.
            auto attributes = juce::AudioParameterIntAttributes().withValueFromStringFunction (
                [&row] (const juce::String& text) { return juce::roundToInt (typedValue (row, text)); });

            // A row without integerText, such as the seed, keeps the framework's own number text.
            if (const auto text = row.integerText)
                attributes = attributes.withStringFromValueFunction ([text] (int value, int) { return text (value); });

            // Choice rows run from 0 to their maximum, for example 0 to 3 for the filter and 0 to
            // 4 for the pattern.
            if (row.choice)
                return std::make_unique<ChoiceParameter> (pid (row.id), row.name, (int) row.minimum, (int) row.maximum,
                                                          (int) defaultValue, attributes);

            return std::make_unique<juce::AudioParameterInt> (pid (row.id), row.name, (int) row.minimum,
                                                              (int) row.maximum, (int) defaultValue, attributes);
        }

        case ParameterKind::percent:
            // This range, 0 to 100 in tenths, is the same one the table's percent rows declare.
            // The row's own text functions go unused here, but makeProbability uses the same
            // ParameterTexts functions.
            return makeProbability (row.id, row.name, defaultValue);

        case ParameterKind::continuous:
            // Every kind except continuous returns inside the switch. Only a continuous row
            // reaches the code below.
            break;
    }

    const auto text = row.realText;
    juce::NormalisableRange<float> range{ row.minimum, row.maximum, row.step, 1.0f };

    // A centre of 0 means linear. In the table only the cutoff sets a centre (1000 Hz), which puts
    // 1 kHz at the middle of the travel.
    if (row.centre > 0.0f)
        range.setSkewForCentre (row.centre);

    return std::make_unique<juce::AudioParameterFloat> (
        pid (row.id), row.name, range, defaultValue,
        juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([text] (float value, int) { return text (value); })
            .withValueFromStringFunction ([&row] (const juce::String& typed) { return typedValue (row, typed); }));
}
} // namespace

std::unique_ptr<juce::AudioParameterFloat> makeProbability (const juce::String& id, const juce::String& name,
                                                            float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (
        pid (id), name, juce::NormalisableRange<float>{ 0.0f, 100.0f, 0.1f, 1.0f }, defaultValue,
        juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([] (float value, int) { return ParameterTexts::percent (value); })
            .withValueFromStringFunction (
                [] (const juce::String& text)
                { return ParameterTexts::readPercent (text).value_or (text.getFloatValue()); }));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameters()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Parameters are added in table order, so the host's parameter index matches the table index
    // that ParameterHandles::operator[] uses.
    for (const auto& row : parameterTable())
        layout.add (makeParameter (row));

    return layout;
}
