/*
 * Drives a JACK loop test. A sending client plays a deterministic stereo signal, and a receiving
 * client records what comes back from a program placed between them. The recording is then
 * compared with what was sent. The play callback advances the shared `sent` counter each cycle,
 * and the record callback, which runs later in the same cycle, uses it to note where each recorded
 * cycle began in the signal. The test thread calls waitForPort and connectAround, then record,
 * which arms the receiver and polls until enough frames arrive, and then countDifferences, which
 * regenerates the signal cycle by cycle; only the atomics are read and written from both the test
 * thread and the callbacks.
 */
#include "JackRig.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

namespace jack_test
{
// Depends only on channel and index, so any sample can be computed again later for comparison; the
// 48 kHz rate matches the server's, giving 220 Hz on channel 0 and 330 Hz on every other channel.
float testSignal (int channel, std::uint64_t index)
{
    constexpr double rate = 48000.0, twoPi = 6.283185307179586;
    const auto tone = std::sin (twoPi * (channel == 0 ? 220.0 : 330.0) * (double) index / rate);

    // Integer hash of index and channel; the cast keeps only the low 32 bits of the index, so the
    // noise repeats every 2^32 samples, about 24.9 hours at 48 kHz.
    auto hash = (std::uint32_t) index * 2654435761u + (std::uint32_t) channel * 40503u;
    hash ^= hash >> 15;
    hash *= 2246822519u;
    hash ^= hash >> 13;
    // The low 16 bits, 0 to 65535, divided by 32768 and shifted down by one give noise in [-1, 1);
    // mixed as 0.6 tone plus 0.1 noise, a sample stays within ±0.7.
    const auto noise = (double) (hash & 0xffff) / 32768.0 - 1.0;

    return (float) (0.6 * tone + 0.1 * noise);
}

JackRig::JackRig()
{
    sender = jack_client_open (sendName, JackNoStartServer, nullptr);
    receiver = jack_client_open (receiveName, JackNoStartServer, nullptr);

    // If either client fails to open, no ports or callbacks are set up and active stays false.
    if (sender == nullptr || receiver == nullptr)
        return;

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto name = std::to_string (channel + 1);
        outputs[channel] =
            jack_port_register (sender, ("out_" + name).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        inputs[channel] =
            jack_port_register (receiver, ("in_" + name).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }

    jack_set_process_callback (sender, playCallback, this);
    jack_set_process_callback (receiver, recordCallback, this);
    jack_set_xrun_callback (receiver, xrunCallback, this);
    // Both activations must succeed; the receiver is not activated when the sender's activation
    // fails.
    active = jack_activate (sender) == 0 && jack_activate (receiver) == 0;
}

JackRig::~JackRig()
{
    for (auto* client : { receiver, sender })
        if (client != nullptr)
            jack_client_close (client);
}

int JackRig::playCallback (jack_nframes_t frames, void* data)
{
    auto& rig = *static_cast<JackRig*> (data);
    // Only this callback writes sent, so it reads the counter once and stores the advance at the
    // end; both channels start at the same signal index.
    const auto start = rig.sent.load();

    for (int channel = 0; channel < 2; ++channel)
    {
        auto* out = static_cast<float*> (jack_port_get_buffer (rig.outputs[channel], frames));

        for (jack_nframes_t i = 0; i < frames; ++i)
            out[i] = testSignal (channel, start + i);
    }

    rig.sent = start + frames;
    return 0;
}

int JackRig::recordCallback (jack_nframes_t frames, void* data)
{
    auto& rig = *static_cast<JackRig*> (data);
    const auto wanted = rig.wanted.load();
    const auto done = rig.written.load();

    // Before record arms the receiver (wanted is zero) and after the wanted frames are in, the
    // callback copies nothing.
    if (done >= wanted)
        return 0;

    // The sender has run in this cycle already (the program waits for it, the receiver for the program).
    const auto cycle = rig.cycles.load();
    // The sender has already added this cycle's frames to sent, so subtracting them gives the
    // signal index that this cycle's input answers.
    rig.cycleStarts[cycle] = rig.sent.load() - frames;
    // The last cycle may be cut short: with 256-frame cycles and 600 frames wanted, the lengths
    // are 256, 256 and 88.
    rig.cycleLengths[cycle] = std::min (frames, wanted - done);

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* in = static_cast<const float*> (jack_port_get_buffer (rig.inputs[channel], frames));
        // Copies in after the frames already written, so both channels stay aligned frame by
        // frame.
        std::copy (in, in + rig.cycleLengths[cycle], rig.recording[channel].begin() + done);
    }

    // cycles and written are stored only after the copy, so a reader that sees written reach the
    // target finds the samples and cycle entries already in place.
    rig.cycles = cycle + 1;
    rig.written = done + rig.cycleLengths[cycle];
    return 0;
}

int JackRig::xrunCallback (void* data)
{
    auto& rig = *static_cast<JackRig*> (data);

    // Counts only while a recording is armed; wanted stays set after record returns, so counting
    // goes on until the next record clears it.
    if (rig.wanted.load() > 0)
        ++rig.xruns;

    return 0;
}

bool JackRig::waitForPort (const std::string& name, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    // Polls every 50 ms through the sender client; the port is checked before the deadline, so a
    // zero timeout still looks once.
    while (jack_port_by_name (sender, name.c_str()) == nullptr)
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }

    return true;
}

bool JackRig::connectAround (const std::string& leftIn, const std::string& rightIn, const std::string& leftOut,
                             const std::string& rightOut)
{
    const auto send = std::string (sendName) + ":out_", receive = std::string (receiveName) + ":in_";
    const std::pair<std::string, std::string> connections[] = {
        { send + "1", leftIn }, { send + "2", rightIn }, { leftOut, receive + "1" }, { rightOut, receive + "2" }
    };

    // A program registers its ports before it activates its client, which on a busy machine can take a
    // while, and until then the server refuses to connect them: ask again until each connection is there.
    for (const auto& [from, to] : connections)
    {
        auto connected = false;

        // Up to 200 tries 100 ms apart, about 20 seconds per connection; EEXIST counts as success,
        // so asking again for a connection that already exists passes.
        for (int attempt = 0; attempt < 200 && ! connected; ++attempt)
        {
            const auto result = jack_connect (sender, from.c_str(), to.c_str());
            connected = result == 0 || result == EEXIST;

            if (! connected)
                std::this_thread::sleep_for (std::chrono::milliseconds (100));
        }

        // Gives up at the first connection that never succeeds; the connections made before it
        // stay in place.
        if (! connected)
            return false;
    }

    return true;
}

bool JackRig::record (jack_nframes_t frames, int timeoutMs)
{
    // Set up while the receiver records nothing, then ask for the frames.
    wanted = 0;
    written = 0;
    cycles = 0;
    xruns = 0;

    for (auto& channel : recording)
        channel.assign (frames, 0.0f);

    cycleStarts.assign (frames, 0); // a cycle holds at least one frame
    cycleLengths.assign (frames, 0);
    // Setting wanted last arms the receiver only once every buffer is sized and every counter is
    // zero.
    wanted = frames;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    // Polls every 20 ms; on timeout it returns false with the receiver still armed, so frames may
    // keep arriving afterwards.
    while (written.load() < frames)
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    return true;
}

int JackRig::countDifferences (float gain) const
{
    int differences = 0;
    size_t frame = 0;

    // Walks the cycles in recorded order while frame runs across all of them, and compares each
    // channel with the signal from that cycle's start, scaled by gain; each sample off by more
    // than 1e-6 counts once, so the result is at most twice the recorded frames.
    for (size_t cycle = 0; cycle < cycles.load(); ++cycle)
        for (jack_nframes_t i = 0; i < cycleLengths[cycle]; ++i, ++frame)
            for (int channel = 0; channel < 2; ++channel)
                if (std::abs (recording[channel][frame] - gain * testSignal (channel, cycleStarts[cycle] + i)) >
                    1.0e-6f)
                    ++differences;

    return differences;
}
} // namespace jack_test
