// Follow host bars as real hosts report their position: quarter notes rounded to a tick, bar lines that
// ignore the meter, formats that give no quarter notes at all. The sound must be the one an exact play head
// gives, sample for sample.

#include "ProcessorHarness.h"
#include "editor/BrakkelEditor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** How a host reports where a block starts. */
enum class Pattern
{
    exact,       // quarter notes and bar lines as they are
    ardour73,    // Ardour 7.3's VST3: quarter notes rounded to 1/1920, last bar start 4 x the bar counted from 1
    ardourLater, // later Ardour versions: the same rounding, last bar start 4 x (bar - 1)
    lv2          // an LV2 host: a time signature, a bar count and the tempo, but no quarter notes
};

const char* nameOf (Pattern pattern)
{
    switch (pattern)
    {
        case Pattern::exact:
            return "exact";
        case Pattern::ardour73:
            return "Ardour 7.3 VST3";
        case Pattern::ardourLater:
            return "later Ardour VST3";
        case Pattern::lv2:
            return "LV2";
    }

    return "";
}

struct PatternPlayHead final : juce::AudioPlayHead
{
    Pattern pattern = Pattern::exact;
    int numerator = 4, denominator = 4;
    double bpm = 120.0, rate = 48000.0;
    juce::int64 time = 0;
    bool isPlaying = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        const auto exact = (double) time * bpm / 60.0 / rate;
        const auto barQuarters = numerator * 4.0 / denominator;
        const auto bar = std::floor (exact / barQuarters); // counted from 0
        const auto rounded = std::round (exact * 1920.0) / 1920.0;

        PositionInfo info;
        info.setTimeInSamples (time);
        info.setIsPlaying (isPlaying);
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature{ numerator, denominator });

        switch (pattern)
        {
            case Pattern::exact:
                info.setPpqPosition (exact);
                info.setPpqPositionOfLastBarStart (bar * barQuarters);
                break;
            case Pattern::ardour73:
                info.setPpqPosition (rounded);
                info.setPpqPositionOfLastBarStart (4.0 * (bar + 1.0));
                break;
            case Pattern::ardourLater:
                info.setPpqPosition (rounded);
                info.setPpqPositionOfLastBarStart (4.0 * bar);
                break;
            case Pattern::lv2:
                info.setBarCount ((juce::int64) bar);
                break;
        }

        return info;
    }
};

/** Six bars of a signal that names its own time, through a processor following the host's bars. */
juce::AudioBuffer<float> play (Pattern pattern, int numerator, int denominator, bool glitching)
{
    constexpr double rate = 48000.0;
    constexpr int block = 1024;

    PatternPlayHead playHead;
    playHead.pattern = pattern;
    playHead.numerator = numerator;
    playHead.denominator = denominator;

    BrakkelAudioProcessor processor;
    processor.followHostBars = true;

    const auto set = [&] (const char* id, float value)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    };

    set ("deterministic", 1.0f);
    set ("random_seed", 7.0f);

    if (! glitching)
        for (const auto* id : { "reverse_chance", "random_chance", "repeat_chance" })
            set (id, 0.0f);

    processor.setPlayHead (&playHead);
    processor.prepareToPlay (rate, block);

    const auto length = (int) (6 * numerator * 4.0 / denominator * 24000.0);
    juce::AudioBuffer<float> out (2, length);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;

    for (int start = 0; start < length; start += block)
    {
        const auto n = std::min (block, length - start);
        buffer.setSize (2, n, false, false, true);

        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, Host::ramp (start + i) * (ch == 0 ? 1.0f : -1.0f));

        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, buffer, ch, 0, n);

        playHead.time += n;
    }

    processor.setPlayHead (nullptr);
    return out;
}
} // namespace

TEST (HostBars, EveryHostsPatternSoundsAsAnExactPlayHeadDoes)
{
    // Rounded quarter notes once moved the recording by up to a dozen samples from block to block, and
    // bar lines four quarters apart put a waltz's slices in the wrong place.
    for (const auto& [numerator, denominator] : { std::pair{ 4, 4 }, std::pair{ 3, 4 }, std::pair{ 7, 8 } })
    {
        for (const auto glitching : { false, true })
        {
            const auto expected = play (Pattern::exact, numerator, denominator, glitching);

            for (const auto pattern : { Pattern::ardour73, Pattern::ardourLater, Pattern::lv2 })
            {
                SCOPED_TRACE (testing::Message() << nameOf (pattern) << ", " << numerator << "/" << denominator
                                                 << (glitching ? ", seed 7" : ", every chance at 0"));
                const auto got = play (pattern, numerator, denominator, glitching);
                ASSERT_EQ (got.getNumSamples(), expected.getNumSamples());

                int first = -1, differing = 0;

                for (int i = 0; i < got.getNumSamples(); ++i)
                {
                    if (! juce::exactlyEqual (got.getSample (0, i), expected.getSample (0, i)))
                    {
                        differing++;

                        if (first < 0)
                            first = i;
                    }
                }

                EXPECT_EQ (differing, 0) << "first difference at sample " << first;
            }
        }
    }
}

TEST (HostBars, TheOptionSaysWhenTheHostReportsNoBars)
{
    // A host that reports no time signature has no bars to follow: the Options menu says so and greys the
    // item, instead of offering a setting that does nothing.
    Host host (48000.0, 512);
    auto editor = std::unique_ptr<BrakkelEditor> (dynamic_cast<BrakkelEditor*> (host.processor.createEditor()));

    const auto followItem = [&]
    {
        const auto menu = editor->optionsMenu.buildMenu();

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text.startsWith ("Follow host bars"))
                return it.getItem();

        return juce::PopupMenu::Item{};
    };

    EXPECT_TRUE (followItem().isEnabled) << "nothing heard from the host yet";

    host.run (512); // the test play head gives tempo, time and playing, but no time signature
    EXPECT_FALSE (followItem().isEnabled);
    EXPECT_TRUE (followItem().text.contains ("reports no bars"));

    PatternPlayHead withBars;
    host.processor.setPlayHead (&withBars);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    host.processor.processBlock (block, midi);
    EXPECT_TRUE (followItem().isEnabled);
    EXPECT_EQ (followItem().text, "Follow host bars");
    host.processor.setPlayHead (nullptr);
    host.processor.editorBeingDeleted (editor.get());
}
