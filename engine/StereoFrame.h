#pragma once

/** One sample of both channels, as the glitch's sound is worked out: the two go side by side. */
struct StereoFrame
{
    double left = 0.0, right = 0.0;

    friend StereoFrame operator* (StereoFrame a, double gain) noexcept { return { a.left * gain, a.right * gain }; }
};
