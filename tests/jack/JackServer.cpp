#include "JackServer.h"

#include <jack/jack.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace jack_test
{
JackServer::JackServer (const std::filesystem::path& logFile)
{
    const auto name = "brakkel-test-" + std::to_string (getpid());
    setenv ("JACK_DEFAULT_SERVER", name.c_str(), 1);
    setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1); // no sound card to reserve, and no D-Bus to ask

    // Synchronous: every cycle waits for all clients, so each gets its input in the order of the graph.
    const std::vector<std::string> command{ "jackd", "--no-realtime", "--sync", "--name", name, "-d", "dummy",
                                            "-r",    "48000",         "-p",     "256" };
    server = std::make_unique<Program> (command, logFile);

    for (int attempt = 0; attempt < 100 && ! answering; ++attempt)
    {
        if (auto* probe = jack_client_open ("brakkel-test-probe", JackNoStartServer, nullptr))
        {
            jack_client_close (probe);
            answering = true;
        }
        else
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
        }
    }
}
} // namespace jack_test
