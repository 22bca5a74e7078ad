#pragma once

#include "vrm/About.h"
#include "vrm/Modal.h"
#include "vrm/uikit/VRMLaF.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vrm::Legacy
{
/** The editor scaffolding shared by vorralune's plug-ins: it owns the look and feel, the About panel and
    the in-window modal overlay, so any editor built on it can show dialogs over its own content. The
    derived editor adds the modal as its topmost child. */
class AudioProcessorEditorWithModals : public juce::AudioProcessorEditor
{
public:
    explicit AudioProcessorEditorWithModals (juce::AudioProcessor& processor);
    ~AudioProcessorEditorWithModals() override;

    vrm::VRMLaF lookAndFeel;
    vrm::About about;
    vrm::Modal modal;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorEditorWithModals)
};
} // namespace vrm::Legacy
