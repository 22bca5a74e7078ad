#include "standalone/StandaloneContent.h"

StandaloneContent::StandaloneContent (juce::AudioProcessor& processor, TransportPlayHead& transport,
                                      std::function<DeviceNotice::Status()> readDeviceStatus,
                                      const std::function<void()>& showSettings)
    : bar (transport, showSettings, [readDeviceStatus] { return readDeviceStatus().deviceRunning; })
    , notice (readDeviceStatus, showSettings)
{
    addAndMakeVisible (bar);
    addChildComponent (notice);
    notice.onShowOrHide = [this] { fitEditor(); };

    editor.reset (processor.hasEditor() ? processor.createEditorIfNeeded() : nullptr);

    if (editor == nullptr)
        editor = std::make_unique<juce::GenericAudioProcessorEditor> (processor);

    // The editor is no home of its own here: its controls follow the transport's in one walk.
    vrm::UIKit::FocusHome::joinOuterWalk (*editor);
    addAndMakeVisible (*editor);
    fitEditor();
}

StandaloneContent::~StandaloneContent()
{
    // The processor outlives the window; tell it its editor is gone before the editor goes.
    if (editor != nullptr)
        editor->processor.editorBeingDeleted (editor.get());
}

bool StandaloneContent::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::spaceKey)
    {
        bar.togglePlay();
        return true;
    }

    return false;
}

void StandaloneContent::resized()
{
    auto area = getLocalBounds();
    bar.setBounds (area.removeFromTop (TransportBar::height));

    if (notice.isVisible())
        notice.setBounds (area.removeFromTop (DeviceNotice::height));

    // A window resized by hand gives the editor the room, and it takes the largest size that keeps its
    // proportions there. The window follows the editor's corner grip; a size the window manager sets stays
    // as it was set, with the window's ground beside the editor.
    if (! fitting)
        editor->setBoundsConstrained (area);
}

void StandaloneContent::childBoundsChanged (juce::Component* child)
{
    if (child == editor.get())
        fitEditor();
}

int StandaloneContent::editorTop() const
{
    return TransportBar::height + (notice.isVisible() ? DeviceNotice::height : 0);
}

void StandaloneContent::fitEditor()
{
    const juce::ScopedValueSetter<bool> guard (fitting, true);
    const auto width = juce::jmax (editor->getWidth(), 560); // room for the whole transport bar
    setSize (width, editor->getHeight() + editorTop());
    editor->setTopLeftPosition (0, editorTop());
    resized();
}
