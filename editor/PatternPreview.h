#pragma once

#include "editor/EditorConnection.h"
#include "picture/GlitchLanePainter.h"
#include "state/ParameterHandles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

/** The glitches to come, as a lane drawn as brakkel-render's picture draws them: the current bar and the
    three after it, or in a pattern the whole span that loops, with the play position moving through it.

    While the transport plays, the lane runs the decisions alone from where the engine published that they
    stand (its generator, its clock, the glitch playing) with the settings as they are now, so it shows
    what will play as long as no setting changes. In a pattern, what lies behind the play position is what
    the next pass of the span plays there; free, it is what played, dimmed. While the transport is stopped
    with Deterministic on, it shows what a start at the song's beginning plays, following the seed field
    and the dice at once; with Deterministic off it says that the glitches are drawn as the song plays.

    It recomputes 25 times a second while it shows, repaints only when what it shows has changed, and
    fits any rectangle: its lettering and lines follow the window's scale. A screen reader hears the
    glitch playing and the ones that come, in words. */
class PatternPreview final : public juce::Component, private juce::Timer
{
public:
    explicit PatternPreview (const EditorConnection& connection);
    ~PatternPreview() override;

    void paint (juce::Graphics& g) override;

    /** Sizes the lettering and lines for the window's scale (0.5, 0.666 or 1). */
    void setScale (float newScale);

    /** Works the lane out again, from the engine while it plays and from the parameters while it is
        stopped, and repaints if anything it shows has changed. The timer calls it while the lane shows. */
    void update();

    /** A height in panel units at which the lane and its lettering read well at every scale. */
    static constexpr int baseHeight = 64;

    /** Where the lane's glitches come from. */
    enum class Source
    {
        waiting,      // playing, but the engine has published nothing yet
        playing,      // from where the engine's decisions stand
        fromTheStart, // stopped and seeded: a start at the song's beginning
        drawnAtPlay   // stopped, Deterministic off: nothing can be known before the start
    };

    /** One glitch of the lane. */
    struct Entry
    {
        std::int64_t index = 0; // the slice boundary that decides it, counted from the song's start
        int slices = 1;         // how many slices it sounds, to the next decision
        Glitch glitch;
        bool playsInput = false; // plays the input instead, nothing having been recorded for it
    };

    /** What the lane shows. */
    struct Lane
    {
        Source source = Source::waiting;
        std::int64_t firstBar = 0; // counted from the song's start, as the engine counts them
        int bars = 4;
        int slicesPerBar = 16;
        double sliceLength = 6000.0; // samples
        std::array<int, repeatLengths.size()> repeatSamples{};
        int span = 0;           // bars of a pattern (0: free)
        double position = -1.0; // the play position in slices from the lane's start (negative: none)
        double played = 0.0;    // slices from the lane's start that have played and are shown dimmed
        GlitchSettings settings;
        std::vector<Entry> entries;

        /** The entry that sounds at the play position (the first when there is none), or -1. */
        int current() const noexcept;
        std::int64_t firstIndex() const noexcept { return firstBar * slicesPerBar; }
        int totalSlices() const noexcept { return bars * slicesPerBar; }
    };

    const Lane& lane() const noexcept { return shown; }

    /** The lane in words: the glitch playing (or the first to play) and the ones after it, e.g. "Bar 3,
        slice 5: reversed repeat of 1/16, 4 cycles". */
    juce::String describe() const;

    /** One glitch in words, without where it falls. */
    juce::String describe (const Entry& entry) const;

    /** The most glitches one lane holds: eight bars of 128 slices (a host bar of 32 quarters). */
    static constexpr int capacity = 1024;

private:
    void timerCallback() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void fromEngine (const DecisionState& state, const GlitchSettings& settings);
    void fromTheSongsStart (const GlitchSettings& settings, Source source);
    void append (std::int64_t index, const Glitch& glitch, bool playsInput);

    /** Appends the first `count` glitches of the forecast, those before slice `before` of the lane's clock. */
    void appendForecast (int count, std::int64_t before = std::numeric_limits<std::int64_t>::max());
    void endEachAtTheNext (std::int64_t end);
    void updateTexts();

    /** What the lane's colours mean, in the order the legend under it shows them. */
    static std::vector<std::pair<juce::Colour, juce::String>> legend();
    bool showsTheSameAs (const Lane& other) const noexcept; // but for the play position
    bool sameTexts (const Lane& other) const noexcept;

    const EditorConnection connection;
    const ParameterHandles handles;

    Lane shown, previous;
    std::vector<ForecastGlitch> forecast;

    float scale = 1.0f;
    juce::Font labelFont, hintFont, footFont;
    std::array<juce::String, 8> barLabels;
    juce::String status, hint;
    float statusWidth = 0.0f, hintWidth = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternPreview)
};
