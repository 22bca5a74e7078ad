#pragma once

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace jack_test
{
/** The stereo signal the rig plays, sample by sample: a tone on each side over a noise that never repeats
    within a test, so that a sample dropped, doubled, delayed or swapped between the channels shows. */
float testSignal (int channel, std::uint64_t index);

/** Two JACK clients of the test's own: "brakkel-test-send" plays the test signal from its two outputs,
    "brakkel-test-receive" records its two inputs. Connected around a program's ports (sender to its
    inputs, its outputs to the receiver), the program runs between them in every cycle: what the receiver
    gets in a cycle is the program's answer to what the sender sent in that same cycle. */
class JackRig final
{
public:
    JackRig();
    ~JackRig();

    JackRig (const JackRig&) = delete;
    JackRig& operator= (const JackRig&) = delete;

    bool isActive() const { return active; }

    /** Waits until a port of that full name exists (a program registers its ports when it is ready). */
    bool waitForPort (const std::string& name, int timeoutMs) const;

    /** Connects the sender to a program's inputs and its outputs to the receiver. */
    bool connectAround (const std::string& leftIn, const std::string& rightIn, const std::string& leftOut,
                        const std::string& rightOut);

    /** Records `frames` frames of what comes back, whole cycles from the start of one. */
    bool record (jack_nframes_t frames, int timeoutMs);

    /** How many recorded samples, on both channels, are not the signal sent in the same cycle times `gain`. */
    int countDifferences (float gain) const;

    /** How many times the server ran late while recording. A late cycle can skip a client (its output
        is then the one before, or a buffer half written), so such a recording tells nothing. */
    int xrunsWhileRecording() const { return xruns.load(); }

    static constexpr const char* sendName = "brakkel-test-send";
    static constexpr const char* receiveName = "brakkel-test-receive";

private:
    static int playCallback (jack_nframes_t frames, void* rig);
    static int recordCallback (jack_nframes_t frames, void* rig);
    static int xrunCallback (void* rig);

    jack_client_t* sender = nullptr;
    jack_client_t* receiver = nullptr;
    jack_port_t* outputs[2]{};
    jack_port_t* inputs[2]{};
    bool active = false;

    std::atomic<std::uint64_t> sent{ 0 };
    std::vector<float> recording[2];
    std::vector<std::uint64_t> cycleStarts; // for each recorded cycle, where in the signal it began
    std::vector<jack_nframes_t> cycleLengths;
    std::atomic<size_t> cycles{ 0 };
    std::atomic<jack_nframes_t> wanted{ 0 };
    std::atomic<jack_nframes_t> written{ 0 };
    std::atomic<int> xruns{ 0 };
};
} // namespace jack_test
