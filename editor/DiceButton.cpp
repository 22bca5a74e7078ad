#include "editor/DiceButton.h"
#include "state/ParameterTable.h"

#include "vrm/HeldValues.h"

#include <BinaryData.h>

DiceButton::DiceButton (juce::AudioProcessorValueTreeState& state)
    : valueTreeState (state)
    , parameter (state.getParameter (ParameterIDs::randomSeed))
    , icon (juce::Drawable::createFromImageData (BinaryData::dice_svg, BinaryData::dice_svgSize))
{
    jassert (parameter != nullptr);

    // The picture is drawn in black; on the dark panel it shows in white.
    if (icon != nullptr)
        icon->replaceColour (juce::Colours::black, juce::Colours::white);

    setRepaintsOnMouseActivity (true);

    access = std::make_unique<vrm::UIKit::PressAccess> (
        "Roll " + (parameter != nullptr ? parameter->getName (100) : juce::String()), [this] { roll(); });
    access->applyTo (*this);
}

void DiceButton::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
        roll();
}

bool DiceButton::keyPressed (const juce::KeyPress& key)
{
    return access->keyPressed (key);
}

std::unique_ptr<juce::AccessibilityHandler> DiceButton::createAccessibilityHandler()
{
    return access->createAccessibilityHandler (*this);
}

void DiceButton::roll()
{
    if (parameter == nullptr)
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (drawSeed (*parameter)));
    parameter->endChangeGesture();
}

float DiceButton::drawSeed (const juce::RangedAudioParameter& seedParameter)
{
    // Up to 16,777,216 a float holds every whole number, so a seed drawn there can be scrubbed from one
    // by one. The few numbers in that span the parameter does not hold exactly are drawn again. A
    // generator seeded from the system makes every click a fresh draw.
    constexpr double largestSeed = 16777216.0;
    const auto& range = seedParameter.getNormalisableRange();
    const auto low = (int) range.start, high = (int) juce::jmin ((double) range.end, largestSeed);
    juce::Random random;
    auto seed = (float) low;

    for (int attempt = 0; attempt < 64; ++attempt)
    {
        seed = (float) (low + random.nextInt (high - low + 1));

        if (vrm::holdsExactly (seedParameter, seed))
            return seed;
    }

    return vrm::nearestHeldValue (seedParameter, seed);
}

void DiceButton::paint (juce::Graphics& g)
{
    if (icon != nullptr)
        icon->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred,
                          isMouseOver() ? hoverOpacity : restingOpacity);
}
