#include "vrm/legacy/OptionsMenu.h"

#include "vrm/uikit/Style.h"

namespace vrm::Legacy
{
namespace
{
    // Colours of the Options button.
    const juce::Colour optionsBackground{ 0xff1c1c1c };

    // The word "Options" is 15 units high at the full window size.
    constexpr float optionsTextHeight = 15.0f;

    // The About panel fits in a 420 × 270 area, or the window when that is smaller, with a 10-pixel margin
    // on every side.
    constexpr int aboutMaxWidth = 420;
    constexpr int aboutMaxHeight = 270;
    constexpr int aboutMargins = 20;
} // namespace

//==============================================================================
void addMidiMenu (juce::PopupMenu& menu, std::atomic<bool>& useMidi, const SettingsStore& settings,
                  juce::Component& owner)
{
    const juce::Component::SafePointer<juce::Component> ownerStillOpen (&owner);

    juce::PopupMenu midi;
    midi.addItem ("Use MIDI", true, useMidi.load(),
                  [ownerStillOpen, &useMidi]
                  {
                      if (ownerStillOpen != nullptr)
                          useMidi.store (! useMidi.load());
                  });

    // The item offers the opposite of the stored default, and applies it at once.
    const auto enable = settings.readMidiDefault() == false;
    midi.addItem (enable ? "Enable MIDI by default" : "Disable MIDI by default",
                  [ownerStillOpen, &useMidi, settings, enable]
                  {
                      if (ownerStillOpen == nullptr)
                          return;

                      settings.writeMidiDefault (enable);
                      useMidi.store (enable);
                  });

    menu.addSubMenu ("MIDI", midi);
}

void showAboutPanel (juce::Component& editor, vrm::Modal& modal, vrm::About& about)
{
    auto* window = editor.getTopLevelComponent();
    const auto background = window->createComponentSnapshot (window->getLocalBounds());

    vrm::Modal::Options options;
    options.background = &background;
    options.flags = vrm::Modal::dismissOnOutsideClick | vrm::Modal::contentFillsPanel;
    options.width = std::min (editor.getWidth(), aboutMaxWidth) - aboutMargins;
    options.height = std::min (editor.getHeight(), aboutMaxHeight) - aboutMargins;
    options.content = &about;
    modal.show (options);
}

void paintOptionsButton (juce::Graphics& g, juce::Rectangle<int> bounds, float scale)
{
    g.fillAll (optionsBackground);
    g.setColour (juce::Colours::black);
    g.drawRect (bounds, 1);

    g.setColour (juce::Colours::white);
    g.setFont (UIKit::Fonts::regular.withHeight (optionsTextHeight * scale));
    g.drawText ("Options", bounds, juce::Justification::centred, true);
}
} // namespace vrm::Legacy
