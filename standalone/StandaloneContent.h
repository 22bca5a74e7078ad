#pragma once

#include "standalone/DeviceNotice.h"
#include "standalone/StandaloneTransport.h"
#include "vrm/uikit/FocusHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The Standalone window's content: the transport bar above whatever editor the processor makes, with the
    device notice between them when there is something to say; follows the editor's size. It is the
    keyboard's home for the whole window: Tab walks the transport and then the editor's controls as one
    round, and the space bar plays and stops wherever no control takes it. */
class StandaloneContent final : public juce::Component
{
public:
    StandaloneContent (juce::AudioProcessor& processor, TransportPlayHead& transport,
                       std::function<DeviceNotice::Status()> readDeviceStatus,
                       const std::function<void()>& showSettings);
    ~StandaloneContent() override;

    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;

    TransportBar bar;
    DeviceNotice notice;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

private:
    int editorTop() const;
    void fitEditor();

    bool fitting = false;
    vrm::UIKit::FocusHome focusHome{ *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneContent)
};
