#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace jack_test
{
/** A program a test runs beside itself: it inherits the test's environment, reads its standard input
    from a pipe the test writes to (a console program that reads commands stays open until it is
    stopped), and writes everything it prints to a log file. It is stopped when the object goes. */
class Program final
{
public:
    /** Starts `arguments[0]`, found on the PATH, in `folder` (the test's own folder when empty). */
    Program (std::vector<std::string> arguments, std::filesystem::path logFile, std::filesystem::path folder = {});
    ~Program();

    Program (const Program&) = delete;
    Program& operator= (const Program&) = delete;

    bool started() const { return pid > 0; }
    pid_t id() const { return pid; }
    bool isRunning();

    /** Waits for it to end by itself; its exit code, or nothing when it is still running. */
    std::optional<int> waitForExit (std::chrono::milliseconds timeout);

    /** Asks it to end (SIGTERM), and ends it (SIGKILL) if it has not within a few seconds. */
    void stop();

    /** What it has printed so far. */
    std::string output() const;

    /** Writes `text` to its standard input (a console program's commands); false if it could not. */
    bool send (const std::string& text);

    /** Runs a short program to its end and returns what it printed, or nothing if it failed or hung. */
    static std::optional<std::string> run (std::vector<std::string> arguments, const std::filesystem::path& logFile,
                                           std::chrono::milliseconds timeout = std::chrono::seconds (10));

private:
    pid_t pid = -1;
    int input = -1;
    std::optional<int> exitCode;
    std::filesystem::path log;
};
} // namespace jack_test
