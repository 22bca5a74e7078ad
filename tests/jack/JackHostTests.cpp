// brakkel where Linux musicians meet it: the installed LV2 bundle in jalv, a real LV2 host from Debian,
// and the installed Standalone on JACK. Both run on a JACK server of the test's own with the dummy
// driver, which needs no sound card; the test's own two JACK clients play a known signal in and record
// what comes out, sample for sample.
//
// HOME is the home folder brakkel was installed into (scripts/install); the windows need a display.

#include "JackRig.h"
#include "JackServer.h"
#include "Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using jack_test::JackRig;
using jack_test::Program;

namespace
{
constexpr const char* pluginUri = "urn:vorralune:brakkel";
constexpr jack_nframes_t recordedFrames = 48000; // one second at the server's rate

fs::path home()
{
    return std::getenv ("HOME");
}

/** A folder for this run's logs and saved states, removed at the end. */
const fs::path& workFolder()
{
    static const auto folder = []
    {
        auto path = fs::temp_directory_path() / ("brakkel-jack-tests-" + std::to_string (getpid()));
        fs::create_directories (path);
        return path;
    }();
    return folder;
}

//==============================================================================
/** The tests' JACK server, for the whole run. */
class JackServerForTheRun final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        server = std::make_unique<jack_test::JackServer> (workFolder() / "jackd.log");
        ASSERT_TRUE (server->isAnswering()) << "the JACK server did not start:\n" << server->output();
    }

    void TearDown() override
    {
        server.reset();

        // The programs' logs stay for a look when something failed.
        if (::testing::UnitTest::GetInstance()->Passed())
            fs::remove_all (workFolder());
        else
            std::cout << "logs of the JACK server and the programs: " << workFolder() << "\n";
    }

private:
    std::unique_ptr<jack_test::JackServer> server;
};

/** The test's clients, made fresh for each test. */
class RealHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (rig.isActive()) << "the test's JACK clients could not start";
        ASSERT_TRUE (fs::exists (home() / ".lv2/brakkel.lv2/manifest.ttl"))
            << "brakkel is not installed in " << home() << " (scripts/install)";
    }

    /** Plays the test signal through a program's stereo ports and checks that what comes back is the
        input times `gain`, to a float's precision, for a whole second. The rig is connected around the
        program's ports, unless `connectedByItself` (the Standalone connects to the devices it is set to). */
    void expectPlaysTheInputTimes (float gain, const std::string& client, const std::string& inputPrefix,
                                   const std::string& outputPrefix, const Program& program,
                                   bool connectedByItself = false)
    {
        const auto port = [&] (const std::string& prefix, int n) { return client + ":" + prefix + std::to_string (n); };
        ASSERT_TRUE (rig.waitForPort (port (outputPrefix, 2), 20000)) << program.output();

        if (! connectedByItself)
            ASSERT_TRUE (rig.connectAround (port (inputPrefix, 1), port (inputPrefix, 2), port (outputPrefix, 1),
                                            port (outputPrefix, 2)));

        // A program opens its audio in steps (and a host its window): wait until a first stretch of the
        // input comes back, then check a whole second. A recording in which the server ran late proves
        // nothing either way, and is made again.
        auto arrived = false;

        for (int attempt = 0; attempt < 100 && ! arrived; ++attempt)
        {
            ASSERT_TRUE (rig.record (2400, 10000)) << "the JACK server stopped running";
            arrived = rig.xrunsWhileRecording() == 0 && rig.countDifferences (gain) == 0;
        }

        ASSERT_TRUE (arrived) << client << " never played the input times " << gain << ":\n" << program.output();

        for (int attempt = 0; attempt < 10; ++attempt)
        {
            ASSERT_TRUE (rig.record (recordedFrames, 20000)) << "the JACK server stopped running";

            if (rig.xrunsWhileRecording() == 0)
            {
                EXPECT_EQ (rig.countDifferences (gain), 0)
                    << client << ": samples of what came back that are not the input times " << gain;
                return;
            }
        }

        ADD_FAILURE() << "the machine is too busy: the JACK server ran late in every recording";
    }

    /** jalv, the console host, loading the plug-in by its URI from the bundles installed in HOME. What it
        prints reaches the log line by line (stdbuf), as it would a terminal. */
    std::unique_ptr<Program> startJalv (const std::string& client, std::vector<std::string> options = {})
    {
        std::vector<std::string> arguments{ "stdbuf", "-oL", "jalv", "-x", "-n", client };
        arguments.insert (arguments.end(), options.begin(), options.end());
        arguments.push_back (pluginUri);
        return std::make_unique<Program> (arguments, workFolder() / (client + ".log"));
    }

    JackRig rig;
};

/** jalv, and the Standalone: the same rig around different programs. */
class Jalv : public RealHost
{
};

class StandaloneOnJack : public RealHost
{
};

/** Runs xdotool, the X11 automation tool, and returns what it printed. */
std::string xdotool (std::vector<std::string> arguments)
{
    arguments.insert (arguments.begin(), "xdotool");
    return Program::run (arguments, workFolder() / "xdotool.log").value_or ("");
}

/** jalv.gtk3's File > Save, then the folder's name typed into the host's own dialog (which opens in its
    working folder); fails unless the state is then there. */
void saveFromTheFileMenu (const std::string& windowId, const fs::path& folder, const Program& host)
{
    xdotool ({ "mousemove", "--window", windowId, "15", "12", "click", "1" }); // the File menu
    std::this_thread::sleep_for (std::chrono::milliseconds (500));
    xdotool ({ "key", "Down", "Return" }); // its first item, Save

    const auto dialog = xdotool ({ "search", "--sync", "--onlyvisible", "--name", "^Save State$" });
    ASSERT_FALSE (dialog.empty()) << host.output();
    xdotool ({ "windowfocus", "--sync", dialog.substr (0, dialog.find ('\n')) });
    xdotool ({ "type", "--delay", "20", folder.filename().string() });

    // The dialog can miss a Return that comes right after the typing: press it until the state is there.
    for (int attempt = 0; attempt < 20 && ! fs::exists (folder / "state.ttl"); ++attempt)
    {
        if (attempt % 4 == 0)
            xdotool ({ "key", "Return" });

        std::this_thread::sleep_for (std::chrono::milliseconds (250));
    }

    ASSERT_TRUE (fs::exists (folder / "state.ttl")) << host.output();
}
} // namespace

//==============================================================================
TEST_F (Jalv, PlaysTheInputThroughWhileTheTransportIsStopped)
{
    // Default settings: engaged, "Pass" when the glitch is not running; a fresh JACK transport is
    // stopped, so the glitch is not running and the input passes unchanged.
    const auto jalv = startJalv ("brakkel-lv2");
    expectPlaysTheInputTimes (1.0f, "brakkel-lv2", "audio_in_", "audio_out_", *jalv);
}

TEST_F (Jalv, KeepsTheStateItSavedAndLoadsItAgain)
{
    ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "the host's window needs a display (xvfb-run)";
    const auto saved = workFolder() / "saved-state";
    fs::remove_all (saved);

    {
        // Settings that tell in the sound while the transport is stopped: "Block" and a mix of 51 leave
        // half the input. jalv names each parameter after the end of its URI.
        Program host ({ "jalv.gtk3", "--jack-name", "brakkel-lv2-gtk", "-x", "-c", "vorralune_brakkel_pass_thru=0",
                        "-c", "vorralune_brakkel_mix_amount=51", pluginUri },
                      workFolder() / "jalv.gtk3.log", workFolder());
        expectPlaysTheInputTimes (0.5f, "brakkel-lv2-gtk", "audio_in_", "audio_out_", host);

        const auto window = xdotool ({ "search", "--sync", "--all", "--onlyvisible", "--pid",
                                       std::to_string (host.id()), "--name", "^brakkel$" });
        ASSERT_FALSE (window.empty()) << host.output();
        ASSERT_NO_FATAL_FAILURE (saveFromTheFileMenu (window.substr (0, window.find ('\n')), saved, host));
    }

    std::ifstream stateFile (saved / "state.ttl");
    const std::string state{ std::istreambuf_iterator<char> (stateFile), std::istreambuf_iterator<char>() };
    EXPECT_NE (state.find (std::string ("lv2:appliesTo <") + pluginUri + ">"), std::string::npos) << state;

    // A new host, nothing set but the saved state: half the input again.
    const auto jalv = startJalv ("brakkel-lv2-reloaded", { "-l", saved.string() });
    expectPlaysTheInputTimes (0.5f, "brakkel-lv2-reloaded", "audio_in_", "audio_out_", *jalv);
}

/** A factory program as applying it from the Options menu leaves it: its category and name, and each
    parameter's value as the plug-in writes it in a saved state. */
struct FactoryProgram
{
    std::string category, name;
    std::map<std::string, std::string> values;
};

/** Text as it stands in XML, with the five entities put back. */
std::string unescaped (std::string text)
{
    for (const auto& [entity, character] :
         { std::pair{ "&lt;", "<" }, std::pair{ "&gt;", ">" }, std::pair{ "&quot;", "\"" }, std::pair{ "&apos;", "'" },
           std::pair{ "&amp;", "&" } })
        for (auto at = text.find (entity); at != std::string::npos; at = text.find (entity, at + 1))
            text.replace (at, std::string (entity).size(), character);

    return text;
}

/** Every "PARAM" element's id and value in a parameter document. */
std::map<std::string, std::string> parameterValues (const std::string& document)
{
    static const std::regex parameter ("<PARAM id=\"([^\"]+)\" value=\"([^\"]+)\"/>");
    std::map<std::string, std::string> values;

    for (std::sregex_iterator i (document.begin(), document.end(), parameter), end; i != end; ++i)
        values[(*i)[1]] = (*i)[2];

    return values;
}

/** The factory programs from the host tests' reference program, which applies each as the Options menu does. */
std::vector<FactoryProgram> factoryPrograms()
{
    const auto file = workFolder() / "programs.xml";
    Program::run ({ BRAKKEL_REFERENCE, "--programs", file.string() }, workFolder() / "reference.log");

    std::ifstream stream (file);
    const std::string xml{ std::istreambuf_iterator<char> (stream), std::istreambuf_iterator<char>() };
    static const std::regex program ("<program category=\"([^\"]*)\" name=\"([^\"]*)\">([\\s\\S]*?)</program>");
    std::vector<FactoryProgram> programs;

    for (std::sregex_iterator i (xml.begin(), xml.end(), program), end; i != end; ++i)
        programs.push_back ({ unescaped ((*i)[1]), unescaped ((*i)[2]), parameterValues ((*i)[3]) });

    return programs;
}

std::vector<std::string> factoryProgramNames()
{
    std::vector<std::string> names;

    for (const auto& program : factoryPrograms())
        names.push_back (program.name);

    return names;
}

/** The document a saved state of the plug-in holds: the text JUCE stores under its state key, in its own
    base-64 ("<size>.<digits>", six bits a digit from the lowest up), which is the binary XML "VC2!", a
    32-bit length and the document. Empty if there is none. */
std::string documentOfSavedState (const std::string& turtle)
{
    const std::string key = "<urn:vorralune:brakkel:StateString> \"";
    const auto start = turtle.find (key);

    if (start == std::string::npos)
        return {};

    const auto text = turtle.substr (start + key.size(), turtle.find ('"', start + key.size()) - start - key.size());
    const auto dot = text.find ('.');

    if (dot == std::string::npos)
        return {};

    const std::string digits = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    std::string bytes (std::stoul (text.substr (0, dot)), '\0');

    for (size_t i = dot + 1, bit = 0; i < text.size(); ++i, bit += 6)
    {
        const auto value = digits.find (text[i]);

        for (size_t b = 0; b < 6 && value != std::string::npos; ++b)
            if ((value >> b) & 1u && (bit + b) / 8 < bytes.size())
                bytes[(bit + b) / 8] = (char) (bytes[(bit + b) / 8] | (1 << ((bit + b) % 8)));
    }

    if (bytes.size() < 9 || bytes.compare (0, 4, "VC2!") != 0)
        return {};

    return bytes.substr (8, bytes.find ('\0', 8) - 8);
}

TEST (Lv2Metadata, LvInfoShowsTheMakersAddressAndEveryFactoryProgramByName)
{
    const auto info = Program::run ({ "lv2info", pluginUri }, workFolder() / "lv2info.log");
    ASSERT_TRUE (info.has_value());

    EXPECT_NE (info->find ("\tAuthor Email:      mailto:brakkel@vorralune.example\n"), std::string::npos) << *info;
    EXPECT_NE (info->find ("\tAuthor Homepage:   https://vorralune.example\n"), std::string::npos) << *info;

    // The presets, one name a line, up to the first port.
    const auto start = info->find ("\tPresets: \n");
    ASSERT_NE (start, std::string::npos) << *info;
    std::istringstream presets (info->substr (start, info->find ("\tPort 0:") - start));
    std::vector<std::string> listed;
    std::string line;
    std::getline (presets, line);

    while (std::getline (presets, line) && ! line.empty())
        listed.push_back (line.substr (line.find_first_not_of ("\t ")));

    auto programs = factoryProgramNames();
    ASSERT_FALSE (programs.empty());
    std::sort (programs.begin(), programs.end());
    std::sort (listed.begin(), listed.end());
    EXPECT_EQ (listed, programs) << *info;
}

TEST_F (Jalv, ListsTheFactoryProgramsAsPresetsAndLoadsOne)
{
    // Settings that tell in the sound while the transport is stopped (half the input), and that every
    // factory program sets back: "Pass", and all of the effect in the mix.
    // (The console passes settings on to the plug-in only while it has a user interface to speak for: -s.)
    const auto jalv = startJalv ("brakkel-lv2-presets", { "-s", "-c", "vorralune_brakkel_pass_thru=0", "-c",
                                                          "vorralune_brakkel_mix_amount=51" });
    expectPlaysTheInputTimes (0.5f, "brakkel-lv2-presets", "audio_in_", "audio_out_", *jalv);

    // The console lists each preset as "URI (name)".
    const auto before = jalv->output().size();
    ASSERT_TRUE (jalv->send ("presets\n"));
    const auto programs = factoryProgramNames();
    ASSERT_FALSE (programs.empty());
    std::string listing;

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        listing = jalv->output().substr (before);

        if (std::count (listing.begin(), listing.end(), '\n') >= (long) programs.size())
            break;

        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }

    std::string chosen;

    for (const auto& name : programs)
    {
        const auto at = listing.find (" (" + name + ")\n");
        EXPECT_NE (at, std::string::npos) << name << " is not among jalv's presets:\n" << listing;

        if (at != std::string::npos && name == "Triplet Trouble")
        {
            // The URI is the line up to the name. The console's prompt ("> ") for the command before may
            // come out only after the listing was asked for, in front of its first line.
            const auto lineStart = listing.rfind ('\n', at) + 1;
            const auto uriStart = listing.find ("urn:", lineStart);
            chosen = uriStart < at ? listing.substr (uriStart, at - uriStart) : std::string();
        }
    }

    EXPECT_EQ (listing.find (" ()\n"), std::string::npos) << "a preset without a name:\n" << listing;
    ASSERT_EQ (chosen.rfind ("urn:vorralune:brakkel:preset:", 0), 0u) << listing;

    // Loading it sets the program's values: the whole input passes again.
    ASSERT_TRUE (jalv->send ("preset " + chosen + "\n"));
    expectPlaysTheInputTimes (1.0f, "brakkel-lv2-presets", "audio_in_", "audio_out_", *jalv);
}

TEST_F (Jalv, APresetFromItsPresetsMenuSetsWhatTheOptionsMenuSets)
{
    ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "the host's window needs a display (xvfb-run)";
    const auto saved = workFolder() / "saved-preset-state";
    fs::remove_all (saved);

    // jalv.gtk3's Presets menu: Save, Delete, then a submenu per bank, sorted by name. The first bank's
    // first preset (in the order the host lists them) is chosen, so it is one of that bank's programs.
    const auto programs = factoryPrograms();
    ASSERT_FALSE (programs.empty());
    auto firstBank = programs.front().category;

    for (const auto& program : programs)
        firstBank = std::min (firstBank, program.category);

    {
        // Settings that no program has, so the saved state tells whether a preset was loaded.
        Program host ({ "jalv.gtk3", "--jack-name", "brakkel-lv2-menu", "-x", "-c", "vorralune_brakkel_pass_thru=0",
                        "-c", "vorralune_brakkel_mix_amount=51", pluginUri },
                      workFolder() / "jalv.gtk3-presets.log", workFolder());
        expectPlaysTheInputTimes (0.5f, "brakkel-lv2-menu", "audio_in_", "audio_out_", host);

        const auto window = xdotool ({ "search", "--sync", "--all", "--onlyvisible", "--pid",
                                       std::to_string (host.id()), "--name", "^brakkel$" });
        ASSERT_FALSE (window.empty()) << host.output();
        const auto windowId = window.substr (0, window.find ('\n'));

        xdotool ({ "mousemove", "--window", windowId, "60", "12", "click", "1" }); // the Presets menu
        std::this_thread::sleep_for (std::chrono::milliseconds (500));
        xdotool ({ "key", "Down", "Down", "Down", "Right" }); // past Save and Delete, into the first bank
        std::this_thread::sleep_for (std::chrono::milliseconds (500));
        xdotool ({ "key", "Return" });
        std::this_thread::sleep_for (std::chrono::milliseconds (500));

        // Its sound: every program passes the whole input while the transport is stopped.
        expectPlaysTheInputTimes (1.0f, "brakkel-lv2-menu", "audio_in_", "audio_out_", host);

        ASSERT_NO_FATAL_FAILURE (saveFromTheFileMenu (windowId, saved, host));
    }

    std::ifstream stateFile (saved / "state.ttl");
    const std::string state{ std::istreambuf_iterator<char> (stateFile), std::istreambuf_iterator<char>() };
    const auto document = documentOfSavedState (state);
    const auto values = parameterValues (document);
    ASSERT_EQ (values.size(), programs.front().values.size()) << document;

    // Every parameter exactly as applying that program from the Options menu leaves it.
    const FactoryProgram* loaded = nullptr;

    for (const auto& program : programs)
        if (program.category == firstBank && program.values == values)
            loaded = &program;

    EXPECT_NE (loaded, nullptr) << "the saved parameters are those of no program of \"" << firstBank << "\":\n"
                                << document;

    // and nothing else: the settings are as they were (the defaults of a fresh instance).
    EXPECT_NE (document.find ("gui_size=\"0.6660000085830688\" show_waveform=\"1\""), std::string::npos) << document;
    EXPECT_NE (document.find ("follow_host_bars=\"0\""), std::string::npos) << document;
}

TEST_F (StandaloneOnJack, PlaysTheInputThroughWhileItsTransportIsStopped)
{
    ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "the Standalone's window needs a display (xvfb-run)";
    const auto standalone = home() / ".local/bin/brakkel";
    ASSERT_TRUE (fs::exists (standalone)) << "brakkel is not installed in " << home() << " (scripts/install)";

    // Its settings as the Audio/MIDI dialog leaves them: JACK, the rig's clients as input and output
    // devices (it connects to their ports), and the input open. The home folder's own settings are put
    // back afterwards.
    const auto settings = home() / ".config/brakkel.settings";
    std::optional<std::string> usersSettings;

    if (fs::exists (settings))
    {
        std::ifstream file (settings);
        usersSettings = std::string{ std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
    }

    fs::create_directories (settings.parent_path());
    std::ofstream (settings) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<PROPERTIES>\n"
                                "  <VALUE name=\"audioSetup\">\n"
                                "    <DEVICESETUP deviceType=\"JACK\" audioInputDeviceName=\"brakkel-test-send\"\n"
                                "                 audioOutputDeviceName=\"brakkel-test-receive\"/>\n"
                                "  </VALUE>\n"
                                "  <VALUE name=\"shouldMuteInput\" val=\"0\"/>\n"
                                "</PROPERTIES>\n";

    {
        Program app ({ standalone.string() }, workFolder() / "standalone.log");
        expectPlaysTheInputTimes (1.0f, "brakkel", "in_", "out_", app, true);
    }

    if (usersSettings.has_value())
        std::ofstream (settings) << *usersSettings;
    else
        fs::remove (settings);
}

int main (int argc, char** argv)
{
    // A program that has ended closes its standard input: writing to it then fails instead of ending us.
    std::signal (SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JackServerForTheRun());
    return RUN_ALL_TESTS();
}
