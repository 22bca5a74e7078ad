#include "editor/DiceButton.h"

#include <BinaryData.h>

DiceButton::DiceButton (juce::AudioProcessorValueTreeState& state)
    : valueTreeState (state)
    , parameter (state.getParameter ("random_seed"))
    , icon (juce::Drawable::createFromImageData (BinaryData::dice_svg, BinaryData::dice_svgSize))
{
    jassert (parameter != nullptr);

    // The picture is drawn in black; on the dark panel it shows in white.
    if (icon != nullptr)
        icon->replaceColour (juce::Colours::black, juce::Colours::white);

    setRepaintsOnMouseActivity (true);
}

void DiceButton::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown() || parameter == nullptr)
        return;

    // A generator seeded from the system, so every click is a fresh draw. The parameter spreads the
    // float over its whole whole-number range.
    juce::Random random;
    const auto x = random.nextFloat();

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (x);
    parameter->endChangeGesture();
}

void DiceButton::paint (juce::Graphics& g)
{
    if (icon != nullptr)
        icon->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred,
                          isMouseOver() ? hoverOpacity : restingOpacity);
}
