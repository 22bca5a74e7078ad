#pragma once

#include "engine/StereoFrame.h"

#include <juce_core/juce_core.h>

#include <cmath>

/** The filter on the glitched sound: a state-variable filter in its trapezoidal (zero-delay feedback) form,
    low-, band- or high-pass, both channels in one step. Its states are the integrators' equivalent currents,
    as in the linear trapezoidal analysis of the state-variable filter (Andrew Simper, Cytomic, 2013).

    The filter's recursion is what limits its speed, so the two channels go side by side: each step is the
    same few operations on a pair, which the compiler keeps in one register. The cutoff glides to a new
    value over a fixed time by moving the filter's warped frequency coefficient geometrically, so a glide
    costs a multiply and a division per sample rather than a tangent. */
class GlitchFilter final
{
public:
    enum class Response
    {
        lowPass,
        bandPass,
        highPass
    };

    /** The glide's length in samples at this sample rate. */
    void prepare (double rate, double glideSeconds) noexcept
    {
        sampleRate = rate;
        glideSamples = rate > 0.0 ? (int) std::round (glideSeconds * rate) : 0;
        setQ (quality);
        setCutoff (cutoff, true);
    }

    void reset() noexcept { s1 = s2 = {}; }

    void setResponse (Response r) noexcept { response = r; }

    /** The filter's quality: 1/√2 (0.707) is Butterworth, higher values ring. */
    void setQ (double q) noexcept
    {
        quality = q;
        twiceDamping = 1.0 / q;
        updateGain();
    }

    /** Moves the cutoff there at once (`jump`), or glides to it. */
    void setCutoff (double hertz, bool jump) noexcept
    {
        cutoff = hertz;
        const auto target = sampleRate > 0.0 ? std::tan (pi * hertz / sampleRate) : 0.0;

        if (! jump && juce::exactlyEqual (target, gTarget))
            return;

        if (jump || glideSamples <= 0 || g <= 0.0 || target <= 0.0)
        {
            g = gTarget = target;
            glideRemaining = 0;
            updateGain();
            return;
        }

        gTarget = target;
        glideRemaining = glideSamples;
        glideRatio = std::pow (gTarget / g, 1.0 / glideSamples);
    }

    bool isGliding() const noexcept { return glideRemaining > 0; }

    /** One sample of both channels. */
    StereoFrame process (StereoFrame x) noexcept
    {
        if (glideRemaining > 0)
        {
            g = --glideRemaining == 0 ? gTarget : g * glideRatio;
            updateGain();
        }

        // The outputs come from the states; the states' next values (twice the band- and low-pass less the
        // state) are written straight from the states and the input, so that from one sample to the next
        // the recursion passes through a multiply and an add or two, which is what bounds the filter's speed.
        const auto s1Before = s1;
        const auto v3L = x.left - s2.left, v3R = x.right - s2.right;
        const auto bpL = a1 * s1.left + a2 * v3L, bpR = a1 * s1.right + a2 * v3R;
        const auto lpL = s2.left + a2 * s1.left + a3 * v3L, lpR = s2.right + a2 * s1.right + a3 * v3R;
        s1 = { b1 * s1.left + b2 * v3L, b1 * s1.right + b2 * v3R };
        s2 = { c2 * s2.left + b2 * s1Before.left + b3 * x.left, c2 * s2.right + b2 * s1Before.right + b3 * x.right };

        switch (response)
        {
            case Response::bandPass: return { bpL, bpR };
            case Response::highPass: return { x.left - twiceDamping * bpL - lpL, x.right - twiceDamping * bpR - lpR };
            case Response::lowPass: break;
        }

        return { lpL, lpR };
    }

private:
    static constexpr double pi = 3.141592653589793238;

    void updateGain() noexcept
    {
        a1 = 1.0 / (1.0 + g * (g + twiceDamping));
        a2 = g * a1;
        a3 = g * a2;
        b1 = 2.0 * a1 - 1.0;
        b2 = 2.0 * a2;
        b3 = 2.0 * a3;
        c2 = 1.0 - b3;
    }

    double sampleRate = 44100.0;
    int glideSamples = 0;
    Response response = Response::lowPass;
    double quality = 0.70710678118654752, cutoff = 1000.0;

    // The warped frequency, 1 / Q, and the gains that solve the loop; the two integrators' states.
    double g = 0.0, twiceDamping = 1.41421356237309505, a1 = 1.0, a2 = 0.0, a3 = 0.0;
    double b1 = 1.0, b2 = 0.0, b3 = 0.0, c2 = 1.0; // the states' own recursion
    StereoFrame s1, s2;

    // A glide: the coefficient it heads for, its ratio per sample and the samples left.
    double gTarget = 0.0, glideRatio = 1.0;
    int glideRemaining = 0;
};
