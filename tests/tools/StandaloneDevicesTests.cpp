// The Standalone on the machine's audio systems: the device types it offers, and the notice that says
// why nothing can be heard.

#include "WidgetTestSupport.h"
#include "standalone/DeviceNotice.h"
#include "standalone/StandaloneTransport.h"

#include <gtest/gtest.h>
#include <juce_audio_devices/juce_audio_devices.h>

TEST (StandaloneDevices, OffersJackBesideAlsa)
{
    // The Standalone's device manager is built from the same shared code as this test.
    juce::AudioDeviceManager manager;
    juce::StringArray names;

    for (auto* type : manager.getAvailableDeviceTypes())
        names.add (type->getTypeName());

    EXPECT_TRUE (names.contains ("ALSA")) << names.joinIntoString (", ").toStdString();
    EXPECT_TRUE (names.contains ("JACK")) << names.joinIntoString (", ").toStdString();
}

namespace
{
struct NoticeCase
{
    const char* what;
    DeviceNotice::Status status;
    const char* saying; // a part of the message; nullptr when the strip is hidden
};

const NoticeCase noticeCases[] = {
    { "no device", { false, false }, "No audio device is running" },
    { "no device, input muted", { false, true }, "No audio device is running" },
    { "device running, input muted", { true, true }, "input is muted" },
    { "device running, input open", { true, false }, nullptr },
};
} // namespace

TEST (StandaloneDevices, TheNoticeSaysWhyNothingIsHeard)
{
    for (const auto& c : noticeCases)
    {
        SCOPED_TRACE (c.what);
        DeviceNotice notice ([&] { return c.status; }, [] {});

        if (c.saying == nullptr)
        {
            EXPECT_FALSE (notice.isVisible());
            EXPECT_TRUE (notice.getMessage().isEmpty());
        }
        else
        {
            EXPECT_TRUE (notice.isVisible());
            EXPECT_TRUE (notice.getMessage().contains (c.saying)) << notice.getMessage().toStdString();
        }
    }
}

TEST (StandaloneDevices, TheNoticeFollowsTheDeviceAndOpensTheSettings)
{
    DeviceNotice::Status status; // no device yet
    int settingsShown = 0, showsAndHides = 0;

    DeviceNotice notice ([&] { return status; }, [&] { ++settingsShown; });
    notice.onShowOrHide = [&] { ++showsAndHides; };
    notice.setSize (700, DeviceNotice::height);
    ASSERT_TRUE (notice.isVisible());

    // A picture for people to look at, beside the test binary in the build folder.
    const auto picture =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("standalone-notice.png");
    picture.deleteFile();
    juce::FileOutputStream stream (picture);
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (paintToImage (notice), stream));

    // The settings button, pressed and released with the left button.
    auto* button = notice.getComponentAt (notice.getWidth() - 20, notice.getHeight() / 2);
    ASSERT_NE (dynamic_cast<juce::Button*> (button), nullptr);
    EXPECT_FALSE (button->getWantsKeyboardFocus()) << "the space bar stays with the transport";
    const auto centre = button->getLocalBounds().getCentre().toFloat();
    button->mouseDown (mouseEvent (*button, centre, MouseButton::left, centre));
    button->mouseUp (mouseEvent (*button, centre, MouseButton::left, centre));
    EXPECT_EQ (settingsShown, 1);

    notice.refresh();
    EXPECT_EQ (showsAndHides, 0) << "nothing changed, nothing moves";

    status.deviceRunning = true;
    notice.refresh();
    EXPECT_FALSE (notice.isVisible());
    EXPECT_EQ (showsAndHides, 1);

    status.inputMuted = true;
    notice.refresh();
    EXPECT_TRUE (notice.isVisible());
    EXPECT_EQ (showsAndHides, 2);
}

TEST (StandaloneDevices, WithoutARunningDeviceTheTransportDoesNotPretendToPlay)
{
    TransportPlayHead transport;
    auto running = false;
    TransportBar bar (
        transport, [] {}, [&] { return running; });

    // Nothing would move the time on: Play stays Play and the strip says why.
    bar.togglePlay();
    EXPECT_FALSE (transport.isPlaying());
    EXPECT_FALSE (bar.showsPlaying());
    EXPECT_EQ (bar.getPositionText(), "no audio device");

    running = true;
    bar.togglePlay();
    EXPECT_TRUE (transport.isPlaying());
    EXPECT_EQ (bar.getPositionText(), "bar 1  beat 1");

    // The device stops while playing (unplugged, or its server went): so does the transport.
    running = false;
    bar.refresh();
    EXPECT_FALSE (transport.isPlaying());
    EXPECT_EQ (bar.getPositionText(), "no audio device");
}
