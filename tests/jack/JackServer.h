#pragma once

#include "Program.h"

#include <filesystem>
#include <memory>
#include <string>

namespace jack_test
{
/** A JACK server on the dummy driver (48 kHz, 256-frame periods), which needs no sound card, under a name
    of its own so that it meets no other server on the machine: it sets JACK_DEFAULT_SERVER, and every
    JACK client started after it (the tests' own, jalv, the Standalone) talks to it. Stopped when the
    object goes. */
class JackServer final
{
public:
    /** Starts the server and waits until it takes clients; its log goes to `logFile`. */
    explicit JackServer (const std::filesystem::path& logFile);

    bool isAnswering() const { return answering; }

    /** What the server has printed. */
    std::string output() const { return server->output(); }

private:
    std::unique_ptr<Program> server;
    bool answering = false;
};
} // namespace jack_test
