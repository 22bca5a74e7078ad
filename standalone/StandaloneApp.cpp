// The Standalone application: JUCE's plug-in holder (devices, settings, saved state) in a window of our
// own, with a transport above the editor so the glitch plays in time without a host.

#include "standalone/StandaloneContent.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
/** Key under which the transport's tempo is kept in the application's settings file. */
const char* const tempoKey = "transportTempo";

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

        // When the system gives the window the focus, the framework hands it on to the content (the
        // keyboard's home) instead of keeping it in the window's frame, where Tab reaches nothing.
        setWantsKeyboardFocus (false);
        setUsingNativeTitleBar (true);
        setContentOwned (
            new StandaloneContent (
                processor, transport, [this] { return deviceStatus(); }, [this] { holder->showAudioSettingsDialog(); }),
            true);
        // The window manager's edges resize the editor when it can be resized, and the window follows it.
        const auto* content = dynamic_cast<StandaloneContent*> (getContentComponent());
        setResizable (content != nullptr && content->editor->isResizable(), false);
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
