#include "editor/PatternPreview.h"

#include "engine/SliceClock.h"
#include "state/ParameterTable.h"
#include "state/ParameterTexts.h"
#include "vrm/uikit/Style.h"

#include <algorithm>
#include <cmath>

namespace
{
/** Bars a free lane shows: the current one and three to come. */
constexpr int freeBars = 4;

/** Grid lines closer than this many pixels are left out; the next coarser grid is drawn instead. */
constexpr float minimumGridSpacing = 4.0f;

/** How many glitches the words name: the one playing and three to come. */
constexpr int describedEntries = 4;

juce::String slicesText (int slices)
{
    return juce::String (slices) + (slices == 1 ? " slice" : " slices");
}

std::int64_t floorDivide (std::int64_t a, std::int64_t b) noexcept
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
} // namespace

PatternPreview::PatternPreview (const EditorConnection& connectionToUse)
    : connection (connectionToUse)
    , handles (ParameterHandles::from (connectionToUse.parameters))
    , forecast ((size_t) capacity)
    , labelFont (vrm::UIKit::Fonts::semiBold)
    , hintFont (vrm::UIKit::Fonts::regular)
    , footFont (vrm::UIKit::Fonts::regular)
{
    // Both lanes hold their most glitches from the start: working the lane out never allocates.
    shown.entries.reserve ((size_t) capacity);
    previous.entries.reserve ((size_t) capacity);

    setTitle ("Glitch preview");
    setOpaque (true);
    setScale (1.0f);
    update();
    updateTexts();
    startTimerHz (25); // as the scope
}

PatternPreview::~PatternPreview()
{
    stopTimer();
}

void PatternPreview::timerCallback()
{
    if (isShowing())
        update();
}

void PatternPreview::setScale (float newScale)
{
    scale = newScale;

    // Never smaller than ten pixels, so the bar numbers read at the smallest window too.
    labelFont = vrm::UIKit::Fonts::semiBold.withHeight (juce::jmax (10.0f, 13.0f * scale));
    hintFont = vrm::UIKit::Fonts::regular.withHeight (juce::jmax (10.0f, 13.0f * scale));
    footFont = vrm::UIKit::Fonts::regular.withHeight (juce::jmax (8.0f, 11.0f * scale));
    updateTexts();
    repaint();
}

//==============================================================================
void PatternPreview::update()
{
    // As the processor reads them for the engine.
    const auto settings = handles.read (connection.flags);
    const auto previousCurrent = shown.current();
    const auto previousEntry = previousCurrent >= 0 ? shown.entries[(size_t) previousCurrent] : Entry{};

    std::swap (shown, previous);
    shown.entries.clear();
    shown.settings = settings;
    shown.position = -1.0;
    shown.played = 0.0;

    DecisionState state;
    const auto published = connection.decisions.read (state) > 0;

    if (connection.display.playing.load (std::memory_order_relaxed))
    {
        if (published && state.playing)
            fromEngine (state, settings);
        else
            fromTheSongsStart (settings, Source::waiting);
    }
    else
    {
        fromTheSongsStart (settings, settings.deterministic ? Source::fromTheStart : Source::drawnAtPlay);
    }

    const auto sameGlitches = showsTheSameAs (previous);

    if (sameGlitches && juce::exactlyEqual (shown.position, previous.position))
        return;

    // The words change with the bars, the seed and the pattern; the picture with anything.
    if (! sameTexts (previous))
        updateTexts();

    repaint();

    // A screen reader hears of a new glitch, not of the play position moving through it.
    const auto current = shown.current();
    const auto changed =
        (current < 0) != (previousCurrent < 0) ||
        (current >= 0 && (shown.entries[(size_t) current].index != previousEntry.index ||
                          shown.entries[(size_t) current].glitch != previousEntry.glitch));

    if (changed)
        if (auto* handler = getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

void PatternPreview::fromEngine (const DecisionState& state, const GlitchSettings& settings)
{
    auto& lane = shown;
    const auto slices = juce::jmax (1, state.slicesPerBar);
    lane.source = Source::playing;
    lane.slicesPerBar = slices;
    lane.sliceLength = state.sliceLength;
    lane.repeatSamples = state.repeatSamples;
    const PatternSpan span (settings.pattern, slices);
    lane.span = span.barCount();
    lane.bars = span.isFree() ? freeBars : lane.span;
    lane.firstBar = span.firstBarOf (state.bar);

    // A setting changed since the boundary rules from the engine's next block on: the decisions to come
    // take it, from where the generator and the clock stand.
    auto from = state;
    from.settings = settings;

    // The glitch playing began where its count started: at this boundary when it decided here, else
    // as many boundaries back as it has run. A start plays the input up to the first decision.
    const auto now = state.bar * slices + state.slice;
    const auto ran = state.glitch.slices - state.slicesUntilDecision;
    const auto playingFrom = ! state.decided && ran >= 1 && state.slicesUntilDecision >= 1 ? now - ran : now;

    // What lies behind it: in a pattern, what the next pass of the span plays there (the generator starts
    // again from the pattern's seed at the span's start); free, what played, as the lane showed it.
    if (lane.span > 0)
    {
        auto spanStart = from;
        spanStart.seed = from.patternSeed;
        spanStart.slicesUntilDecision = 0;
        spanStart.bar = lane.firstBar;
        spanStart.slice = 0;
        appendForecast (GlitchForecast::run (spanStart, lane.span, true, forecast.data(), capacity), playingFrom);
    }
    else if (previous.source == Source::playing && previous.slicesPerBar == slices)
    {
        for (const auto& entry : previous.entries)
            if (entry.index >= lane.firstIndex() && entry.index < playingFrom)
                append (entry.index, entry.glitch, entry.playsInput);
    }

    append (playingFrom, state.glitch, state.playsInput);

    appendForecast (
        GlitchForecast::run (from, (int) (lane.firstBar + lane.bars - state.bar), false, forecast.data(), capacity));

    // A pattern's glitch still playing ends where the next span starts.
    endEachAtTheNext (lane.span > 0 ? lane.firstIndex() + lane.totalSlices()
                                    : std::numeric_limits<std::int64_t>::max());

    // The play position: the record head's place in the bar, which runs on past the boundary.
    auto inBar = state.sliceLength > 0.0
                     ? (double) connection.display.writePosition.load (std::memory_order_relaxed) / state.sliceLength
                     : (double) state.slice;

    if (inBar < state.slice - 0.5)
        inBar += slices; // the head has passed the bar line before its boundary was published

    lane.position =
        juce::jlimit (0.0, (double) lane.totalSlices(), (double) ((state.bar - lane.firstBar) * slices) + inBar);
    lane.played = lane.span > 0 ? 0.0 : lane.position;
}

void PatternPreview::fromTheSongsStart (const GlitchSettings& settings, Source source)
{
    auto& lane = shown;
    const auto& display = connection.display;

    // The bar the engine keeps while stopped; its slices as the settings cut it (following the host's bars,
    // as its meter cuts it).
    const auto slices = settings.followHostBars ? juce::jmax (1, display.slicesPerBar.load (std::memory_order_relaxed))
                                                : SliceClock::slicesPerBarFor (settings.tripletMode);
    auto barLength = display.samplesPerBar.load (std::memory_order_relaxed);

    if (! std::isfinite (barLength) || barLength < slices)
        barLength = 96000.0; // 120 BPM at 48 kHz, until the engine has a bar

    lane.source = source;
    lane.slicesPerBar = slices;
    lane.sliceLength = barLength / slices;
    lane.repeatSamples = repeatSamplesFor (lane.sliceLength, settings.userLength);
    lane.span = PatternSpan (settings.pattern, slices).barCount();
    lane.bars = lane.span > 0 ? lane.span : freeBars;
    lane.firstBar = 0;

    if (source != Source::fromTheStart)
        return;

    const auto start =
        GlitchForecast::fromSongStart (settings, settings.randomSeed, barLength, slices, lane.repeatSamples);
    appendForecast (GlitchForecast::run (start, lane.bars, true, forecast.data(), capacity));

    endEachAtTheNext (lane.span > 0 ? lane.totalSlices() : std::numeric_limits<std::int64_t>::max());
}

void PatternPreview::append (std::int64_t index, const Glitch& glitch, bool playsInput)
{
    if (shown.entries.size() >= (size_t) capacity)
        return;

    // An entry holds what plays: where nothing was recorded for the glitch, the input.
    DecisionPoint point;
    point.slicesPerBar = shown.slicesPerBar;
    point.sliceLength = shown.sliceLength;
    point.livePosition = (double) (index - floorDivide (index, shown.slicesPerBar) * shown.slicesPerBar) * shown.sliceLength;
    shown.entries.push_back (
        { index, glitch.slices, playsInput ? GlitchDecision::playedAsInput (glitch, point) : glitch, playsInput });
}


void PatternPreview::appendForecast (int count, std::int64_t before)
{
    for (int i = 0; i < count; ++i)
        if (const auto& f = forecast[(size_t) i]; f.bar * shown.slicesPerBar + f.slice < before)
            append (f.bar * shown.slicesPerBar + f.slice, f.glitch, false);
}

void PatternPreview::endEachAtTheNext (std::int64_t end)
{
    auto& entries = shown.entries;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto next = i + 1 < entries.size() ? entries[i + 1].index : end;
        entries[i].slices =
            (int) juce::jlimit ((std::int64_t) 0, (std::int64_t) entries[i].glitch.slices, next - entries[i].index);
    }
}

int PatternPreview::Lane::current() const noexcept
{
    if (entries.empty())
        return -1;

    if (position < 0.0)
        return 0;

    const auto at = firstIndex() + (std::int64_t) std::floor (position);

    for (int i = (int) entries.size() - 1; i >= 0; --i)
        if (entries[(size_t) i].index <= at)
            return i;

    return 0;
}

bool PatternPreview::sameTexts (const Lane& other) const noexcept
{
    const auto& a = shown;
    const auto& b = other;
    return a.source == b.source && a.firstBar == b.firstBar && a.bars == b.bars && a.span == b.span &&
           a.settings.deterministic == b.settings.deterministic && a.settings.randomSeed == b.settings.randomSeed &&
           a.settings.pattern == b.settings.pattern;
}

bool PatternPreview::showsTheSameAs (const Lane& other) const noexcept
{
    const auto& a = shown;
    const auto& b = other;

    if (! sameTexts (other) || a.slicesPerBar != b.slicesPerBar || a.entries.size() != b.entries.size() ||
        a.repeatSamples != b.repeatSamples || ! juce::exactlyEqual (a.sliceLength, b.sliceLength) ||
        a.settings.tripletMode != b.settings.tripletMode || a.settings.userLength != b.settings.userLength ||
        ! juce::exactlyEqual (a.settings.repeatPitch, b.settings.repeatPitch) ||
        ! juce::exactlyEqual (a.settings.repeatDecay, b.settings.repeatDecay) ||
        ! juce::exactlyEqual (a.settings.repeatGate, b.settings.repeatGate))
        return false;

    for (size_t i = 0; i < a.entries.size(); ++i)
        if (a.entries[i].index != b.entries[i].index || a.entries[i].slices != b.entries[i].slices ||
            a.entries[i].playsInput != b.entries[i].playsInput ||
            a.entries[i].glitch != b.entries[i].glitch)
            return false;

    return true;
}

//==============================================================================
void PatternPreview::updateTexts()
{
    const auto& lane = shown;

    for (size_t bar = 0; bar < barLabels.size(); ++bar)
        barLabels[bar] = (int) bar < lane.bars ? juce::String (lane.firstBar + (std::int64_t) bar + 1) : juce::String();

    const auto pattern =
        lane.span > 0 ? "pattern of " + ParameterTexts::pattern (lane.settings.pattern) : juce::String ("FREE");
    const auto seed = "seed " + juce::String (lane.settings.randomSeed);

    switch (lane.source)
    {
        case Source::playing:
            status = lane.settings.deterministic ? pattern + ", " + seed : pattern;
            hint = {};
            break;
        case Source::fromTheStart:
            status = "From the start, " + seed + ", " + pattern;
            hint = {};
            break;
        case Source::drawnAtPlay:
            status = pattern;
            hint = "Deterministic is off: the glitches are drawn as the song plays";
            break;
        case Source::waiting:
            status = pattern;
            hint = {};
            break;
    }

    statusWidth = juce::GlyphArrangement::getStringWidth (footFont, status);
    hintWidth = juce::GlyphArrangement::getStringWidth (hintFont, hint);
}

juce::String PatternPreview::describe (const Entry& entry) const
{
    const auto& lane = shown;
    const auto& glitch = entry.glitch;

    if (entry.playsInput)
        return "the input (nothing recorded to play yet), " + slicesText (entry.slices);

    juce::String words = glitch.forward ? "forward" : "reversed";

    if (glitch.repeat && glitch.cycleSamples > 0)
    {
        // The repeat length by the name of its knob; the user length in samples.
        const auto row = std::find (lane.repeatSamples.begin(), lane.repeatSamples.end(), glitch.cycleSamples);
        const auto index = (size_t) std::distance (lane.repeatSamples.begin(), row);
        const auto name =
            row == lane.repeatSamples.end() || index == userRepeatLength
                ? ParameterTexts::sampleLength (glitch.cycleSamples)
                : juce::String (repeatLengthRows()[index]->name).fromLastOccurrenceOf (":", false, false).trim();
        // A cycle's length is truncated to whole samples, so a glitch of four sixteenths holds four cycles
        // of a sixteenth and a sliver, under its fade: a sliver of less than a hundredth of a cycle is none.
        const auto sounding = entry.slices * lane.sliceLength;
        const auto cycles = juce::jmax (1, (int) std::ceil (sounding / glitch.cycleSamples - 0.01));
        words << " repeat of " << name << ", " << cycles << (cycles == 1 ? " cycle" : " cycles");

        const auto shape = CycleShape::of (lane.settings);

        if (! juce::exactlyEqual (shape.pitch, 0.0f))
            words << ", " << ParameterTexts::semitones (shape.pitch) << " a cycle";

        if (shape.decay > 0.0f)
            words << ", fading " << ParameterTexts::percent (shape.decay) << " a cycle";

        if (shape.gate < 100.0f)
            words << ", gated to " << ParameterTexts::percent (shape.gate);
    }
    else
    {
        words << ", " << slicesText (entry.slices);
    }

    if (glitch.randomPosition)
        words << ", from slice " << (juce::roundToInt (glitch.readStart / lane.sliceLength) + 1);

    return words;
}

juce::String PatternPreview::describe() const
{
    const auto& lane = shown;
    const auto where = [&lane] (const Entry& entry)
    {
        const auto bar = floorDivide (entry.index, lane.slicesPerBar);
        return "Bar " + juce::String (bar + 1) + ", slice " + juce::String (entry.index - bar * lane.slicesPerBar + 1) +
               ": ";
    };

    const auto list = [&] (int from)
    {
        juce::StringArray items;

        for (auto i = from; i < (int) lane.entries.size() && i < from + describedEntries; ++i)
            items.add (where (lane.entries[(size_t) i]) + describe (lane.entries[(size_t) i]));

        return items.joinIntoString (". ");
    };

    switch (lane.source)
    {
        case Source::drawnAtPlay:
            return "Stopped. " + hint + ". Switch Deterministic on to see them before you play.";
        case Source::waiting:
            return "Playing, waiting for the first slice.";
        case Source::fromTheStart:
            return "Stopped. A start from the beginning plays, " + status.fromFirstOccurrenceOf (", ", false, false) +
                   ": " + list (0) + ".";
        case Source::playing:
            break;
    }

    const auto current = lane.current();
    return current < 0 ? "Playing, " + status + "."
                       : "Playing, " + status + ". Now " + list (current).replaceFirstOccurrenceOf ("Bar", "bar") + ".";
}

//==============================================================================
void PatternPreview::paint (juce::Graphics& g)
{
    const auto& lane = shown;
    g.fillAll (juce::Colour (ScopeColours::background));

    // A row for the bar numbers along the top, the lane, and a row under it with what the colours mean and
    // the lane's state.
    const auto pad = juce::jmax (2.0f, 4.0f * scale);
    const auto labelHeight = labelFont.getHeight() + pad * 0.5f, footHeight = footFont.getHeight() + pad * 0.5f;
    const auto area = getLocalBounds().toFloat().reduced (pad, pad * 0.5f);
    const auto labels = area.withHeight (labelHeight);
    const auto foot = area.withTrimmedTop (area.getHeight() - footHeight);
    const auto laneArea = area.withTrimmedTop (labelHeight).withTrimmedBottom (footHeight);

    if (laneArea.getWidth() < 1.0f || laneArea.getHeight() < 1.0f)
        return;

    const auto total = (double) lane.totalSlices();
    const GlitchLanePainter painter (laneArea, 0.0, total);
    const auto shape = CycleShape::of (lane.settings);
    const auto first = (double) lane.firstIndex();

    for (const auto& entry : lane.entries)
    {
        const auto& glitch = entry.glitch;
        const auto start = (double) entry.index - first;
        painter.paint (g,
                       { start, start + entry.slices, glitch.cycleSamples / lane.sliceLength, glitch.forward,
                         glitch.repeat, glitch.randomPosition },
                       shape);
    }

    // The slice grid, as thin as there is room for: every slice, or the beats, or the bars alone.
    const auto pixelsPerSlice = laneArea.getWidth() / (float) total;
    const auto slicesPerBeat = SliceClock::slicesPerBarFor (lane.settings.tripletMode) / 4;
    const auto step = pixelsPerSlice >= minimumGridSpacing                           ? 1
                      : pixelsPerSlice * (float) slicesPerBeat >= minimumGridSpacing ? slicesPerBeat
                                                                                     : lane.slicesPerBar;
    const auto top = laneArea.getY(), bottom = laneArea.getBottom();

    for (int slice = 0; slice < lane.totalSlices(); slice += step)
    {
        const auto isBar = slice % lane.slicesPerBar == 0;
        g.setColour (isBar ? juce::Colour (ScopeColours::grid).brighter() : juce::Colour (ScopeColours::grid));
        g.drawVerticalLine ((int) painter.xOf (slice), top, bottom);
    }

    // A pattern starts again from the seed where the lane begins (and again where it ends).
    const auto lineWidth = juce::jmax (1.0f, 2.0f * scale);

    if (lane.span > 0)
    {
        g.setColour (juce::Colour (ScopeColours::patternStart));
        g.fillRect (juce::Rectangle<float> (laneArea.getX(), labels.getY(), lineWidth, bottom - labels.getY()));
        g.fillRect (juce::Rectangle<float> (laneArea.getRight() - lineWidth, top, lineWidth, bottom - top));
    }

    if (lane.position >= 0.0)
    {
        const auto x = painter.xOf (lane.position);

        // Free, what has played is dimmed: the lane runs on from the play position.
        if (lane.played > 0.0)
        {
            g.setColour (juce::Colour (ScopeColours::background).withAlpha (0.55f));
            g.fillRect (juce::Rectangle<float> (laneArea.getX(), top, painter.xOf (lane.played) - laneArea.getX(),
                                                bottom - top));
        }

        // On whole pixels, so it stays one crisp line as it moves.
        g.setColour (juce::Colour (ScopeColours::playHead));
        g.fillRect (
            juce::Rectangle<float> (std::round (x - lineWidth * 0.5f), top, std::round (lineWidth), bottom - top));
    }

    // Bar numbers over their bars, as a host counts them.
    g.setFont (labelFont);
    g.setColour (juce::Colour (ScopeColours::waveform));
    const auto barWidth = laneArea.getWidth() / (float) lane.bars;

    for (int bar = 0; bar < lane.bars && bar < (int) barLabels.size(); ++bar)
    {
        const auto x = painter.xOf ((double) bar * lane.slicesPerBar) + pad;
        g.drawText (barLabels[(size_t) bar],
                    juce::Rectangle<float> (x, labels.getY(), barWidth - pad, labels.getHeight()),
                    juce::Justification::centredLeft, false);
    }

    // Under the lane: what its colours mean on the left, its state on the right, shortened where the
    // window leaves too little room for all of it.
    g.setFont (footFont);
    const auto swatch = footFont.getHeight() * 0.6f;
    auto legendRight = foot.getX();

    for (const auto& [colour, words] : legend())
    {
        const auto wordsWidth = juce::GlyphArrangement::getStringWidth (footFont, words);
        g.setColour (colour);
        g.fillRect (juce::Rectangle<float> (legendRight, foot.getCentreY() - swatch * 0.5f, swatch, swatch));
        g.setColour (juce::Colour (ScopeColours::waveform));
        g.drawText (
            words,
            juce::Rectangle<float> (legendRight + swatch * 1.5f, foot.getY(), wordsWidth + 1.0f, foot.getHeight()),
            juce::Justification::centredLeft, false);
        legendRight += swatch * 1.5f + wordsWidth + swatch * 2.0f;
    }

    g.drawText (status, foot.withTrimmedLeft (juce::jmax (0.0f, legendRight - foot.getX())),
                juce::Justification::centredRight, true);

    if (hint.isNotEmpty())
    {
        // On a plate of its own, clear of the grid.
        const auto plate =
            laneArea.withSizeKeepingCentre (juce::jmin (laneArea.getWidth(), hintWidth + 4.0f * pad),
                                            juce::jmin (laneArea.getHeight(), hintFont.getHeight() + pad));
        g.setColour (juce::Colour (ScopeColours::background));
        g.fillRect (plate);
        g.setColour (juce::Colour (ScopeColours::waveform));
        g.setFont (hintFont);
        g.drawFittedText (hint, plate.toNearestInt(), juce::Justification::centred, 2);
    }
}

std::vector<std::pair<juce::Colour, juce::String>> PatternPreview::legend()
{
    GlitchMark forward, reversed;
    reversed.forward = false;
    return { { GlitchLanePainter::colourOf (forward), "forward" },
             { GlitchLanePainter::colourOf (reversed), "reversed" },
             { juce::Colour (ScopeColours::repeat), "repeat" },
             { GlitchLanePainter::footColourOf (forward), "random slice" } };
}

//==============================================================================
std::unique_ptr<juce::AccessibilityHandler> PatternPreview::createAccessibilityHandler()
{
    // Read only: the lane in words, worked out when a screen reader asks.
    struct Words final : juce::AccessibilityTextValueInterface
    {
        explicit Words (const PatternPreview& p)
            : preview (p)
        {
        }

        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override { return preview.describe(); }
        void setValueAsString (const juce::String&) override {}

        const PatternPreview& preview;
    };

    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::staticText, juce::AccessibilityActions(),
        juce::AccessibilityHandler::Interfaces{ std::make_unique<Words> (*this) });
}
