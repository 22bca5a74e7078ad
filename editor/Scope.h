#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/GlitchEngine.h"
#include "picture/ScopeColours.h"

/** The strip along the bottom of the window: one bar of the recording, the slice grid, the region the
    current glitch plays, its repeat cycle, and the record and play heads. Redraws 25 times a second from
    what the engine publishes; it never writes to the processor. */
class Scope final : public juce::Component, public juce::Timer
{
public:
    /** Shows what `engine` publishes, its recording shifted left by `pdc` samples. */
    Scope (const GlitchEngine::Display& display, const Recording& recording, const std::atomic<float>& pdc);
    ~Scope() override;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    static constexpr juce::uint32 backgroundColour = ScopeColours::background;
    static constexpr juce::uint32 forwardColour = ScopeColours::forward;
    static constexpr juce::uint32 reverseColour = ScopeColours::reverse;
    static constexpr juce::uint32 repeatColour = ScopeColours::repeat;
    static constexpr juce::uint32 recordHeadColour = ScopeColours::recordHead;
    static constexpr juce::uint32 playHeadColour = ScopeColours::playHead;
    static constexpr juce::uint32 gridColour = ScopeColours::grid;
    static constexpr juce::uint32 waveformColour = ScopeColours::waveform;

    /** Shown across the scope when there is no memory for the recording. */
    static constexpr auto unavailableText =
        "No memory for the recording at this sample rate: brakkel passes the audio through.";

private:
    void paintWaveform (juce::Graphics& g, int width, int topHeight, int bottomHeight, double barLength);
    void updatePeaks (int width, double barLength);

    /** Each column's peak, kept from paint to paint: only the columns the record head has written since
        are read again, so a paint costs the same at any bar length. */
    struct Peaks
    {
        int width = -1;
        double barLength = -1.0;
        int start = 0;
        std::uint64_t take = 0;
        std::int64_t jumps = -1, recorded = 0;
        bool cleared = false;
        int writePosition = 0;
        std::vector<int> columnStart;
        std::vector<double> peak0, peak1;
    };

    Peaks peaks;

    const GlitchEngine::Display& display;
    const Recording& recording;
    const std::atomic<float>& pdc;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Scope)
};
