#pragma once

#include "engine/GlitchFilter.h"
#include "engine/GlitchSettings.h"
#include "engine/Recording.h"
#include "engine/RepeatCycle.h"
#include "engine/StereoFrame.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <limits>

/** The glitch playing, as sound: where it reads the recording and how fast, its place in its cycles, each
    cycle's shape (level, gate, filter) and the envelope at their edges, and the mix with the input.

    The sound of one sample is written once, in frame(): the engine calls it for a single sample at an
    event and in a loop for a run of samples between events, so the two can never differ. Everything that
    stays the same through a run (which source is read, whether the filter is on) is a template argument
    there, so each kind of run compiles to a loop of its own. */
class GlitchVoice final
{
public:
    /** A gated cycle fades out over this many samples as its gate closes (2 ms at 48 kHz), so the chop never
        clicks. */
    static constexpr int gateFade = 96;

    /** Where the voice may read: the recording's resident samples and the bar's length. */
    struct Reach
    {
        int recordLength;
        double bar;
    };

    GlitchVoice (const GlitchSettings& settingsToFollow, const Recording& recordingToRead) noexcept
        : settings (settingsToFollow), recording (recordingToRead)
    {
    }

    void prepare (double sampleRate) noexcept;

    /** Starts the glitch whose heads and lengths have been set: its first cycle, and the filter for a glitch
        that plays the recording (a live one is the input itself, never filtered). */
    void start (bool live) noexcept;

    /** A new block's settings: the filter's take effect from here, its cutoff gliding. */
    void followSettings() noexcept;

    /** One sample on: the read head (wrapping at the bar's end as the record head does) and the counters;
        at a cycle's end the read head goes back to the cycle's start and the next cycle begins. */
    void advance (double bar) noexcept;

    /** `n` samples on, within a run: no wrap and no cycle's end among them. */
    void advanceBy (int n) noexcept;

    /** The glitch's sound at this sample, mixed with the input `x` (wet share `wet`, the engage fade
        included). */
    StereoFrame sound (StereoFrame x, double wet, Reach reach) noexcept;

    /** The same for `n` samples in place, from the voice's state now; the counters and heads stay (see
        advanceBy). */
    template <typename SampleType>
    void renderRun (SampleType* left, SampleType* right, int n, double wet, Reach reach) noexcept;

    /** The longest run from here, at most `n`, through which the sound keeps one formula: the cycle and
        the glitch do not end, the read head neither wraps nor leaves what it may read, and the envelope and
        the gate keep their shapes. `recordHead` is where the run records (-1 when it records nothing). */
    std::int64_t limitRun (std::int64_t n, Reach reach, bool glitching, std::int64_t recordHead) const noexcept;

    bool isTransposed() const noexcept { return ! juce::exactlyEqual (readStep, 1.0); }

    /** The envelope's ramps: the fade-out before a cycle's or the glitch's end and the fade-in after a
        cycle's start, in samples. */
    struct Fades
    {
        int out, in;
    };

    /** The envelope where the heads are now: `count` samples along a ramp of `length`, counting down to a
        cycle's or the glitch's end (`step` −1) or up from a cycle's start (`step` +1). Outside the ramps the
        level stands at 1, as at the top of one that does not move. */
    struct Ramp
    {
        int count = 1, length = 1, step = 0;

        /** The level this many samples on, while the ramp lasts. */
        float gainAfter (int samples) const noexcept
        {
            return std::min (1.0f, std::max (0.0f, (1.0f / (float) length) * (float) (count + step * samples)));
        }
    };

    Fades fades() const noexcept;
    Ramp ramp() const noexcept;

    /** The cycle's level `samples` on from here: its decay, and its gate open, closing over its fade or
        shut. (A gate that never closes is so far off that it stays open.) */
    double shapeAfter (int samples) const noexcept
    {
        const auto untilCloses = (double) ((std::int64_t) gateCloses - cycleElapsed) - (double) samples;
        return cycleLevel * std::min (1.0, std::max (0.0, untilCloses / (double) juce::jmin (gateFade, gateCloses)));
    }

    // Where the voice reads: the read head as a position within the bar, in samples, with the fraction that
    // a bar's length between two samples gives it (it steps exactly as the record head does, so a live
    // glitch reads the very sample being recorded, across every bar line); where its cycle starts; how fast
    // it reads (a transposition) and which way; or the input instead, where nothing was recorded for it.
    double readPosition = 0.0;
    double cycleStartReadPosition = 0.0;
    double readStep = 1.0;
    bool forward = true;
    bool playInput = false;

    // Its cycles: a beat repeat's length (a straight glitch is one cycle), the samples left of the cycle
    // and of the glitch, how far into the cycle it is and which cycle (0 for the first pass).
    bool repeatActive = false;
    int repeatLength = 0;
    int cycleRemaining = 0;
    int glitchRemaining = 0;
    int cycleElapsed = 0;
    int cycleIndex = 0;

    // The cycle's shape: its level and the sample where its gate closes.
    double cycleLevel = 1.0;
    int gateCloses = RepeatCycle::neverCloses;

    /** The glitch plays the input as it comes (a live glitch): never filtered. */
    bool isLive = true;
    bool filtering = false;

private:
    /** The one formula for a sample of the glitch's sound: what the source gave (`s`), filtered, at the
        cycle's level (`shape`) under the envelope (`gain`), mixed with the input `x`. */
    template <bool filtered>
    StereoFrame mix (StereoFrame x, StereoFrame s, double gain, double shape, double wet) noexcept
    {
        if constexpr (filtered)
            s = filter.process (s);

        s = s * shape;
        return { s.left * gain * wet + x.left * (1.0 - wet), s.right * gain * wet + x.right * (1.0 - wet) };
    }

    /** Renders samples [from, to) of a run: `read (j)` gives what the source plays at sample j, `levels (j)`
        the envelope's gain and the cycle's shape there. */
    template <bool filtered, typename SampleType, typename Read, typename Levels>
    void renderSpan (SampleType* left, SampleType* right, int from, int to, double wet, Read&& read,
                     Levels&& levels) noexcept
    {
        for (int j = from; j < to; ++j)
        {
            const auto [gain, shape] = levels (j);
            const auto y = mix<filtered> ({ (double) left[j], (double) right[j] }, read (j), gain, shape, wet);
            left[j] = (SampleType) y.left;
            right[j] = (SampleType) y.right;
        }
    }

    template <bool filtered, typename SampleType, typename Levels>
    void renderSource (SampleType* left, SampleType* right, int n, double wet, Reach reach, Levels&& levels) noexcept;

    template <bool filtered, typename SampleType>
    void renderRunOf (SampleType* left, SampleType* right, int n, double wet, Reach reach) noexcept;

    /** The recording between two samples, with the two on either side, around the bar's end. */
    StereoFrame readBetween (double position, Reach reach) const noexcept
    {
        const auto base = (int) std::floor (position);
        double left[4], right[4];

        if (base >= 1 && base + 2 < juce::jmin ((int) std::ceil (reach.bar), reach.recordLength))
            recording.readFourFrames (base, left, right);
        else
            readFourAroundTheBarsEnd (base, reach, left, right);

        const auto t = position - base;
        return { hermite (left, t), hermite (right, t) };
    }

    void readFourAroundTheBarsEnd (int base, Reach reach, double* left, double* right) const noexcept;

    /** Four-point, third-order Hermite interpolation between y[1] and y[2] at `t` (0 ..< 1). */
    static double hermite (const double* y, double t) noexcept
    {
        const auto c1 = 0.5 * (y[2] - y[0]);
        const auto c2 = y[0] - 2.5 * y[1] + 2.0 * y[2] - 0.5 * y[3];
        const auto c3 = 0.5 * (y[3] - y[0]) + 1.5 * (y[1] - y[2]);
        return ((c3 * t + c2) * t + c1) * t + y[1];
    }

    void startCycle() noexcept;
    void retargetCutoff (bool jump) noexcept;
    void updateFilterSettings() noexcept;

    const GlitchSettings& settings;
    const Recording& recording;
    double sampleRate = 0.0;

    GlitchFilter filter;
    int filterType = -1;
    float filterResonance = -1.0f;
};
