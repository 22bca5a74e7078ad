#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

/** Time as hosts tell it: a tempo map whose change falls inside a block, the ways hosts round or leave out
    the position, and odd play heads (positions that stand still, loop, jump, or count beyond what a double
    holds). The unit tests play them through the processor, the host tests through the built bundles. Needs
    JUCE's audio basics only.
*/
namespace host_timeline
{
constexpr double rate = 48000.0;

/** Ten milliseconds: a silence this long that no setting asks for is a dropout. */
constexpr int dropout = 480;

/** The input: a tone that never falls silent for more than a sample or two (the right channel a little
    later than the left). */
inline float tone (int channel, juce::int64 t)
{
    const auto at = t + (channel == 0 ? 0 : 1000);
    return 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * (double) (at % 48000) / rate);
}

/** A play head whose every answer the test writes before the block. */
struct ScriptedPlayHead final : juce::AudioPlayHead
{
    PositionInfo info;

    juce::Optional<PositionInfo> getPosition() const override { return info; }
};

/** A tempo map in 4/4 with one change of tempo on a quarter note. */
struct TempoMap
{
    double before = 120.0, after = 90.0;
    double changeAt = 8.0; // quarter notes: the start of bar 3

    double changeTime() const { return changeAt / (before / 60.0 / rate); }
    double bpmAt (juce::int64 t) const { return (double) t < changeTime() ? before : after; }

    double quartersAt (juce::int64 t) const
    {
        const auto time = (double) t;
        return time < changeTime() ? time * before / 60.0 / rate
                                   : changeAt + (time - changeTime()) * after / 60.0 / rate;
    }

    /** Two bars before the change and three after it. */
    int length() const { return (int) (changeTime() + 3.0 * 4.0 * 60.0 / after * rate); }
};

/** How a host reports where a block starts. */
enum class Report
{
    exact,     // quarter notes and bar lines as they are
    rounded,   // quarter notes rounded to 1/1920 of a quarter, as Ardour's VST3 has them
    barNumbers // through the LV2 wrapper from Ardour: the bar number, meter, tempo and time, no quarter notes
};

inline const char* nameOf (Report report)
{
    return report == Report::exact ? "exact" : report == Report::rounded ? "rounded to a tick" : "bar numbers only";
}

/** What a host reports for a block starting at `time` on `map`: the tempo at the block's start, as hosts
    that do not cut their blocks at a tempo change report it. */
inline juce::AudioPlayHead::PositionInfo positionOn (const TempoMap& map, Report report, juce::int64 time)
{
    const auto exact = map.quartersAt (time);
    const auto bar = std::floor (exact / 4.0);

    juce::AudioPlayHead::PositionInfo info;
    info.setTimeInSamples (time);
    info.setIsPlaying (true);
    info.setBpm (map.bpmAt (time));
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature{ 4, 4 });

    switch (report)
    {
        case Report::exact:
            info.setPpqPosition (exact);
            info.setPpqPositionOfLastBarStart (bar * 4.0);
            break;
        case Report::rounded:
            info.setPpqPosition (std::round (exact * 1920.0) / 1920.0);
            info.setPpqPositionOfLastBarStart (bar * 4.0);
            break;
        case Report::barNumbers:
            info.setBarCount ((juce::int64) bar);
            break;
    }

    return info;
}

/** A steady 4/4 at `bpm` from `time`, with exact quarter notes and bar lines. */
inline juce::AudioPlayHead::PositionInfo steady (juce::int64 time, double bpm = 120.0)
{
    const auto quarters = (double) time * bpm / 60.0 / rate;
    juce::AudioPlayHead::PositionInfo info;
    info.setTimeInSamples (time);
    info.setIsPlaying (true);
    info.setBpm (bpm);
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature{ 4, 4 });
    info.setPpqPosition (quarters);
    info.setPpqPositionOfLastBarStart (std::floor (quarters / 4.0) * 4.0);
    return info;
}

/** What the play head says for the block that starts at sample `played` of a performance. */
using Script = std::function<juce::AudioPlayHead::PositionInfo (juce::int64 played)>;

/** A host's odd way of telling time, block by block. */
struct OddCase
{
    const char* name;
    bool followHostBars;
    bool liveGlitchesOnly; // every chance at 0
    int blockSize;
    int length;
    bool messageThreadKeepsUp; // the memory for a slow tempo is made resident between blocks
    Script script;
};

inline std::vector<OddCase> oddCases()
{
    constexpr auto loopStart = 97000; // a loop of three blocks that never reaches the next sixteenth

    return {
        { "quarter note 0 and bar 0 in every block", true, true, 1024, 120000, false,
          [] (juce::int64 played)
          {
              auto info = steady (played);
              info.setPpqPosition (0.0);
              info.setPpqPositionOfLastBarStart (0.0);
              return info;
          } },
        { "a loop of three blocks inside one sixteenth", true, true, 1024, 120000, false,
          [] (juce::int64 played) { return steady (loopStart + played % 3072); } },
        { "the same loop, not following the host's bars", false, true, 1024, 120000, false,
          [] (juce::int64 played) { return steady (loopStart + played % 3072); } },
        { "a jump of 7,777 samples forwards during a live glitch", false, true, 1024, 120000, false,
          [] (juce::int64 played) { return steady (played >= 51200 ? played + 7777 : played); } },
        { "jumps of 300,000 samples at 30 BPM", false, false, 1024, 960000, true,
          [] (juce::int64 played) { return steady (played + (played / 102400) * 300000, 30.0); } },
        { "sample times from 2^54", false, false, 1024, 240000, false,
          [] (juce::int64 played) { return steady ((juce::int64{ 1 } << 54) + played); } },
        { "sample times from 2^62", false, false, 1024, 240000, false,
          [] (juce::int64 played) { return steady ((juce::int64{ 1 } << 62) + played); } },
        { "a sample time that stands still, in blocks of 4", false, false, 4, 48000, false,
          [] (juce::int64) { return steady (48000); } },
        { "a sample time that stands still, following the host's bars", true, false, 64, 96000, false,
          [] (juce::int64) { return steady (48000); } },
    };
}

/** Whether both channels of sample `i` are below -60 dB (or not finite). */
inline bool isQuiet (const juce::AudioBuffer<float>& audio, int i)
{
    const auto quiet = [&] (int channel)
    {
        const auto v = audio.getSample (channel, i);
        return ! std::isfinite (v) || std::abs (v) < 0.001f;
    };

    return quiet (0) && quiet (1);
}

/** The longest run of quiet samples, and where it starts. */
inline std::pair<int, int> longestSilence (const juce::AudioBuffer<float>& audio)
{
    int longest = 0, at = -1, run = 0;

    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        run = isQuiet (audio, i) ? run + 1 : 0;

        if (run > longest)
        {
            longest = run;
            at = i - run + 1;
        }
    }

    return { longest, at };
}

/** How many samples are quiet in all. */
inline int quietSamples (const juce::AudioBuffer<float>& audio)
{
    int count = 0;

    for (int i = 0; i < audio.getNumSamples(); ++i)
        count += isQuiet (audio, i) ? 1 : 0;

    return count;
}

/** The level of [from, to), both channels. */
inline double rms (const juce::AudioBuffer<float>& audio, int from, int to)
{
    double sum = 0.0;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = from; i < to; ++i)
            sum += (double) audio.getSample (channel, i) * audio.getSample (channel, i);

    return std::sqrt (sum / (2.0 * (to - from)));
}

/** Plays `length` samples of the tone in blocks of `blockSize` through `process`, the play head's answer
    written by `script` before each block; `afterBlock` runs after each. */
inline juce::AudioBuffer<float> play (ScriptedPlayHead& playHead, int length, int blockSize, const Script& script,
                                      const std::function<void (juce::AudioBuffer<float>&)>& process,
                                      const std::function<void()>& afterBlock = {})
{
    juce::AudioBuffer<float> output (2, length);
    juce::AudioBuffer<float> block (2, blockSize);

    for (int start = 0; start < length; start += blockSize)
    {
        const auto n = std::min (blockSize, length - start);
        block.setSize (2, n, false, false, true);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < n; ++i)
                block.setSample (channel, i, tone (channel, start + i));

        playHead.info = script (start);
        process (block);

        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, start, block, channel, 0, n);

        if (afterBlock)
            afterBlock();
    }

    return output;
}
} // namespace host_timeline
