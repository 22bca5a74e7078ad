#include "engine/GlitchEngine.h"
#include "engine/Recording.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

namespace
{
/** How many samples of a channel, from its start, sit on pages that hold memory right now. */
int residentSamplesOf (const Recording& recording, int channel)
{
    const auto page = (size_t) sysconf (_SC_PAGESIZE);
    const auto bytes = (size_t) recording.size() * sizeof (double);
    std::vector<unsigned char> pages ((bytes + page - 1) / page);
    auto* start = const_cast<double*> (recording.channelData (channel));

    if (mincore (start, bytes, pages.data()) != 0)
        return -1;

    size_t last = 0;

    for (size_t i = 0; i < pages.size(); ++i)
        if ((pages[i] & 1) != 0)
            last = i + 1;

    return (int) juce::jmin ((size_t) recording.size(), last * page / sizeof (double));
}

/** Plays a constant input through `engine` at `bpm` for `numSamples`, from host time `start`. */
void play (GlitchEngine& engine, double bpm, std::int64_t start, int numSamples)
{
    std::vector<double> left (512, 0.5), right (512, 0.5);
    GlitchEngine::Settings settings;

    for (int done = 0; done < numSamples; done += 512)
    {
        engine.beginBlock ({ bpm, start + done, true }, settings, 512);
        engine.process (left.data(), right.data(), 0, 512);
    }
}
} // namespace

TEST (Recording, AClearSilencesEverythingAtOnceAndWritesStartFromSilence)
{
    Recording recording;
    ASSERT_TRUE (recording.allocate (48000, 48000));

    for (int i = 0; i < 48000; ++i)
        recording.write (i, 1.0, -1.0);

    recording.clear();

    for (const auto i : { 0, 255, 256, 30000, 47999 })
        EXPECT_EQ (recording.read (0, i), 0.0) << i;

    // A write into a chunk of the old take makes the rest of that chunk silent, not the old audio.
    recording.write (300, 0.25, 0.5);
    EXPECT_EQ (recording.read (0, 300), 0.25);
    EXPECT_EQ (recording.read (1, 300), 0.5);
    EXPECT_EQ (recording.read (0, 299), 0.0);
    EXPECT_EQ (recording.read (0, 301), 0.0);
    EXPECT_EQ (recording.readForDisplay (0, 300), 0.25);
    EXPECT_EQ (recording.readForDisplay (0, 301), 0.0);
    EXPECT_EQ (recording.readForDisplay (0, 30000), 0.0);

    // A new allocation of the same size keeps the storage and starts silent.
    const auto* storage = recording.channelData (0);
    ASSERT_TRUE (recording.allocate (48000, 1000));
    EXPECT_EQ (recording.channelData (0), storage);
    EXPECT_EQ (recording.read (0, 300), 0.0);
    EXPECT_TRUE (recording.isCleared());
}

TEST (Recording, OnlyWhatTheBarReachesIsResident)
{
    // A minute at 48 kHz is reserved; four seconds are resident after preparing, and a slow tempo brings
    // in a bar and a half of itself, made resident by the message thread.
    GlitchEngine engine;
    engine.prepare (48000.0);
    const auto& recording = engine.recording();
    ASSERT_EQ (recording.size(), 48000 * 60);

    const auto fourSeconds = 4 * 48000;
    EXPECT_GE (recording.residentSize(), fourSeconds);
    EXPECT_LE (residentSamplesOf (recording, 0), fourSeconds + 4096);
    EXPECT_LE (residentSamplesOf (recording, 1), fourSeconds + 4096);

    play (engine, 120.0, 0, 48000 * 10);
    EXPECT_TRUE (engine.display().playing);
    EXPECT_LE (residentSamplesOf (recording, 0), fourSeconds + 4096) << "ten seconds at 120 BPM need no more";

    // 20 BPM: a bar of 12 s. Live, the engine holds off until the memory is there...
    play (engine, 20.0, 48000 * 10, 4096);
    EXPECT_FALSE (engine.display().playing);
    EXPECT_LE (residentSamplesOf (recording, 0), fourSeconds + 4096) << "the audio thread touches no new memory";

    // ...which the message thread brings in, and then it plays.
    engine.keepRecordingResident();
    const auto slowBar = 48000 * 12;
    EXPECT_GE (recording.residentSize(), slowBar * 3 / 2);
    play (engine, 20.0, 48000 * 11, 48000 * 30);
    EXPECT_TRUE (engine.display().playing);
    EXPECT_LE (residentSamplesOf (recording, 0), slowBar * 3 / 2 + 4096);
    EXPECT_LT (residentSamplesOf (recording, 0), recording.size() / 2) << "still far from the whole minute";
}

TEST (Recording, OfflineTheEngineBringsInItsOwnMemory)
{
    GlitchEngine engine;
    engine.prepare (44100.0);
    engine.setOffline (true);
    play (engine, 20.0, 0, 4096);
    EXPECT_TRUE (engine.display().playing) << "a render never waits for the message thread";
    EXPECT_GE (engine.recording().residentSize(), 44100 * 12);
}

TEST (Recording, WithoutMemoryForTheRecordingTheInputPassesThrough)
{
    // A rate no interface runs at asks for more than a minute of any sane size: no recording, and the
    // effect gets out of the way, whatever its settings say.
    GlitchEngine engine;
    engine.prepare (5.0e6);
    EXPECT_FALSE (engine.hasRecording());
    EXPECT_TRUE (engine.display().recordingUnavailable);
    EXPECT_EQ (engine.recording().size(), 0);

    engine.prepare (48000.0);
    EXPECT_TRUE (engine.hasRecording()) << "a sane rate later brings it back";
    EXPECT_FALSE (engine.display().recordingUnavailable);
}
