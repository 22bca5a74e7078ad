#include "editor/FoldingStrip.h"
#include "editor/PanelStyle.h"
#include "vrm/uikit/Switches.h"

FoldingStrip::FoldingStrip (juce::String text, std::atomic<bool>& shownFlag, int height, juce::Image plateImage)
    : menuText (std::move (text))
    , shown (shownFlag)
    , baseHeight (height)
    , plate (std::move (plateImage))
{
    setOpaque (true);
}

FoldingStrip::~FoldingStrip() = default;

void FoldingStrip::setScale (float newScale)
{
    scale = newScale;
    resized();
}

void FoldingStrip::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black); // under a picture that failed to load
    g.drawImage (plate, 0, 0, getWidth(), getHeight(), 0, 0, plate.getWidth(), plate.getHeight());
}

void FoldingStrip::placeByCentre (juce::Component* control, float cx, float cy, float w, float h) const
{
    if (control != nullptr)
        control->setBounds (PanelStyle::byCentre (scale, cx, cy, w, h));
}

void FoldingStrip::placeSwitchByCentre (juce::Slider* slider, float cx, float cy, float w, float h) const
{
    placeByCentre (slider, cx, cy, w, h);

    if (auto* type = dynamic_cast<vrm::UIKit::MultiPositionSwitch*> (slider))
    {
        const auto travel = type->getThumbCentre (type->getMaximum()).x - type->getThumbCentre (type->getMinimum()).x;
        type->setMouseDragSensitivity (juce::jmax (1, juce::roundToInt (travel)));
    }
}
