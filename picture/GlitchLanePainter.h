#pragma once

#include "engine/GlitchSettings.h"
#include "picture/ScopeColours.h"

#include <juce_graphics/juce_graphics.h>

/** How the cycles of a beat repeat are shaped, as far as a picture shows it: each cycle's pitch, its
    level and the part of it that sounds. */
struct CycleShape
{
    float pitch = 0.0f;  // semitones from one cycle to the next
    float decay = 0.0f;  // percent of its level each cycle loses
    float gate = 100.0f; // percent of each cycle that sounds

    static CycleShape of (const GlitchSettings& settings) noexcept
    {
        return { settings.repeatPitch, settings.repeatDecay, settings.repeatGate };
    }

    bool isNeutral() const noexcept { return juce::exactlyEqual (pitch, 0.0f) && decay <= 0.0f && gate >= 100.0f; }

    /** The level of cycle k (0 for the first pass), as the engine plays it. */
    double levelOf (int cycle) const noexcept;
};

/** One glitch on a lane whose x runs with time: where it sounds and what it plays. Positions are in the
    lane's own units (samples for a render's picture, slices for the editor's preview). */
struct GlitchMark
{
    double start = 0.0, end = 0.0; // where it sounds, end exclusive
    double cycle = 0.0;            // one cycle of a beat repeat
    bool forward = true;
    bool repeat = false;
    bool randomSlice = false; // plays a random slice of the recorded bar rather than the live position
};

/** Draws glitches on a lane as the scope colours them, for brakkel-render's picture and the editor's
    preview alike: the region in green when it plays forwards and in olive when reversed, the cycles of a
    beat repeat after the first in orange with a line where each begins, a lighter foot under a glitch
    that plays a random slice, and a light line where each glitch begins. Where a repeat's cycles are wide
    enough to tell apart, their shaping shows too: each cycle only as tall as its level, only as wide as its
    gate, and a tick at its pitch. */
class GlitchLanePainter final
{
public:
    /** Maps positions from..to onto the lane's width. */
    GlitchLanePainter (juce::Rectangle<float> lane, double from, double to) noexcept;

    float xOf (double position) const noexcept;

    /** Draws one glitch, clipped to the lane's span. */
    void paint (juce::Graphics& g, const GlitchMark& glitch, const CycleShape& shape) const;

    /** Cycles closer than this many pixels are drawn as one block, without lines or shaping. */
    static constexpr float minimumCycleWidth = 4.0f;

    /** The foot that marks a random slice: this share of the lane's height, and at least two pixels. */
    static constexpr float randomFootShare = 0.1f;

    static juce::Colour colourOf (const GlitchMark& glitch) noexcept;

    /** The lighter colour of a random slice's foot. */
    static juce::Colour footColourOf (const GlitchMark& glitch) noexcept;

private:
    void paintShapedCycles (juce::Graphics& g, const GlitchMark& glitch, const CycleShape& shape, float x0,
                            float x1) const;

    juce::Rectangle<float> lane;
    double from, to;
    double pixelsPerUnit;
};
