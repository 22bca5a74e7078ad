#pragma once

#include "ButtonWithLabel.h"
#include "ModalBody.h"

#include <array>
#include <functional>

namespace vrm
{
/** The in-window dialog layer. It covers the whole editor, fades in over a blurred and darkened picture
    of the window and shows a panel (ModalBody) with optional title, message, icon column, hosted
    content, and OK and Cancel buttons. It never blocks: the outcome arrives through onResult.

    Keep it the topmost child of the window it covers.

    While it shows it holds the keyboard focus (Tab goes round its own controls only), and when it goes
    it gives the focus back to the control that had it. Escape closes it as Cancel (or, without a Cancel
    button, as a click outside would); Return confirms it when it has an OK button. */
class Modal final : public juce::Component, public juce::Timer
{
public:
    /** How a dialog ended. */
    enum results
    {
        ok = 1,
        cancel = 2,
        dismissed = 3, // a click outside the panel
        superseded = 4 // another show replaced the dialog
    };

    /** Bits of Options::flags. */
    enum Flags
    {
        showOK = 0x01,
        showCancel = 0x02,
        dismissOnOutsideClick = 0x04,
        showTitle = 0x08,
        showMessage = 0x10,
        okDisabled = 0x20,
        contentFillsPanel = 0x40,
        hideIcon = 0x80
    };

    /** What to show; see Modal::show. */
    struct Options
    {
        /** The picture to blur behind the panel. Null makes the modal take its own snapshot of the window
            the first time it is needed. */
        const juce::Image* background = nullptr;
        juce::String title;
        juce::String message;
        int flags = 0;
        /** Panel size; 0 keeps the current one. */
        int width = 0, height = 0;
        /** Hosted in the panel while the dialog shows; not owned. */
        juce::Component* content = nullptr;
        /** Show at once, without the fade and the growing blur. */
        bool instant = false;
    };

    Modal();
    ~Modal() override;

    /** Presents the dialog, or updates the one already showing. Whatever onResult holds is told first
        that it was superseded, so set onResult after calling show. The panel grows to fit the message,
        but never beyond the modal and never shrinks. */
    void show (const Options& options);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void timerCallback() override;

    std::function<void (results, Modal*)> onResult;

    ModalBody body;
    OKButton okButton;
    CancelButton cancelButton;

    int bodyWidth = 300, bodyHeight = 100;

    juce::Image shadowImage;
    juce::Image snapshot;
    juce::Image blurred;

    float progress = 1.0f;
    unsigned int blurStep = 0;

    /** Radii of the nine blur steps of the fade-in, one per tick. */
    static constexpr std::array<int, 9> blurRadii{ 1, 2, 4, 7, 11, 19, 25, 32, 40 };

private:
    void dismiss (results);
    void takeFocus();
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** The control that had the keyboard focus before the dialog took it. */
    juce::Component::SafePointer<juce::Component> focusBefore;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Modal)
};
} // namespace vrm
