#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vrm
{
/** The rounded dark panel of a dialog: an optional title, message text, icon column on the left and one
    hosted content component. What it shows is chosen by the dialog's flags (see Modal::Flags). */
class ModalBody final : public juce::Component
{
public:
    ModalBody() = default;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** True when the icon column takes the left of the panel. */
    bool isIconColumnShown() const;

    /** Where the hosted content goes, and where the message text is drawn. */
    juce::Rectangle<int> getContentArea() const;

    juce::String title, message;
    int flags = 0;
    juce::Component* content = nullptr;
    juce::Image icon;
    bool showIcon = false;
    int iconColumnWidth = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalBody)
};
} // namespace vrm
