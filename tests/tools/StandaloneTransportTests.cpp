// The Standalone's transport: its play head drives the processor as a host's transport does.

#include "plugin/BrakkelAudioProcessor.h"
#include "standalone/StandaloneTransport.h"

#include <gtest/gtest.h>

namespace
{
// 48 kHz and 256-sample blocks. With the transport's default of 120 BPM, these make a beat 24000
// samples and a bar 96000, the numbers the tests below work from.
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

/** Runs one block of silence through the processor and lets the transport's clock move on, as the audio
    device's callbacks do in the Standalone. */
void runBlock (BrakkelAudioProcessor& processor, TransportClock& clock)
{
    // The buffer is made and cleared on each call, so the processor gets fresh silence and nothing
    // carries over from one block to the next.
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    // processBlock runs before the clock, so the processor reads the position at the block's
    // start. Only then does time move on.
    processor.processBlock (buffer, midi);

    float* outputs[] = { buffer.getWritePointer (0), buffer.getWritePointer (1) };
    // The clock gets the processed buffer as its outputs and no inputs. While the transport plays,
    // its callback moves time on by blockSize. A later test shows it also leaves the outputs
    // silent.
    clock.audioDeviceIOCallbackWithContext (nullptr, 0, outputs, 2, blockSize, {});
}
} // namespace

TEST (StandaloneTransport, ItsPlayHeadPlaysTheProcessorAndTimeMovesOnByTheBlock)
{
    TransportPlayHead transport;
    // The play head turns samples into beats with this rate, so it must be set before any block
    // runs.
    transport.setSampleRate (rate);
    TransportClock clock (transport);

    BrakkelAudioProcessor processor;
    // The processor reads its position from this transport. The link is cleared again at the end
    // of the test.
    processor.setPlayHead (&transport);
    processor.prepareToPlay (rate, blockSize);

    // A block before play: the engine reports stopped, and the transport's time stays at 0.
    runBlock (processor, clock);
    EXPECT_FALSE (processor.engine().display().playing) << "stopped until play is pressed";
    EXPECT_EQ (transport.getTimeInSamples(), 0);

    transport.play();

    for (int block = 0; block < 3; ++block)
    {
        runBlock (processor, clock);
        EXPECT_TRUE (processor.engine().display().playing);
        // blockStart is one block behind the transport. In block 0 the engine starts at 0, while
        // the clock has already taken the transport to 256. Block 2 starts at 512 and ends with
        // time at 768.
        EXPECT_EQ (processor.engine().blockStart(), block * blockSize);
        EXPECT_EQ (transport.getTimeInSamples(), (block + 1) * blockSize);
    }

    // samplesPerBar = rate × 60 / BPM × 4 beats, so 48000 × 0.5 × 4 = 96000 at 120 BPM.
    EXPECT_DOUBLE_EQ (processor.engine().display().samplesPerBar.load(), rate * 2.0)
        << "120 BPM: a bar of four beats lasts 2 s";

    transport.stop();
    runBlock (processor, clock);
    EXPECT_FALSE (processor.engine().display().playing);
    // Stop holds time at 3 × 256 = 768 instead of resetting it.
    EXPECT_EQ (transport.getTimeInSamples(), 3 * blockSize) << "time stands while stopped";

    transport.setTempo (90.0);
    transport.play();
    runBlock (processor, clock);
    EXPECT_TRUE (processor.engine().display().playing);
    // Play after a stop starts again from 0, so the 768 samples held while stopped are dropped.
    EXPECT_EQ (processor.engine().blockStart(), 0) << "play starts again at bar 1";
    // At 90 BPM a beat is 48000 × 60 / 90 = 32000 samples and a bar is 128000.
    EXPECT_DOUBLE_EQ (processor.engine().display().samplesPerBar.load(), rate * 60.0 / 90.0 * 4.0);

    processor.setPlayHead (nullptr);
}

TEST (StandaloneTransport, ReportsPositionAndCountsBarsAndBeats)
{
    TransportPlayHead transport;
    transport.setSampleRate (rate);
    transport.play();

    // 120 BPM at 48 kHz: a beat is 24000 samples, a bar 96000.
    const struct
    {
        juce::int64 time;
        juce::int64 bar;
        int beat;
    } cases[] = {
        { 0, 1, 1 }, { 23999, 1, 1 }, { 24000, 1, 2 }, { 95999, 1, 4 }, { 96000, 2, 1 }, { 96000 * 10 + 72000, 11, 4 },
    };

    juce::int64 now = 0;

    // Each case advances by the gap from the previous one, so the cases must rise in time. The
    // last, 1032000, is 10 bars and 3 beats in: bar 11, beat 4.
    for (const auto& c : cases)
    {
        transport.advance ((int) (c.time - now));
        now = c.time;

        // Bars and beats count from 1. The cases fit bar = time / 96000 + 1 and beat = (time mod
        // 96000) / 24000 + 1, so 95999 gives bar 1 beat 4 and 96000 gives bar 2 beat 1.
        const auto [bar, beat] = transport.getBarAndBeat();
        EXPECT_EQ (bar, c.bar) << c.time;
        EXPECT_EQ (beat, c.beat) << c.time;

        const auto position = transport.getPosition();
        ASSERT_TRUE (position.hasValue());
        EXPECT_EQ (position->getTimeInSamples().orFallback (-1), c.time);
        EXPECT_TRUE (position->getIsPlaying());
        EXPECT_DOUBLE_EQ (position->getBpm().orFallback (0.0), 120.0);
        // The ppq position is time in quarter notes. At 120 BPM a quarter is 24000 samples, so
        // time 24000 gives 1.0.
        EXPECT_DOUBLE_EQ (position->getPpqPosition().orFallback (-1.0), (double) c.time / 24000.0);
    }
}

TEST (StandaloneTransport, TempoStaysInItsRangeAndTheClockAddsNoSound)
{
    TransportPlayHead transport;
    // Each pair holds the tempo asked for and the tempo held. Values are clamped to 20–999, and
    // NaN is held as 999.
    const std::pair<double, double> tempos[] = {
        { 140.0, 140.0 }, { 5.0, 20.0 }, { 5000.0, 999.0 }, { std::numeric_limits<double>::quiet_NaN(), 999.0 }
    };

    for (const auto& [asked, held] : tempos)
    {
        transport.setTempo (asked);
        EXPECT_DOUBLE_EQ (transport.getTempo(), held) << asked;
    }

    TransportClock clock (transport);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    // One nonzero sample lets the test see that the callback clears the outputs rather than
    // leaving them as they were.
    buffer.setSample (0, 10, 1.0f);
    float* outputs[] = { buffer.getWritePointer (0), buffer.getWritePointer (1) };
    clock.audioDeviceIOCallbackWithContext (nullptr, 0, outputs, 2, 64, {});
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
    // The transport was never played, so the 64-sample callback leaves time at 0.
    EXPECT_EQ (transport.getTimeInSamples(), 0) << "a stopped transport does not move";
}

TEST (StandaloneTransport, EachBlockMovesOnFromWhatItWasToldWhereverPlayAndStopFall)
{
    // The processor asks where the block is, then the clock moves time on after it. A press between the
    // two takes effect at the next block: a play starts it at time 0, a stop holds it where it was.
    struct Case
    {
        const char* what;
        bool playingBefore;
        // A pointer to a member picks play or stop for each case; nullptr means no press.
        void (TransportPlayHead::*press)();
        juce::int64 nextTime;
        bool nextPlaying;
    };

    const Case cases[] = {
        { "play while stopped", false, &TransportPlayHead::play, 0, true },
        { "play again while playing", true, &TransportPlayHead::play, 0, true },
        { "stop while playing", true, &TransportPlayHead::stop, 4096, false },
        { "no press while playing", true, nullptr, 4096 + 512, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TransportPlayHead transport;
        transport.setSampleRate (rate);
        transport.play();
        // Every case starts 4096 samples into a playing transport.
        transport.advance (4096);

        if (! c.playingBefore)
            transport.stop();

        // This is the position a processor reads for the block, taken before the press.
        const auto reported = transport.getPosition();
        ASSERT_TRUE (reported.hasValue());
        EXPECT_EQ (reported->getIsPlaying(), c.playingBefore);

        if (c.press != nullptr)
            (transport.*c.press)();

        // This advance stands for the clock's callback after the block, and a press only takes
        // effect here. After play the time is 0, not 512. After stop it holds at 4096. With no
        // press it moves on to 4608.
        transport.advance (512);

        const auto next = transport.getPosition();
        EXPECT_EQ (next->getTimeInSamples().orFallback (-1), c.nextTime);
        EXPECT_EQ (next->getIsPlaying(), c.nextPlaying);
    }
}
