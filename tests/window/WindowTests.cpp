// brakkel from the keyboard, as a person who uses no mouse meets it: the built Standalone, and the built
// LV2 embedded in jalv.gtk3, each in a real window on a desktop of the test's own (Xvfb with openbox),
// worked with key presses typed through the X server. What the keys did is read back from outside: the
// values from the Standalone's saved state and from the messages the plug-in sends its host, where the
// focus is from the pictures (the focus ring is the panel's orange, drawn where it was not before).
//
// BRAKKEL_STANDALONE names the built Standalone, BRAKKEL_LV2_PATH the folder holding the built LV2 bundle
// and BRAKKEL_LV2_URI the plug-in's URI.

#include "JackServer.h"
#include "Program.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using jack_test::Program;
using window_test::Box;
using window_test::Picture;
using window_test::XSession;

namespace
{
using namespace std::chrono_literals;

/** How long a window may take to open, and a picture to show what a key did, on a busy machine. */
constexpr auto windowTimeout = 30s, pictureTimeout = 5s;

/** A window has opened when its picture has held still this long. A window the framework maps before it
    gives it its size (128 × 128) is narrower than any of brakkel's, the smallest being 600 wide. */
constexpr int stillPictures = 10, narrowestWindow = 500;

/** The Standalone's stops in Tab's order, counted from 1: its transport's play, tempo and audio settings,
    then the panel as it reads (with the seed field left out while Deterministic is off), then the repeat
    shaping strip under it (pitch, decay, gate, filter type, frequency, resonance and sweep), then the
    glitch preview's Pattern switch, the last. */
constexpr int bufferStop = 7, randomStop = 8, optionsStop = 15, standaloneStops = 38;
constexpr int patternStop = standaloneStops, sweepStop = patternStop - 1, filterTypeStop = sweepStop - 3;

/** The filter sweep's step from the keyboard: a hundredth of its -2 to +2 octaves. */
constexpr float sweepStep = 0.04f;

/** The same panel in a plug-in window, without the transport. */
constexpr int pluginBufferStop = bufferStop - 3, pluginRandomStop = randomStop - 3, pluginOptionsStop = optionsStop - 3;

/** The Random knob's step from the keyboard: a hundredth of its 0 to 100 range. */
constexpr float randomStep = 1.0f;

std::string environment (const char* name)
{
    const auto* value = std::getenv (name);
    return value != nullptr ? value : "";
}

/** A folder for this run's logs, homes and pictures, removed at the end when every test passed. */
const fs::path& workFolder()
{
    static const auto folder = []
    {
        auto path = fs::temp_directory_path() / ("brakkel-window-tests-" + std::to_string (getpid()));
        fs::create_directories (path);
        return path;
    }();
    return folder;
}

/** The desktop, shared by every test of the run. */
XSession& desktop()
{
    static XSession session (workFolder());
    return session;
}

bool isRingOrange (std::uint32_t rgb)
{
    const auto red = (rgb >> 16) & 0xff, green = (rgb >> 8) & 0xff, blue = rgb & 0xff;
    return red > 200 && green > 100 && green < 170 && blue < 90;
}

/** How far apart two colours are: the sum of their channels' differences. */
int distance (std::uint32_t a, std::uint32_t b)
{
    int sum = 0;

    for (const auto shift : { 16, 8, 0 })
        sum += std::abs ((int) ((a >> shift) & 0xff) - (int) ((b >> shift) & 0xff));

    return sum;
}

/** Where the focus ring is: round the pixels that are the ring's orange now and were far from it in the
    picture taken while no control had the focus (the panel prints its titles and lights its knobs' marks
    in the same orange, and a repaint of the scaled panel moves its edges by a shade). Empty when no ring
    shows. */
Box ringOn (const Picture& now, const Picture& withoutRing)
{
    if (now.width != withoutRing.width || now.height != withoutRing.height)
        return {};

    int left = now.width, top = now.height, right = -1, bottom = -1;

    for (int y = 0; y < now.height; ++y)
        for (int x = 0; x < now.width; ++x)
            if (isRingOrange (now.at (x, y)) && distance (now.at (x, y), withoutRing.at (x, y)) > 100)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }

    return right < 0 ? Box{} : Box{ left, top, right - left + 1, bottom - top + 1 };
}

/** How many pixels differ between two pictures of the same window. */
int differences (const Picture& a, const Picture& b)
{
    if (a.width != b.width || a.height != b.height)
        return std::max (a.width * a.height, b.width * b.height);

    int count = 0;

    for (size_t i = 0; i < a.pixels.size(); ++i)
        count += a.pixels[i] != b.pixels[i] ? 1 : 0;

    return count;
}

/** The panel's dark grey: its brushed plates and the scope's ground, not the black or the near-black a
    host or the window fills round the panel with, nor a host's light window. */
bool isPanelGrey (std::uint32_t rgb)
{
    const auto red = (int) ((rgb >> 16) & 0xff), green = (int) ((rgb >> 8) & 0xff), blue = (int) (rgb & 0xff);
    const auto high = std::max ({ red, green, blue }), low = std::min ({ red, green, blue });
    return high >= 29 && high <= 100 && high - low < 16;
}

/** Where the panel is on a picture of its window: round the rows whose grey reaches past the narrowest
    panel's middle (a host's menu bar does not). */
Box panelOn (const Picture& picture)
{
    int left = picture.width, top = -1, right = -1, bottom = -1;

    for (int y = 0; y < picture.height; ++y)
    {
        int first = -1, last = -1;

        for (int x = 0; x < picture.width; ++x)
            if (isPanelGrey (picture.at (x, y)))
            {
                first = first < 0 ? x : first;
                last = x;
            }

        if (last < narrowestWindow / 2)
            continue;

        left = std::min (left, first);
        right = std::max (right, last);
        top = top < 0 ? y : top;
        bottom = y;
    }

    return right < 0 ? Box{} : Box{ left, top, right - left + 1, bottom - top + 1 };
}

/** Waits until the window's picture has held still for a moment; that picture. */
Picture settledPicture (window_test::WindowId window)
{
    Picture previous;
    int still = 0;

    for (const auto deadline = std::chrono::steady_clock::now() + windowTimeout;
         still < 5 && std::chrono::steady_clock::now() < deadline;)
    {
        std::this_thread::sleep_for (100ms);
        auto now = desktop().picture (window);
        still = differences (now, previous) == 0 ? still + 1 : 0;
        previous = std::move (now);
    }

    return previous;
}

std::string describe (const Box& box)
{
    return box.isEmpty() ? std::string ("no ring") : "a ring of " + window_test::toString (box);
}

/** The values of the parameters in a session blob of the framework's binary XML ("VC2!", the length, the
    text): every <PARAM id="…" value="…"/>. */
std::map<std::string, float> parametersIn (const std::string& blob)
{
    std::map<std::string, float> values;
    static const std::regex param (R"re(<PARAM id="([a-zA-Z0-9_]+)" value="([^"]*)")re");

    for (auto it = std::sregex_iterator (blob.begin(), blob.end(), param); it != std::sregex_iterator(); ++it)
        values[(*it)[1].str()] = std::stof ((*it)[2].str());

    return values;
}

/** A memory block as the framework writes it into a settings file: its size, a dot, then six bits a
    character, lowest bits first, from its own alphabet. */
std::optional<std::string> decodeSettingsBlock (const std::string& text)
{
    static const std::string alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    const auto dot = text.find ('.');

    if (dot == std::string::npos || dot == 0)
        return std::nullopt;

    std::string data (std::stoul (text.substr (0, dot)), '\0');
    size_t bit = 0;

    for (const auto c : text.substr (dot + 1))
    {
        const auto digit = alphabet.find (c);

        if (digit == std::string::npos)
            return std::nullopt;

        for (size_t b = 0; b < 6; ++b, ++bit)
            if ((digit >> b) & 1u && bit / 8 < data.size())
                data[bit / 8] = (char) (data[bit / 8] | (1 << (bit % 8)));
    }

    return data;
}

//==============================================================================
/** One keyboard user's view of a window: pictures of it, where the ring is, and keys typed into it. */
class WindowUnderTest
{
public:
    /** Finds the window of that process with that title (a regular expression), waits until it has its
        size and its picture holds still (it opens in steps) and has the keyboard's focus, and keeps that
        picture as the one without a ring. False if that did not happen in time. */
    bool open (int processId, const std::string& title)
    {
        desktop().movePointerAway();
        Picture previous;
        int still = 0;

        const auto deadline = std::chrono::steady_clock::now() + windowTimeout;

        while (still < stillPictures && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for (100ms);
            auto now = desktop().picture (window);

            if (now.width < narrowestWindow)
            {
                window = desktop().waitForWindow (processId, title, 1s);
                still = 0;
                continue;
            }

            still = differences (now, previous) == 0 ? still + 1 : 0;
            previous = std::move (now);
        }

        withoutRing = std::move (previous);

        while (! desktop().hasFocus (window) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (20ms);

        return still >= stillPictures && desktop().hasFocus (window);
    }

    Box ring() { return ringOn (desktop().picture (window), withoutRing); }

    /** Takes the window as it is now for the picture without a ring, but for the ring itself (and a little
        round it), which keeps what it was: for a key that changed more of the window than the control. */
    void retakeWithoutRing (const Box& ringNow)
    {
        auto now = desktop().picture (window);

        if (now.width != withoutRing.width || now.height != withoutRing.height)
            return;

        for (int y = std::max (0, ringNow.y - 4); y < std::min (now.height, ringNow.y + ringNow.height + 4); ++y)
            for (int x = std::max (0, ringNow.x - 4); x < std::min (now.width, ringNow.x + ringNow.width + 4); ++x)
                now.pixels[(size_t) (y * now.width + x)] = withoutRing.at (x, y);

        withoutRing = std::move (now);
    }

    /** After a failure, the window as it is and as it was without a ring, for people to look at. */
    void keepPicturesIfFailed()
    {
        if (! ::testing::Test::HasFailure() || window == 0)
            return;

        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        desktop().picture (window).save (workFolder() / (name + ".ppm"));
        withoutRing.save (workFolder() / (name + "-without-ring.ppm"));
    }

    /** Types the keys, then waits until the ring has left `from`; where it is then (still `from` if it
        never moved). */
    Box typeAndFollowTheRing (const std::string& keys, const Box& from)
    {
        desktop().key (keys);
        return waitForRing ([&] (const Box& ring) { return ring != from; }, from);
    }

    /** Waits until the ring is where `wanted` says; where it is then. */
    template <typename Condition>
    Box waitForRing (Condition&& wanted, Box last = {})
    {
        for (const auto deadline = std::chrono::steady_clock::now() + pictureTimeout;
             std::chrono::steady_clock::now() < deadline;)
        {
            last = ring();

            if (wanted (last))
                break;

            std::this_thread::sleep_for (20ms);
        }

        // The ring grows in while it is drawn: let the picture finish.
        std::this_thread::sleep_for (50ms);
        return ring();
    }

    /** Tabs through `count` stops from wherever the focus is; the ring at each, up to the first Tab that
        did not move it. */
    std::vector<Box> tabThrough (int count)
    {
        std::vector<Box> rings;
        auto at = ring();

        for (int i = 0; i < count; ++i)
        {
            const auto next = typeAndFollowTheRing ("Tab", at);

            if (next == at)
            {
                ADD_FAILURE() << "Tab number " << i + 1 << " left " << describe (at) << " where it was";
                break;
            }

            rings.push_back (at = next);
        }

        return rings;
    }

    window_test::WindowId window = 0;
    Picture withoutRing;
};

//==============================================================================
/** The built Standalone in a home folder of the test's own, where it keeps its settings and its session. */
class Standalone : public ::testing::Test, protected WindowUnderTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (desktop().problem().empty()) << desktop().problem();
        ASSERT_TRUE (fs::exists (environment ("BRAKKEL_STANDALONE"))) << "BRAKKEL_STANDALONE names no program";
        ASSERT_FALSE (defaults().empty());
        open (::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    void TearDown() override { keepPicturesIfFailed(); }

    /** Opens a fresh Standalone; `sizeDefault` is the size a musician saved as the default, if any. */
    void open (const std::string& name, const std::string& sizeDefault = {})
    {
        home = workFolder() / ("home-" + name);
        fs::remove_all (home);
        fs::create_directories (home);
        setenv ("HOME", home.c_str(), 1);

        if (! sizeDefault.empty())
        {
            const auto folder = home / ".config/Application Support/vorralune/brakkel";
            fs::create_directories (folder);
            std::ofstream (folder / ".uidefault") << sizeDefault;
        }

        app = std::make_unique<Program> (std::vector<std::string>{ environment ("BRAKKEL_STANDALONE") },
                                         workFolder() / (name + ".log"));
        ASSERT_TRUE (WindowUnderTest::open (app->id(), "^brakkel$")) << "the Standalone's window did not open:\n"
                                                                     << app->output();
        ASSERT_TRUE (ring().isEmpty()) << "a ring shows before any key was pressed";
    }

    /** Closes the window as a keyboard user does (Alt+F4 asks the window manager to close it); what the
        Standalone then keeps in its settings file. */
    std::string quitAndReadTheSettings()
    {
        desktop().key ("alt+F4");
        EXPECT_EQ (app->waitForExit (std::chrono::duration_cast<std::chrono::milliseconds> (windowTimeout)), 0)
            << app->output();

        std::ifstream file (home / ".config/brakkel.settings");
        return { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
    }

    /** Closes the window as a keyboard user does (Alt+F4 asks the window manager to close it); the
        Standalone keeps its session in its settings file as it quits. The session it kept. */
    std::string quitAndReadTheSessionBlob()
    {
        const auto settings = quitAndReadTheSettings();
        std::smatch state;

        if (! std::regex_search (settings, state, std::regex (R"re(name="filterState" val="([^"]*)")re")))
        {
            ADD_FAILURE() << "no session in the settings file:\n" << settings;
            return {};
        }

        return decodeSettingsBlock (state[1].str()).value_or ("");
    }

    /** The parameters of the session the Standalone kept as it quit. */
    std::map<std::string, float> quitAndReadTheSession() { return parametersIn (quitAndReadTheSessionBlob()); }

    /** Every parameter as a fresh Standalone keeps it when closed at once. */
    static const std::map<std::string, float>& defaults()
    {
        static const auto values = []
        {
            Standalone fresh;
            fresh.open ("defaults");
            return fresh.quitAndReadTheSession();
        }();
        return values;
    }

    void TestBody() override {}

    fs::path home;
    std::unique_ptr<Program> app;
};

/** The parameters whose values differ between two sessions. */
std::map<std::string, float> changes (const std::map<std::string, float>& before,
                                      const std::map<std::string, float>& after)
{
    std::map<std::string, float> changed;

    for (const auto& [id, value] : after)
        if (auto it = before.find (id); it == before.end() || it->second != value)
            changed[id] = value;

    return changed;
}
} // namespace

//==============================================================================
TEST_F (Standalone, TabWalksEveryControlWithTheRingRoundEachAndGoesRound)
{
    // The focus is in the window as soon as it opens: the first Tab lands on the first control.
    std::vector<Box> stops;
    auto at = ring();

    for (int press = 1; press <= standaloneStops + 5; ++press)
    {
        const auto next = typeAndFollowTheRing ("Tab", at);
        ASSERT_NE (next, at) << "Tab number " << press << " left " << describe (at) << " where it was";
        ASSERT_FALSE (next.isEmpty()) << "the stop after Tab number " << press << " shows no ring";

        if (! stops.empty() && next == stops.front())
            break;

        stops.push_back (at = next);
    }

    EXPECT_EQ ((int) stops.size(), standaloneStops) << "stops before Tab came round to the first again: "
                                                    << [&]
    {
        std::string list;

        for (const auto& stop : stops)
            list += "\n" + describe (stop);

        return list;
    }();
    std::set<std::string> seen, twice;

    for (const auto& stop : stops)
        if (! seen.insert (window_test::toString (stop)).second)
            twice.insert (window_test::toString (stop));

    EXPECT_TRUE (twice.empty()) << "Tab reached a stop twice in one round, " << *twice.begin();

    // Shift+Tab walks back, round the end too.
    EXPECT_EQ (typeAndFollowTheRing ("shift+Tab", stops.front()), stops.back());
    EXPECT_EQ (typeAndFollowTheRing ("shift+Tab", stops.back()), stops[stops.size() - 2]);
}

TEST_F (Standalone, KeysTurnTheKnobAndFlipTheSwitchThatTabReached)
{
    const auto& before = defaults();
    const auto rings = tabThrough (randomStop);
    ASSERT_EQ ((int) rings.size(), randomStop);

    // From the Random knob back to the Buffer switch, which the space bar flips.
    ASSERT_EQ (typeAndFollowTheRing ("shift+Tab", rings.back()), rings[bufferStop - 1]) << "Shift+Tab walks back";
    const auto unflipped = desktop().picture (window);
    desktop().key ("space");
    waitForRing ([&] (const Box&) { return differences (desktop().picture (window), unflipped) > 0; });

    // On to the knob again, three steps up; the picture shows the knob turned.
    ASSERT_EQ (typeAndFollowTheRing ("Tab", rings[bufferStop - 1]), rings.back());
    const auto unturned = desktop().picture (window);
    desktop().key ("Up Up Up");
    waitForRing ([&] (const Box&) { return differences (desktop().picture (window), unturned) > 0; });

    const auto changed = changes (before, quitAndReadTheSession());
    EXPECT_EQ (changed.size(), 2u) << "only the switch and the knob the keys reached change";
    ASSERT_TRUE (changed.contains ("random_chance") && changed.contains ("preserve_buffer"));
    EXPECT_FLOAT_EQ (changed.at ("random_chance"), before.at ("random_chance") + 3 * randomStep);
    EXPECT_NE (changed.at ("preserve_buffer"), before.at ("preserve_buffer"));
}

TEST_F (Standalone, ShiftTabReachesTheStripsUnderThePanelWhoseKeysTurnAndSwitch)
{
    const auto& before = defaults();

    // Shift+Tab from the window's rest starts at the other end of the walk: the glitch preview's Pattern
    // switch, ringed. One step back is the shaping strip's last knob, the filter sweep, and three more its
    // filter type switch.
    auto rings = std::vector<Box>{ typeAndFollowTheRing ("shift+Tab", ring()) };
    ASSERT_FALSE (rings.back().isEmpty()) << "Shift+Tab showed no ring";

    for (int stop = patternStop - 1; stop >= filterTypeStop; --stop)
    {
        rings.push_back (typeAndFollowTheRing ("shift+Tab", rings.back()));
        ASSERT_NE (rings.back(), rings[rings.size() - 2]) << "Shift+Tab left the ring where it was";
    }

    const auto pattern = rings.front(), sweep = rings[1];

    // The type switch from Off to Low-pass with the right arrow.
    const auto unswitched = desktop().picture (window);
    desktop().key ("Right");
    waitForRing ([&] (const Box&) { return differences (desktop().picture (window), unswitched) > 0; });

    // The filter's knobs light up as the filter comes on, their marks in the ring's orange.
    retakeWithoutRing (rings.back());

    // Tab back round past the sweep to the Pattern switch, which the right arrow moves from Free to one
    // bar; the lane beside it shows the pattern.
    auto at = rings.back();

    for (int stop = filterTypeStop; stop < patternStop; ++stop)
        at = typeAndFollowTheRing ("Tab", at);

    ASSERT_EQ (at, pattern) << "Tab did not come back to the Pattern switch";
    const auto free = desktop().picture (window);
    desktop().key ("Right");
    waitForRing ([&] (const Box&) { return differences (desktop().picture (window), free) > 0; });

    // A step back to the sweep, which goes up two steps. Last: its lit marks are the ring's orange, which
    // the pictures would take for a part of the ring at every later stop.
    ASSERT_EQ (typeAndFollowTheRing ("shift+Tab", pattern), sweep) << "Shift+Tab did not go back to the sweep";
    const auto unturned = desktop().picture (window);
    desktop().key ("Up Up");
    waitForRing ([&] (const Box&) { return differences (desktop().picture (window), unturned) > 0; });

    const auto changed = changes (before, quitAndReadTheSession());
    EXPECT_EQ (changed.size(), 3u) << "only the two switches and the knob the keys reached change";
    ASSERT_TRUE (changed.contains ("filter_mode") && changed.contains ("filter_sweep") &&
                 changed.contains ("pattern_bars"));
    EXPECT_FLOAT_EQ (changed.at ("filter_mode"), 1.0f);
    EXPECT_NEAR (changed.at ("filter_sweep"), before.at ("filter_sweep") + 2 * sweepStep, 1.0e-4f);
    EXPECT_FLOAT_EQ (changed.at ("pattern_bars"), 1.0f) << "one bar";
}

TEST_F (Standalone, ThePatternSwitchIsDraggedByItsThumbFromFreeToTheLongestPattern)
{
    const auto& before = defaults();

    // Shift+Tab rings the Pattern switch, which shows where it is; its thumb sits at the left end, on Free.
    const auto pattern = typeAndFollowTheRing ("shift+Tab", ring());
    ASSERT_FALSE (pattern.isEmpty()) << "Shift+Tab showed no ring";

    // Taken by the middle of its thumb (as far in from the end as the track is high, halved) and pulled
    // past the right end.
    const auto unmoved = desktop().picture (window);
    const auto thumbX = pattern.x + pattern.height / 2, y = pattern.centreY();
    desktop().drag (window, thumbX, y, pattern.x + pattern.width + pattern.height, y);
    desktop().movePointerAway();
    waitForRing ([&] (const Box&) { return differences (desktop().picture (window), unmoved) > 0; });

    const auto changed = changes (before, quitAndReadTheSession());
    ASSERT_TRUE (changed.contains ("pattern_bars")) << "the drag moved nothing";
    EXPECT_FLOAT_EQ (changed.at ("pattern_bars"), 4.0f) << "the last position, eight bars";
    EXPECT_EQ (changed.size(), 1u);
}

TEST_F (Standalone, AClickGivesTheControlTheFocusAndTheRingWaitsForAKey)
{
    const auto& before = defaults();
    const auto rings = tabThrough (randomStop + 1);
    ASSERT_EQ ((int) rings.size(), randomStop + 1);
    const auto random = rings[randomStop - 1];

    // A click on the Random knob while the focus is on the next one: the focus moves to what was
    // touched, with no ring while the mouse is in use...
    desktop().click (window, random.centreX(), random.centreY());
    desktop().movePointerAway();
    EXPECT_TRUE (waitForRing ([] (const Box& ring) { return ring.isEmpty(); }).isEmpty()) << "a click shows no ring";

    // ...and the first key works on it and brings the ring back round it (the knob's newly lit mark, in
    // the same orange, may widen what the picture shows).
    desktop().key ("Up");
    const auto ring = waitForRing ([] (const Box& ring) { return ! ring.isEmpty(); });
    EXPECT_TRUE (ring.contains (random.centreX(), random.centreY()) && random.contains (ring.centreX(), ring.centreY()))
        << "the ring is not round the knob: " << describe (ring) << " for the knob's " << describe (random);

    const auto changed = changes (before, quitAndReadTheSession());
    ASSERT_TRUE (changed.contains ("random_chance")) << "the key after the click turned nothing";
    EXPECT_FLOAT_EQ (changed.at ("random_chance"), before.at ("random_chance") + randomStep);
    EXPECT_EQ (changed.size(), 1u);
}

TEST_F (Standalone, ATempoTypedIntoItsFieldIsTakenByTabWhichGoesOnToTheNextControl)
{
    const auto rings = tabThrough (3);
    ASSERT_EQ (rings.size(), 3u);
    const auto tempo = rings[1], settings = rings[2];

    // A click into the tempo's field (the left of the tempo control), a new tempo typed over the old.
    desktop().click (window, tempo.x + tempo.width / 5, tempo.centreY());
    desktop().movePointerAway();
    std::this_thread::sleep_for (200ms);
    desktop().key ("ctrl+a 1 4 0");

    // Tab leaves the field for the settings button, ringed: the tempo control holds no stops of its own.
    EXPECT_EQ (typeAndFollowTheRing ("Tab", {}), settings);

    std::smatch kept;
    const auto saved = quitAndReadTheSettings();
    ASSERT_TRUE (std::regex_search (saved, kept, std::regex (R"re(name="transportTempo" val="([^"]*)")re"))) << saved;
    EXPECT_EQ (std::stod (kept[1].str()), 140.0);
}

TEST_F (Standalone, TheAboutPanelOpenedAndClosedFromTheKeyboardGivesTheFocusBack)
{
    const auto rings = tabThrough (optionsStop);
    ASSERT_EQ ((int) rings.size(), optionsStop);
    const auto options = rings.back();
    const auto beforeMenu = desktop().picture (window);

    // Return opens the options menu, Up goes round to its last item, About, and Return opens that.
    desktop().key ("Return");
    waitForRing ([&] (const Box&) { return differences (desktop().picture (window), beforeMenu) > 0; });
    desktop().key ("Up");
    std::this_thread::sleep_for (100ms);
    desktop().key ("Return");

    // The panel covers the window with a blurred picture of it.
    const auto area = beforeMenu.width * beforeMenu.height;
    waitForRing ([&] (const Box&) { return differences (desktop().picture (window), beforeMenu) > area / 3; });
    ASSERT_GT (differences (desktop().picture (window), beforeMenu), area / 3) << "the About panel did not open";

    // Escape closes it, and the focus is back on the options button, where Tab goes on from.
    desktop().key ("Escape");
    EXPECT_EQ (waitForRing ([&] (const Box& ring) { return ring == options; }), options);
    const auto next = typeAndFollowTheRing ("Tab", options);
    EXPECT_FALSE (next.isEmpty());
    EXPECT_NE (next, options);
}

/** The Standalone of a musician who saved the large size as the default, on a laptop's screen. */
class StandaloneAtLarge : public Standalone
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (desktop().problem().empty()) << desktop().problem();
        ASSERT_TRUE (fs::exists (environment ("BRAKKEL_STANDALONE"))) << "BRAKKEL_STANDALONE names no program";
        open (::testing::UnitTest::GetInstance()->current_test_info()->name(), "1");
    }
};

TEST_F (StandaloneAtLarge, OpensWhollyOnTheScreenAndItsCornerResizesItInProportion)
{
    // Large with both strips is 751 pixels high, the Standalone's transport and notice come on top: more
    // than the screen holds. The window opens smaller, with its frame wholly on the screen.
    const auto frame = desktop().frameOnScreen (window);
    const auto screen = desktop().screen();
    EXPECT_GE (frame.x, 0) << window_test::toString (frame);
    EXPECT_GE (frame.y, 0) << window_test::toString (frame);
    EXPECT_LE (frame.x + frame.width, screen.width) << window_test::toString (frame);
    EXPECT_LE (frame.y + frame.height, screen.height) << window_test::toString (frame);

    const auto before = settledPicture (window);
    const auto panel = panelOn (before);
    ASSERT_FALSE (panel.isEmpty());
    EXPECT_LT (panel.width, 1200) << "smaller than the large size, which does not fit";

    // The corner grip, dragged up and to the left by a hand: the window shrinks, in proportion. The panel
    // is 1200 × 751 units; the transport and the device notice over it keep their height.
    const auto over = [] (const Box& b) { return b.height - b.width * 751.0 / 1200.0; };
    desktop().drag (window, before.width - 5, before.height - 5, before.width - 155, before.height - 105);
    desktop().movePointerAway();
    const auto after = settledPicture (window);
    const auto smaller = panelOn (after);
    ASSERT_FALSE (smaller.isEmpty());
    EXPECT_LT (smaller.width, panel.width - 100);
    EXPECT_NEAR (over (smaller), over (panel), 3.0)
        << "the proportions are kept: " << window_test::toString (panel) << " then " << window_test::toString (smaller);

    // The session keeps the size the corner gave, which is none of the Options menu's three.
    const auto session = quitAndReadTheSessionBlob();
    std::smatch size;
    ASSERT_TRUE (std::regex_search (session, size, std::regex (R"re(gui_size="([^"]*)")re"))) << session;
    const auto scale = std::stod (size[1].str());
    EXPECT_NEAR (scale * 1200.0, (double) smaller.width, 2.0);

    for (const auto quick : { 0.5, 0.666, 1.0 })
        EXPECT_GT (std::abs (scale - quick), 0.01) << scale;
}

//==============================================================================
/** jalv.gtk3, the GTK build of Debian's LV2 host, with the editor embedded in its window. The host tells
    what the plug-in sends it (-d): each parameter the editor changes arrives as a patch:Set message. */
class Jalv : public ::testing::Test, protected WindowUnderTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (desktop().problem().empty()) << desktop().problem();
        jack = std::make_unique<jack_test::JackServer> (workFolder() / "jackd.log");
        ASSERT_TRUE (jack->isAnswering()) << "the JACK server did not start:\n" << jack->output();

        setenv ("LV2_PATH", environment ("BRAKKEL_LV2_PATH").c_str(), 1);

        // Line by line, so the messages are in the log as they come. A jalv that has not opened its window
        // in time (seen once in a long run: its first look for the JACK server failed) is started again, once.
        auto opened = false;

        for (int attempt = 0; attempt < 2 && ! opened; ++attempt)
        {
            if (host != nullptr)
                host->stop();

            host = std::make_unique<Program> (std::vector<std::string>{ "stdbuf", "-oL", "jalv.gtk3", "--jack-name",
                                                                        "brakkel-keys", "-x", "-d",
                                                                        environment ("BRAKKEL_LV2_URI") },
                                              workFolder() / ("jalv.gtk3-" + std::to_string (attempt) + ".log"));
            opened = open (host->id(), "^brakkel$");
        }

        ASSERT_TRUE (opened) << "jalv.gtk3's window did not open:\n" << host->output();
    }

    void TearDown() override { keepPicturesIfFailed(); }

    /** The last value the plug-in told the host for that parameter, waited for until it is `wanted`. */
    std::optional<float> waitForValue (const std::string& id, float wanted)
    {
        const std::regex message ("patch:property <" + environment ("BRAKKEL_LV2_URI") + ":" + id +
                                  R"re(> ;\s*patch:value "([-0-9.e]+)")re");
        std::optional<float> last;

        for (const auto deadline = std::chrono::steady_clock::now() + pictureTimeout;
             std::chrono::steady_clock::now() < deadline && last != wanted; std::this_thread::sleep_for (20ms))
        {
            const auto output = host->output();

            for (auto it = std::sregex_iterator (output.begin(), output.end(), message); it != std::sregex_iterator();
                 ++it)
                last = std::stof ((*it)[1].str());
        }

        return last;
    }

    std::unique_ptr<jack_test::JackServer> jack;
    std::unique_ptr<Program> host;
};

TEST_F (Jalv, KeysReachTheEmbeddedEditorWithoutTheMouse)
{
    // The host's window has the focus and passes its keys on to the editor: Tab walks the panel from its
    // first control, with the ring round each.
    const auto rings = tabThrough (pluginRandomStop);
    ASSERT_EQ ((int) rings.size(), pluginRandomStop) << host->output();

    for (size_t stop = 0; stop < rings.size(); ++stop)
        EXPECT_FALSE (rings[stop].isEmpty()) << "stop " << stop + 1 << " shows no ring";

    std::set<std::string> distinct;

    for (const auto& ring : rings)
        distinct.insert (window_test::toString (ring));

    EXPECT_EQ (distinct.size(), rings.size()) << "every Tab moved the focus on";

    // Shift+Tab back to the Buffer switch, which the space bar flips; Tab on to the Random knob, which Up
    // turns a step from its default of 50.
    ASSERT_EQ (typeAndFollowTheRing ("shift+Tab", rings.back()), rings[pluginBufferStop - 1]);
    desktop().key ("space");
    EXPECT_EQ (waitForValue ("preserve_buffer", 1.0f), 1.0f) << host->output();

    ASSERT_EQ (typeAndFollowTheRing ("Tab", rings[pluginBufferStop - 1]), rings.back());
    desktop().key ("Up");
    EXPECT_EQ (waitForValue ("random_chance", 51.0f), 51.0f) << host->output();
}

TEST_F (Jalv, OptionsThatFoldPartsAwayNeverStretchWhatIsLeft)
{
    // jalv keeps its window's size when the editor asks to shrink: the panel must keep its proportions
    // and leave the rest of the window empty, never stretch its strips into it. Each part is folded away
    // and shown again from the Options menu, opened from the keyboard.
    const auto rings = tabThrough (pluginOptionsStop);
    ASSERT_EQ ((int) rings.size(), pluginOptionsStop) << host->output();

    // The front plate is 369 units high, the repeat shaping strip 128, the glitch preview 104 and the
    // scope 150, all 1200 wide; the menu lists the scope, then the two strips.
    struct Part
    {
        const char* name;
        int downs, height;
        bool shown = true;
    };

    Part parts[] = { { "waveform", 1, 150 }, { "repeat shaping", 2, 128 }, { "glitch preview", 3, 104 } };

    for (const auto index : { 0, 1, 2, 0, 1, 2 })
    {
        auto& part = parts[index];
        const auto before = settledPicture (window);
        desktop().key ("Return");
        waitForRing ([&] (const Box&) { return differences (desktop().picture (window), before) > 0; });

        for (int down = 0; down < part.downs; ++down)
        {
            desktop().key ("Down");
            std::this_thread::sleep_for (100ms);
        }

        desktop().key ("Return");
        part.shown = ! part.shown;
        desktop().movePointerAway();

        auto baseHeight = 369;

        for (const auto& p : parts)
            baseHeight += p.shown ? p.height : 0;

        const auto picture = settledPicture (window);
        const auto panel = panelOn (picture);
        ASSERT_FALSE (panel.isEmpty());
        EXPECT_NEAR ((double) panel.height, (double) panel.width * baseHeight / 1200.0, 4.0)
            << part.name << (part.shown ? " shown: " : " folded: ") << window_test::toString (panel)
            << " in a window of " << picture.width << "x" << picture.height;

        if (::testing::Test::HasFailure())
        {
            picture.save (workFolder() / ("jalv-" + std::string (part.name) + ".ppm"));
            break;
        }
    }
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const auto result = RUN_ALL_TESTS();

    // The logs and pictures stay for a look when something failed.
    if (result == 0)
        fs::remove_all (workFolder());
    else
        std::cout << "logs of the programs: " << workFolder() << "\n";

    return result;
}
