#include "editor/BrakkelEditor.h"
#include "engine/BrakkelAudioProcessor.h"

// The full panel is on its way; until then the window lists every parameter with the host's own widgets.
BrakkelEditor::BrakkelEditor (BrakkelAudioProcessor& p, juce::AudioProcessorValueTreeState&)
    : juce::AudioProcessorEditor (p)
    , processor (p)
    , controls (p)
{
    addAndMakeVisible (controls);
    const auto scale = processor.guiSize;
    setSize ((int) (1200 * scale), (int) ((processor.showWaveform ? 519 : 369) * scale));
}

BrakkelEditor::~BrakkelEditor() = default;

void BrakkelEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void BrakkelEditor::resized()
{
    controls.setBounds (getLocalBounds());
}
