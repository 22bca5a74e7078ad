/*
 * Runs a child process beside the test with fork and execv. Its standard input is the read end of
 * a pipe whose write end send uses, and its standard output and error go to a truncated log file
 * that output reads again on each call. waitForExit polls waitpid and caches the exit code, and
 * isRunning is a zero-timeout wait. stop, which the destructor also runs, closes the pipe and then
 * signals the child's whole process group.
 */
#include "Program.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace jack_test
{
namespace
{
    std::string findOnPath (const std::string& name)
    {
        // A name with a slash is used as given; a name found nowhere on the search path is also
        // returned unchanged, so execv then fails and the child exits with 127.
        if (name.find ('/') != std::string::npos)
            return name;

        // An unset PATH falls back to /usr/bin:/bin.
        std::stringstream path (std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "/usr/bin:/bin");
        std::string folder;

        while (std::getline (path, folder, ':'))
        {
            const auto candidate = std::filesystem::path (folder) / name;

            if (access (candidate.c_str(), X_OK) == 0)
                return candidate;
        }

        return name;
    }
} // namespace

Program::Program (std::vector<std::string> arguments, std::filesystem::path logFile, std::filesystem::path folder)
    : log (std::move (logFile))
{
    // Everything the child needs is made before fork: after it, only plain system calls.
    const auto executable = findOnPath (arguments.at (0));
    std::vector<char*> argv;

    // argv points into the strings of `arguments`, which live until the constructor returns, past
    // the child's execv.
    for (auto& argument : arguments)
        argv.push_back (argument.data());

    argv.push_back (nullptr);

    int pipeEnds[2];

    // If the pipe cannot be made, no child is started: pid stays -1, so started() is false, and
    // waiting and stopping do nothing.
    if (pipe2 (pipeEnds, O_CLOEXEC) != 0)
        return;

    // O_CLOEXEC closes these original descriptors in the child at execv, while the dup2 copies on
    // standard input, output and error carry no such flag and stay open.
    const auto logDescriptor = open (log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

    pid = fork();

    if (pid == 0)
    {
        // Its own process group, so that stopping it stops whatever it starts too.
        setpgid (0, 0);
        dup2 (pipeEnds[0], STDIN_FILENO);
        dup2 (logDescriptor, STDOUT_FILENO);
        dup2 (logDescriptor, STDERR_FILENO);

        // Exit codes 126 and 127 let waitForExit tell a failed chdir from a failed execv.
        if (! folder.empty() && chdir (folder.c_str()) != 0)
            _exit (126);

        execv (executable.c_str(), argv.data());
        _exit (127);
    }

    if (pid > 0)
        setpgid (pid, pid); // as the child does, so that a stop right away finds the group

    // The parent keeps only the pipe's write end and closes its own copies of the read end and the
    // log.
    close (pipeEnds[0]);
    close (logDescriptor);
    input = pipeEnds[1];
}

Program::~Program()
{
    stop();
}

bool Program::isRunning()
{
    return started() && ! waitForExit (std::chrono::milliseconds (0)).has_value();
}

std::optional<int> Program::waitForExit (std::chrono::milliseconds timeout)
{
    // The code is cached because waitpid reports a child's end only once; before any start it
    // returns nothing.
    if (exitCode.has_value() || ! started())
        return exitCode;

    const auto deadline = std::chrono::steady_clock::now() + timeout;

    for (;;)
    {
        int status = 0;

        if (waitpid (pid, &status, WNOHANG) == pid)
        {
            // A child ended by a signal reports 128 plus the signal's number, so SIGKILL gives
            // 137.
            exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
            return exitCode;
        }

        // Checks before sleeping, so a zero timeout polls exactly once.
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;

        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
}

void Program::stop()
{
    if (input >= 0)
    {
        // Closing standard input first gives a program that reads commands the end of its input.
        close (input);
        input = -1;
    }

    if (! isRunning())
        return;

    // The negative pid sends the signal to the child's whole process group.
    kill (-pid, SIGTERM);

    if (! waitForExit (std::chrono::seconds (5)).has_value())
    {
        kill (-pid, SIGKILL);
        waitForExit (std::chrono::seconds (5));
    }
}

bool Program::send (const std::string& text)
{
    if (input < 0)
        return false;

    // write may take only part of the text, so it loops until everything is written; an error or a
    // zero-byte write returns false with the text partly sent.
    for (size_t written = 0; written < text.size();)
    {
        const auto n = ::write (input, text.data() + written, text.size() - written);

        if (n <= 0)
            return false;

        written += (size_t) n;
    }

    return true;
}

std::string Program::output() const
{
    // Reads the whole log again on each call; a missing file gives an empty string.
    std::ifstream file (log);
    return { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
}

std::optional<std::string> Program::run (std::vector<std::string> arguments, const std::filesystem::path& logFile,
                                         std::chrono::milliseconds timeout)
{
    Program program (std::move (arguments), logFile);
    const auto code = program.waitForExit (timeout);

    // A hang (no code) and a nonzero code both give nothing; the program's destructor then stops a
    // hung child.
    if (code != 0)
        return std::nullopt;

    return program.output();
}
} // namespace jack_test
