// The Standalone application: JUCE's plug-in holder (devices, settings, saved state) in a window of our
// own, with a transport above the editor so the glitch plays in time without a host.

#include "standalone/DeviceNotice.h"
#include "standalone/StandaloneTransport.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
/** Key under which the transport's tempo is kept in the application's settings file. */
const char* const tempoKey = "transportTempo";

/** The transport bar above whatever editor the processor makes, with the device notice between them
    when there is something to say; follows the editor's size. */
class StandaloneContent final : public juce::Component
{
public:
    StandaloneContent (juce::AudioProcessor& processor, TransportPlayHead& transport,
                       std::function<DeviceNotice::Status()> readDeviceStatus,
                       const std::function<void()>& showSettings)
        : bar (transport, showSettings)
        , notice (std::move (readDeviceStatus), showSettings)
    {
        addAndMakeVisible (bar);
        addChildComponent (notice);
        notice.onShowOrHide = [this] { fitEditor(); };

        editor.reset (processor.hasEditor() ? processor.createEditorIfNeeded() : nullptr);

        if (editor == nullptr)
            editor = std::make_unique<juce::GenericAudioProcessorEditor> (processor);

        addAndMakeVisible (*editor);
        fitEditor();
        setWantsKeyboardFocus (true);
    }

    ~StandaloneContent() override
    {
        // The processor outlives the window; tell it its editor is gone before the editor goes.
        if (editor != nullptr)
            editor->processor.editorBeingDeleted (editor.get());
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        if (key == juce::KeyPress::spaceKey)
        {
            bar.togglePlay();
            return true;
        }

        return false;
    }

    void resized() override
    {
        auto area = getLocalBounds();
        bar.setBounds (area.removeFromTop (TransportBar::height));

        if (notice.isVisible())
            notice.setBounds (area.removeFromTop (DeviceNotice::height));

        if (! fitting)
            editor->setBounds (area);
    }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child == editor.get())
            fitEditor();
    }

private:
    int editorTop() const { return TransportBar::height + (notice.isVisible() ? DeviceNotice::height : 0); }

    void fitEditor()
    {
        const juce::ScopedValueSetter<bool> guard (fitting, true);
        const auto width = juce::jmax (editor->getWidth(), 560); // room for the whole transport bar
        setSize (width, editor->getHeight() + editorTop());
        editor->setTopLeftPosition (0, editorTop());
        resized();
    }

    TransportBar bar;
    DeviceNotice notice;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool fitting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneContent)
};

/** The application's one window: owns the plug-in holder, the transport and its clock. */
class StandaloneWindow final : public juce::DocumentWindow
{
public:
    explicit StandaloneWindow (juce::PropertySet* settings)
        : juce::DocumentWindow (
              JucePlugin_Name,
              juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
              juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton)
        , holder (std::make_unique<juce::StandalonePluginHolder> (settings, false))
        , clock (transport)
    {
        if (settings != nullptr)
            transport.setTempo (settings->getDoubleValue (tempoKey, TransportPlayHead::defaultTempo));

        auto& processor = *holder->processor;

        {
            // The device may already be running: swap the play head in between two blocks.
            const juce::ScopedLock lock (processor.getCallbackLock());
            processor.setPlayHead (&transport);
        }

        holder->deviceManager.addAudioCallback (&clock);

        setUsingNativeTitleBar (true);
        setContentOwned (
            new StandaloneContent (
                processor, transport, [this] { return deviceStatus(); }, [this] { holder->showAudioSettingsDialog(); }),
            true);
        setResizable (false, false);
        centreWithSize (getWidth(), getHeight());
    }

    ~StandaloneWindow() override
    {
        holder->deviceManager.removeAudioCallback (&clock);

        if (auto* processor = holder->processor.get())
        {
            const juce::ScopedLock lock (processor->getCallbackLock());
            processor->setPlayHead (nullptr);
        }

        clearContentComponent();
        holder.reset();
    }

    void saveState()
    {
        holder->savePluginState();

        if (auto* settings = holder->settings.get())
            settings->setValue (tempoKey, transport.getTempo());
    }

    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }

private:
    DeviceNotice::Status deviceStatus()
    {
        auto* device = holder->deviceManager.getCurrentAudioDevice();

        // The holder mutes the input at first (an effect next to its own speakers would feed back), and
        // keeps the choice in its settings.
        return { device != nullptr && device->isPlaying(),
                 holder->getProcessorHasPotentialFeedbackLoop() && (bool) holder->getMuteInputValue().getValue() };
    }

    std::unique_ptr<juce::StandalonePluginHolder> holder;
    TransportPlayHead transport;
    TransportClock clock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneWindow)
};

/** brakkel as an application of its own. */
class StandaloneApp final : public juce::JUCEApplication
{
public:
    StandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = JucePlugin_Name;
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
        options.folderName = "~/.config";
#endif
        properties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override
    {
        return JucePlugin_Name;
    }
    const juce::String getApplicationVersion() override
    {
        return JucePlugin_VersionString;
    }
    bool moreThanOneInstanceAllowed() override
    {
        return true;
    }

    void initialise (const juce::String&) override
    {
        window = std::make_unique<StandaloneWindow> (properties.getUserSettings());
        window->setVisible (true);
    }

    void shutdown() override
    {
        window = nullptr;
        properties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->saveState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            // A dialog is still closing: ask again once it has gone.
            juce::Timer::callAfterDelay (100,
                                         []
                                         {
                                             if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                 app->systemRequestedQuit();
                                         });
            return;
        }

        quit();
    }

private:
    juce::ApplicationProperties properties;
    std::unique_ptr<StandaloneWindow> window;
};
} // namespace

START_JUCE_APPLICATION (StandaloneApp)
