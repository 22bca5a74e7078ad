#include "vrm/legacy/AudioProcessorEditorWithModals.h"

namespace vrm::Legacy
{
namespace
{
    /** The look and feels of every open editor, oldest first (message thread only). The newest is the
        process-wide default; when an editor closes, the default passes to one that is still open, so
        closing one instance's window never leaves another drawing with a destroyed look and feel. */
    std::vector<juce::LookAndFeel*>& openEditorStyles()
    {
        static std::vector<juce::LookAndFeel*> styles;
        return styles;
    }
} // namespace

AudioProcessorEditorWithModals::AudioProcessorEditorWithModals (juce::AudioProcessor& p)
    : juce::AudioProcessorEditor (p)
{
    openEditorStyles().push_back (&lookAndFeel);
}

AudioProcessorEditorWithModals::~AudioProcessorEditorWithModals()
{
    auto& styles = openEditorStyles();
    styles.erase (std::remove (styles.begin(), styles.end(), &lookAndFeel), styles.end());

    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (styles.empty() ? nullptr : styles.back());

    setLookAndFeel (nullptr);
}
} // namespace vrm::Legacy
