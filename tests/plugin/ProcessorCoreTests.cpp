/*
 * Tests the processor's fixed answers to a host, the state of a new instance, its bus layout
 * rules, and how prepareToPlay and processBlock treat the recording and the input. Most tests
 * build a fresh processor directly. Those that use the harness's Host get a processor already
 * prepared at the given rate, so its recording is sized before the first check. The allocation
 * test only checks that the counter used by the real-time tests sees heap allocations at all.
 */
#include "AllocationCounter.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

// A default instance, never prepared, has one stereo input bus and one stereo output bus, and a
// single program with an empty name.
TEST (ProcessorCore, FixedAnswersToTheHost)
{
    BrakkelAudioProcessor p;
    EXPECT_EQ (p.getName(), "brakkel");
    EXPECT_TRUE (p.supportsDoublePrecisionProcessing());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "");
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
}

// Before any prepareToPlay the engine waits for a start, plays forward and holds an empty
// recording.
TEST (ProcessorCore, InitialEngineState)
{
    BrakkelAudioProcessor p;
    EXPECT_TRUE (p.engine().display().forward);
    EXPECT_TRUE (p.engine().isWaitingForStart());
    EXPECT_FALSE (p.engine().display().playing);
    EXPECT_EQ (p.engine().display().samplesPerBar.load(), 100.0);
    EXPECT_EQ (p.engine().recording().size(), 0);
    EXPECT_FLOAT_EQ (p.guiSize, 0.666f);
    EXPECT_TRUE (p.showWaveform);
    EXPECT_FALSE (p.reverseGuard);
    EXPECT_TRUE (p.useMidi);
}

TEST (ProcessorCore, OnlyAStereoOutputIsAccepted)
{
    BrakkelAudioProcessor p;
    using Set = juce::AudioChannelSet;
    // Each row is input set, output set and expected answer: any input is accepted, even disabled
    // or 5.1, but the only output accepted is stereo.
    const std::tuple<Set, Set, bool> layouts[] = {
        { Set::stereo(), Set::stereo(), true },         { Set::mono(), Set::stereo(), true },
        { Set::disabled(), Set::stereo(), true },       { Set::create5point1(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },          { Set::mono(), Set::mono(), false },
        { Set::stereo(), Set::create5point1(), false },
    };

    for (const auto& [in, out, accepted] : layouts)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        // The streamed descriptions name the row that failed.
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), accepted)
            << in.getDescription() << " -> " << out.getDescription();
    }
}

TEST (ProcessorCore, PrepareSizesAMinuteClearsAndArmsTheResync)
{
    Host host (48000.0);
    auto& p = host.processor;
    // At 48 kHz the recording holds a minute: 48000 * 60 = 2,880,000 samples per channel.
    EXPECT_EQ (p.engine().recording().size(), 48000 * 60);

    // One second of host audio starts playback and leaves a non-zero signal in the first 48000
    // recorded samples.
    host.run (48000);
    EXPECT_TRUE (p.engine().display().playing);
    EXPECT_GT (recordedPeak (p.engine().recording(), 0, 0, 48000), 0.0);

    // The data pointer is kept so the next prepare at the same rate can be shown to reuse the same
    // storage.
    const auto* storage = p.engine().recording().channelData (0);
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.engine().recording().channelData (0), storage) << "same rate keeps the storage";
    // The whole recording, not just the first second, must read back as zero after the second
    // prepare.
    EXPECT_EQ (recordedPeak (p.engine().recording(), 0, 0, p.engine().recording().size()), 0.0);
    EXPECT_FALSE (p.engine().display().playing);
    EXPECT_TRUE (p.engine().isWaitingForStart());

    p.prepareToPlay (44100.0, 512);
    // A new rate resizes the recording: 44100 * 60 = 2,646,000 samples.
    EXPECT_EQ (p.engine().recording().size(), 44100 * 60);
}

TEST (ProcessorCore, WithoutAPlayHeadTheInputPassesThrough)
{
    // Both processBlock overloads are run; with no play head set the engine must never start, and
    // each of 20 blocks of seeded noise comes back sample for sample.
    for (const bool doublePrecision : { false, true })
    {
        BrakkelAudioProcessor p;
        p.prepareToPlay (44100.0, 256);
        juce::MidiBuffer midi;
        juce::Random noise (1);

        for (int block = 0; block < 20; ++block)
        {
            juce::AudioBuffer<double> in (2, 256);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    in.setSample (ch, i, noise.nextDouble() * 2.0 - 1.0);

            if (doublePrecision)
            {
                auto out = in;
                p.processBlock (out, midi);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        ASSERT_EQ (out.getSample (ch, i), in.getSample (ch, i));
            }
            else
            {
                // The double noise is converted to float first, and the expected copy is taken
                // after that, so conversion rounding cannot cause a mismatch.
                juce::AudioBuffer<float> out;
                out.makeCopyOf (in);
                const auto expected = out;
                p.processBlock (out, midi);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        ASSERT_EQ (out.getSample (ch, i), expected.getSample (ch, i));
            }
        }

        EXPECT_FALSE (p.engine().display().playing);
    }
}

TEST (ProcessorCore, AMonoInputPlaysOnBothSidesAndNoInputIsSilence)
{
    for (const auto& input : { juce::AudioChannelSet::mono(), juce::AudioChannelSet::disabled() })
    {
        SCOPED_TRACE (input.getDescription());
        BrakkelAudioProcessor p;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        ASSERT_TRUE (p.setBusesLayout (layout));
        p.prepareToPlay (44100.0, 64);

        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        buffer.setSample (0, 3, 0.5f);
        // Channel 0 holds 0.5 and channel 1 holds 0.7 at sample 3 before processing.
        buffer.setSample (1, 3, 0.7f); // stale data in the channel the host gives no input for
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);

        // With a mono input the single input channel is copied to both outputs, so both read 0.5
        // and the 0.7 is overwritten; with no input both read 0.
        const auto expected = input.size() == 1 ? 0.5f : 0.0f;
        EXPECT_EQ (buffer.getSample (0, 3), expected);
        EXPECT_EQ (buffer.getSample (1, 3), expected);
    }
}

TEST (ProcessorCore, TheAllocationCounterSeesAllocations)
{
    if (! ScopedAllocationCounter::isAvailable())
        GTEST_SKIP() << "this build's sanitizer owns operator new";

    ScopedAllocationCounter counter;
    // make_unique and the 100-float vector allocate once each, hence exactly two counts.
    auto p = std::make_unique<int> (3);
    std::vector<float> v (100);
    EXPECT_EQ (counter.count(), 2u) << "the real-time checks would be blind without this";
}

TEST (ProcessorCore, WithoutARecordingTheInputPassesThroughUntouched)
{
    // A sample rate no interface runs at: no memory for the recording. Even set to block the dry signal,
    // the processor hands the input back as it came, playing or not, MIDI or not.
    Host host (5.0e6, 256);
    host.set ("pass_thru", 0.0f);
    ASSERT_FALSE (host.processor.engine().hasRecording());

    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    // A note-on at sample 10 checks that MIDI cannot start anything while there is no recording.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);

    // A rising ramp on the left and its negative on the right, so any swapped, scaled or silenced
    // channel would differ.
    for (int i = 0; i < 256; ++i)
        block.setSample (0, i, (float) i / 256.0f), block.setSample (1, i, -(float) i / 256.0f);

    const auto input = block;
    host.process (block, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (block.getSample (ch, i), input.getSample (ch, i));
}
