#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** The editor and behaviour settings a session stores beside the parameters. The host may restore a
    session on any thread, so each is an atomic. */
struct SessionFlags
{
    std::atomic<float> guiSize{ 0.666f };
    std::atomic<bool> showWaveform{ true };
    std::atomic<bool> reverseGuard{ false };
    std::atomic<bool> useMidi{ true };

    /** Slices follow the host's bar lines, time signature and tempo changes, where the host reports them. */
    std::atomic<bool> followHostBars{ false };

    /** The repeat shaping strip shows under the front plate. A new instance shows it. */
    std::atomic<bool> showShaping{ true };

    /** The glitch preview (the Pattern switch and the lane of the glitches to come) shows under the front
        plate. A new instance shows it. */
    std::atomic<bool> showPreview{ true };

    /** Writes them as attributes of a session document's root, after whatever it holds already. */
    void writeTo (juce::XmlElement& document) const;

    /** Reads them from a session document's root. A session from before a setting existed gets what it
        meant then: the window at full size, the scope shown, bars from time 0, no shaping strip and no
        glitch preview (so its window keeps its size); MIDI control and the reverse guard keep their
        current values when absent. */
    void readFrom (const juce::XmlElement& document);
};
