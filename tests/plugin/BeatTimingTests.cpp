// Glitches that stay on the beat: the recording lines up with the host's bars however long it plays, a
// start is heard at once, a mono track plays on both sides, and a host's pre-roll is not the start.

#include "ProcessorHarness.h"
#include "engine/GlitchEngine.h"

#include <gtest/gtest.h>

namespace
{
/** Only live, forwards, straight glitches: nothing but the input should be heard, between envelopes. */
GlitchEngine::Settings liveOnly()
{
    GlitchEngine::Settings s;
    s.reverseChance = s.randomChance = s.repeatChance = 0.0f;
    setEveryRepeatLengthChance (s, 0.0f);
    s.enableEnvelope = false; // fades of 100 samples out, 20 in
    s.deterministic = true;
    return s;
}

/** A signal that names its own time: every sample differs from its neighbours and from a bar ago. */
double signalAt (std::int64_t t)
{
    return (double) (t % 1000003) / 1000003.0 - 0.5;
}

/** Runs the engine over [start, start + numSamples) of signalAt in blocks, calling `check (t, out)` for
    every output sample. */
template <typename Check>
void run (GlitchEngine& engine, const GlitchEngine::Settings& settings, double bpm, std::int64_t start,
          std::int64_t numSamples, int blockSize, Check&& check)
{
    std::vector<double> left ((size_t) blockSize), right ((size_t) blockSize);

    for (std::int64_t done = 0; done < numSamples; done += blockSize)
    {
        const auto n = (int) std::min<std::int64_t> (blockSize, numSamples - done);
        const auto t0 = start + done;

        for (int i = 0; i < n; ++i)
            left[(size_t) i] = right[(size_t) i] = signalAt (t0 + i);

        engine.beginBlock ({ bpm, t0, true }, settings, n);
        engine.process (left.data(), right.data(), 0, n);

        for (int i = 0; i < n; ++i)
            check (t0 + i, left[(size_t) i]);
    }
}

/** True when t lies within the envelope of a glitch edge: 100 samples before a slice boundary, 20 after. */
bool nearBoundary (std::int64_t t, double sliceLength)
{
    const auto phase = std::fmod ((double) t, sliceLength);
    return phase < 21.0 || phase > sliceLength - 101.0;
}
} // namespace

TEST (BeatTiming, LiveGlitchesPlayTheInputAtLagZeroOverTwoThousandBars)
{
    // 8 kHz at 133 BPM: a bar of 14436.09 samples, so the bar's end falls between samples and moves.
    constexpr double rate = 8000.0, bpm = 133.0;
    const auto bar = rate * 60.0 / bpm * 4.0;
    const auto slice = bar / 16.0;

    GlitchEngine engine;
    engine.prepare (rate);
    auto settings = liveOnly();
    settings.minGlitchLength = settings.maxGlitchLength = 5; // glitches that run across the bar's end

    std::int64_t differing = 0, firstDiffering = -1;

    run (engine, settings, bpm, 0, (std::int64_t) (2000 * bar), 512,
         [&] (std::int64_t t, double out)
         {
             // (Within the first hundred samples the engage fade mixes the input with itself, which may round.)
             if (! nearBoundary (t, slice) && std::abs (out - signalAt (t)) > 1.0e-9)
             {
                 if (firstDiffering < 0)
                     firstDiffering = t;

                 ++differing;
             }
         });

    EXPECT_EQ (differing, 0) << "first at " << firstDiffering;
}

TEST (BeatTiming, ARandomSliceAtBarTwoThousandPlaysExactlyTheAudioRecordedThere)
{
    // 48 kHz at 120 BPM: bars of 96000 samples, slices of 6000.
    constexpr double rate = 48000.0, bpm = 120.0, bar = 96000.0, slice = 6000.0;
    GlitchEngine engine;
    engine.prepare (rate);
    auto settings = liveOnly();
    settings.minGlitchLength = settings.maxGlitchLength = 1;

    const auto barsBefore = (std::int64_t) 1999;
    run (engine, settings, bpm, 0, barsBefore * (std::int64_t) bar, 4096, [] (std::int64_t, double) {});

    // From bar 2000 on every glitch starts at a random slice. The first one decides at the bar's first
    // sample and plays slice k of the recording: index 6000 k + m at its m-th sample.
    settings.randomChance = 100.0f;
    const auto barStart = barsBefore * (std::int64_t) bar;
    std::int64_t checked = 0, differing = 0;
    int chosen = -1;

    run (engine, settings, bpm, barStart, (std::int64_t) slice, 1,
         [&] (std::int64_t t, double out)
         {
             if (t == barStart)
                 return; // the decision is taken at the end of this sample

             if (chosen < 0)
                 chosen = engine.display().glitchStartSlice.load();

             const auto m = t - barStart - 1;

             if (m < 20 || m >= (std::int64_t) slice - 101)
                 return; // the glitch's own edges

             // What index 6000 k + m held at time t: the latest time at or before t at that offset.
             const auto index = (std::int64_t) (chosen * slice) + m;
             const auto recordedAt = t - ((t - index) % (std::int64_t) bar);
             ++checked;
             differing += juce::exactlyEqual (out, signalAt (recordedAt)) ? 0 : 1;
         });

    EXPECT_GT (checked, 5000);
    EXPECT_EQ (differing, 0) << "slice " << chosen;
}

TEST (BeatTiming, AStartIsHeardFromItsFirstSample)
{
    // Live glitches at a fully wet mix: from a start, the output is the input until the first boundary's
    // decision, whether the instance is fresh or restarted, seeded or not.
    constexpr double rate = 48000.0, bpm = 120.0, slice = 6000.0;

    for (const auto seeded : { false, true })
    {
        for (const auto restarted : { false, true })
        {
            SCOPED_TRACE (juce::String (seeded ? "seeded" : "unseeded") + (restarted ? ", restarted" : ", fresh"));
            GlitchEngine engine;
            engine.prepare (rate);
            auto settings = liveOnly();
            settings.deterministic = seeded;
            settings.minGlitchLength = settings.maxGlitchLength = 16;

            if (restarted)
            {
                run (engine, settings, bpm, 0, 150000, 512, [] (std::int64_t, double) {});
                std::vector<double> left (512, 0.0), right (512, 0.0);
                engine.beginBlock ({ bpm, 150000, false }, settings, 512); // stop
                engine.process (left.data(), right.data(), 0, 512);
            }

            // Start 2500 samples into a slice: 3500 samples until its boundary.
            const std::int64_t start = 7 * (std::int64_t) slice + 2500;
            std::int64_t differing = 0;

            // (A fresh instance fades its engaged sound in over 99 samples, mixing the input with itself,
            // which may round in the last bit.)
            run (engine, settings, bpm, start, 3300, 64,
                 [&] (std::int64_t t, double out) { differing += std::abs (out - signalAt (t)) > 1.0e-9 ? 1 : 0; });

            EXPECT_EQ (differing, 0);
            EXPECT_LE (engine.engageLevel(), 1.0f);
        }
    }
}

TEST (BeatTiming, TheEngageFadeStaysWithinZeroAndOne)
{
    GlitchEngine engine;
    engine.prepare (48000.0);
    auto settings = liveOnly();
    std::vector<double> left (1, 0.5), right (1, 0.5);

    for (int i = 0; i < 300; ++i)
    {
        settings.engage = i < 150;
        engine.beginBlock ({ 120.0, i, true }, settings, 1);
        engine.process (left.data(), right.data(), 0, 1);
        ASSERT_GE (engine.engageLevel(), 0.0f) << i;
        ASSERT_LE (engine.engageLevel(), 1.0f) << i;
    }
}

namespace
{
/** A play head that plays back a list of blocks as a host sent them: time, playing, and optionally the
    position in quarter notes. */
struct ScriptedPlayHead final : juce::AudioPlayHead
{
    struct Block
    {
        juce::int64 time;
        int length;
        bool playing;
        std::optional<double> ppq;
        bool songStarts = false; // the output from here on is compared
    };

    std::vector<Block> blocks;
    size_t next = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        const auto& b = blocks[next];
        PositionInfo info;
        info.setBpm (120.0);
        info.setTimeInSamples (b.time);
        info.setIsPlaying (b.playing);

        if (b.ppq)
            info.setPpqPosition (*b.ppq);

        return info;
    }
};

/** Plays `blocks` through a seeded processor and returns channel 0 of the output from the block where the
    song starts. */
std::vector<float> playScript (const std::vector<ScriptedPlayHead::Block>& blocks)
{
    BrakkelAudioProcessor processor;
    ScriptedPlayHead playHead;
    playHead.blocks = blocks;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (48000.0, 1024);
    auto* p = processor.parameters.getParameter ("deterministic");
    p->setValueNotifyingHost (1.0f);

    std::vector<float> out;
    juce::MidiBuffer midi;
    bool started = false;

    for (playHead.next = 0; playHead.next < blocks.size(); ++playHead.next)
    {
        const auto& b = blocks[playHead.next];
        juce::AudioBuffer<float> buffer (2, b.length);

        for (int i = 0; i < b.length; ++i)
            buffer.setSample (0, i, (float) signalAt (b.time + i)), buffer.setSample (1, i, buffer.getSample (0, i));

        processor.processBlock (buffer, midi);

        started = started || b.songStarts;

        if (started)
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + b.length);
    }

    processor.setPlayHead (nullptr);
    return out;
}
} // namespace

TEST (BeatTiming, AHostsPreRollIsNotTheStart)
{
    // As a DAW sends an export: stopped blocks, then a pre-roll block that the plug-in wrapper reports at
    // time 0 (the host said -768) with a negative position in quarter notes, then the song from time 0.
    const auto script = [] (bool preRoll, bool withPpq)
    {
        std::vector<ScriptedPlayHead::Block> blocks;

        for (int i = 0; i < 99; ++i)
            blocks.push_back ({ 256, 1024, false, 0.0 });

        if (preRoll)
            blocks.push_back ({ 0, 768, true, withPpq ? std::optional<double> (-768.0 / 24000.0) : std::nullopt });

        blocks.push_back ({ 0, 256, true, withPpq ? std::optional<double> (0.0) : std::nullopt, true });

        for (juce::int64 t = 256; t < 48000 * 8; t += 1024)
            blocks.push_back ({ t, 1024, true, withPpq ? std::optional<double> ((double) t / 24000.0) : std::nullopt });

        return blocks;
    };

    for (const auto withPpq : { true, false })
    {
        SCOPED_TRACE (withPpq ? "the host reports quarter notes" : "time alone");
        const auto expected = playScript (script (false, withPpq));
        const auto got = playScript (script (true, withPpq));
        ASSERT_EQ (got.size(), expected.size());

        // Told by time alone, the pre-roll looks like a start until the song plays time 0 again; it has
        // moved the engage fade on by then, so the first 99 samples may differ in their last bits.
        const size_t from = withPpq ? 0 : 99;
        EXPECT_TRUE (std::equal (got.begin() + (long) from, got.end(), expected.begin() + (long) from));
    }
}

TEST (BeatTiming, AMonoTrackPlaysOnBothSidesAsAStereoOneWould)
{
    const auto render = [] (bool monoInput)
    {
        BrakkelAudioProcessor processor;

        if (monoInput)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::mono());
            layout.outputBuses.add (juce::AudioChannelSet::stereo());
            EXPECT_TRUE (processor.setBusesLayout (layout));
        }

        TestPlayHead playHead;
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (48000.0, 512);
        processor.parameters.getParameter ("deterministic")->setValueNotifyingHost (1.0f);
        processor.parameters.getParameter ("repeat_chance")->setValueNotifyingHost (1.0f);

        juce::AudioBuffer<float> out (2, 48000 * 4);
        juce::MidiBuffer midi;

        for (int start = 0; start < out.getNumSamples(); start += 512)
        {
            juce::AudioBuffer<float> block (2, 512);

            for (int i = 0; i < 512; ++i)
            {
                block.setSample (0, i, (float) signalAt (start + i));
                // A host gives a mono bus one channel; what is in the second is not the input.
                block.setSample (1, i, monoInput ? 0.3f : (float) signalAt (start + i));
            }

            processor.processBlock (block, midi);
            playHead.time += 512;

            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, start, block, ch, 0, 512);
        }

        processor.setPlayHead (nullptr);
        return out;
    };

    const auto mono = render (true);
    const auto stereo = render (false);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (0, std::memcmp (mono.getReadPointer (ch), stereo.getReadPointer (ch),
                                   sizeof (float) * (size_t) mono.getNumSamples()))
            << "channel " << ch;
}

namespace
{
/** A host timeline in 3/4: 120 BPM for two bars, then 96 BPM. Gives the transport of a block at `time`. */
GlitchEngine::Transport waltzAt (std::int64_t time, bool withMusicalPosition)
{
    constexpr std::int64_t change = 144000; // two bars of three quarters at 24000 samples each
    GlitchEngine::Transport transport;
    transport.timeInSamples = time;
    transport.isPlaying = true;
    transport.bpm = time < change ? 120.0 : 96.0;
    transport.ppqPosition = time < change ? (double) time / 24000.0 : 6.0 + (double) (time - change) / 30000.0;
    transport.hasMusicalPosition = withMusicalPosition;
    transport.ppqOfLastBarStart = std::floor (transport.ppqPosition / 3.0) * 3.0;
    transport.timeSigNumerator = 3;
    transport.timeSigDenominator = 4;
    return transport;
}

/** The host times at which `engine` decided a glitch over [0, numSamples), in blocks of 64 that never
    straddle the tempo change. */
std::vector<std::int64_t> decisionsOverWaltz (bool follow, bool withMusicalPosition, std::int64_t numSamples)
{
    GlitchEngine engine;
    engine.prepare (48000.0);
    auto settings = liveOnly();
    settings.minGlitchLength = settings.maxGlitchLength = 1; // a decision at every boundary
    settings.followHostBars = follow;

    std::vector<std::int64_t> decisions;
    auto seen = engine.display().glitchCount.load();
    std::vector<double> left (64), right (64);

    for (std::int64_t t = 0; t < numSamples; t += 64)
    {
        engine.beginBlock (waltzAt (t, withMusicalPosition), settings, 64);

        for (int i = 0; i < 64; ++i)
        {
            engine.process (left.data(), right.data(), i, i + 1);

            if (engine.display().glitchCount.load() != seen)
            {
                seen = engine.display().glitchCount.load();
                decisions.push_back (engine.display().lastDecisionTime.load());
            }
        }
    }

    return decisions;
}
} // namespace

TEST (BeatTiming, FollowingTheHostsBarsPutsSlicesOnItsSixteenthsThroughMeterAndTempo)
{
    // 3/4: twelve sixteenths a bar, counted from the host's bar lines; after the change to 96 BPM they
    // are 7500 samples long and still fall on the host's sixteenths.
    std::vector<std::int64_t> expected;

    for (std::int64_t t = 0; t < 144000; t += 6000)
        expected.push_back (t);

    for (std::int64_t t = 144000; t < 240000; t += 7500)
        expected.push_back (t);

    const auto decisions = decisionsOverWaltz (true, true, 240000);
    EXPECT_EQ (decisions, expected);

    for (size_t i = 0; i < std::min (decisions.size(), expected.size()); ++i)
        if (decisions[i] != expected[i])
            ADD_FAILURE() << "decision " << i << " at " << decisions[i] << ", not " << expected[i];
}

TEST (BeatTiming, WithoutTheSettingOrAMusicalPositionBarsAreFourBeatsFromTimeZero)
{
    // Off, or on with a host that says nothing of its bars: the bar is four beats of the current tempo,
    // its slices the host time modulo a sixteenth of it. At 120 BPM that is 6000 samples too; after the
    // change to 96 BPM the grid is 7500 samples counted from time 0, not from the host's bar line.
    for (const auto& [follow, withPosition] : { std::pair{ false, true }, std::pair{ true, false } })
    {
        const auto decisions = decisionsOverWaltz (follow, withPosition, 240000);
        ASSERT_GT (decisions.size(), 30u);
        EXPECT_EQ (decisions[1], 6000);
        EXPECT_TRUE (std::find (decisions.begin(), decisions.end(), 144000) == decisions.end());
        EXPECT_TRUE (std::find (decisions.begin(), decisions.end(), 150000) != decisions.end())
            << "150000 is a multiple of 7500";
    }
}
