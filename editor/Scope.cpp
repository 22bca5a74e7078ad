#include "editor/Scope.h"

Scope::Scope (const GlitchEngine::Display& displayToShow, const Recording& recordingToShow,
              const std::atomic<float>& pdcToUse)
    : display (displayToShow)
    , recording (recordingToShow)
    , pdc (pdcToUse)
{
    startTimerHz (25);
}

Scope::~Scope()
{
    stopTimer();
}

void Scope::timerCallback()
{
    repaint();
}

void Scope::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();

    g.fillAll (juce::Colour (backgroundColour));

    const auto topHeight = height / 2;
    const auto bottomHeight = height - topHeight;
    const auto slices = display.slicesPerBar.load();
    const auto sliceWidth = (float) ((double) width / slices);
    const auto barLength = display.samplesPerBar.load();
    const auto h = (float) height;

    // Draws a band that may run past the right edge, continuing from the left.
    const auto fillWrapped = [&] (float x, float w)
    {
        g.fillRect (x, 0.0f, w, h);

        if (x + w > (float) width)
            g.fillRect (0.0f, 0.0f, x + w - (float) width, h);
    };

    if (display.playing.load())
    {
        const auto isForward = display.forward.load();
        const auto glitchSlices = display.glitchSlices.load();
        const auto x0 = (float) display.glitchStartSlice.load() * sliceWidth;
        const auto w0 = (float) glitchSlices * sliceWidth;

        g.setColour (juce::Colour (isForward ? forwardColour : reverseColour));
        fillWrapped (x0, w0);

        if (display.repeatActive.load())
        {
            // A reversed glitch plays its repeat from the end of its region.
            const auto f = (double) width * ((double) display.repeatLength.load() / barLength);
            const auto xr = isForward ? (double) x0 : (double) x0 + ((double) ((float) glitchSlices * sliceWidth) - f);
            g.setColour (juce::Colour (repeatColour));
            fillWrapped ((float) xr, (float) f);
        }

        const auto head = [&] (int position, juce::uint32 colour)
        {
            const auto x = (float) ((double) width * ((double) position / barLength));
            g.setColour (juce::Colour (colour));
            g.drawLine (x, 0.0f, x, h);
        };

        head (display.writePosition.load(), recordHeadColour);
        head (display.readPosition.load(), playHeadColour);
    }

    g.setColour (juce::Colour (gridColour));

    for (int i = 0; i < slices; ++i)
        g.drawLine ((float) i * sliceWidth, 0.0f, (float) i * sliceWidth, h);

    if (width >= 1)
        paintWaveform (g, width, topHeight, bottomHeight, barLength);

    if (display.recordingUnavailable.load())
    {
        g.setColour (juce::Colour (waveformColour));
        g.setFont ((float) height * 0.2f);
        g.drawFittedText (unavailableText, getLocalBounds().reduced (8), juce::Justification::centred, 2);
    }
}

void Scope::updatePeaks (int width, double barLength)
{
    const auto samplesPerColumn = barLength / width;
    const auto k = (int) samplesPerColumn;
    const auto start = juce::roundToInt (pdc.load());

    // What the audio thread has done since the last paint. The record head's position is published after
    // the samples behind it, so everything up to it is there to be read.
    const auto recorded = display.samplesRecorded.load (std::memory_order_relaxed);
    const auto jumps = display.recordHeadJumps.load (std::memory_order_relaxed);
    const auto take = recording.displayedTake();
    const auto write = display.writePosition.load (std::memory_order_acquire);
    const auto cleared = recording.isCleared();

    auto& c = peaks;
    const auto sameLayout = c.width == width && juce::exactlyEqual (c.barLength, barLength) && c.start == start;
    const auto sameTake = c.take == take && c.jumps == jumps && c.cleared == cleared;
    const auto newSamples = recorded - c.recorded;

    // Samples the record head may have written since: those just behind it, and a margin either side for
    // a host whose bar offsets move by a sample between blocks.
    constexpr int margin = 64;
    const auto wholeBar = (juce::int64) std::ceil (barLength) + 1;
    const auto recomputeAll = ! sameLayout || ! sameTake || newSamples < 0 || newSamples + 2 * margin >= wholeBar;

    if (! sameLayout)
    {
        // Where each column's samples start: stepped exactly as the picture has always stepped them.
        c.columnStart.resize ((size_t) width);
        c.peak0.assign ((size_t) width, 0.0);
        c.peak1.assign ((size_t) width, 0.0);
        auto position = (double) start;

        for (int x = 0; x < width; ++x)
        {
            c.columnStart[(size_t) x] = (int) position;
            position += samplesPerColumn;

            if (position >= barLength)
                position -= barLength;
        }
    }

    const auto peak = [&] (int channel, int from)
    {
        if (k < 1 || cleared)
            return 0.0;

        auto low = 0.0, high = 0.0;

        for (int i = 0; i < k; ++i)
        {
            const auto value = recording.readForDisplay (channel, (juce::int64) from + i);
            low = i == 0 ? value : juce::jmin (low, value);
            high = i == 0 ? value : juce::jmax (high, value);
        }

        return juce::jmax (std::abs (low), std::abs (high));
    };

    // The indices written since the last paint, as at most two ranges within the bar.
    const auto changedFrom = (juce::int64) c.writePosition - margin;
    const auto changedTo = (juce::int64) write + margin;
    const auto touches = [&] (juce::int64 from, juce::int64 to)
    {
        if (recomputeAll)
            return true;

        if (newSamples == 0)
            return false;

        const auto overlaps = [&] (juce::int64 a, juce::int64 b) { return from < b && a < to; };
        auto a = changedFrom, b = changedTo;

        if (b < a)
            b += wholeBar; // the record head passed the bar's end

        // Compare in the bar's own indices, once as they are and once a bar later or earlier.
        return overlaps (a, b) || overlaps (a - wholeBar, b - wholeBar) || overlaps (a + wholeBar, b + wholeBar);
    };

    for (int x = 0; x < width; ++x)
    {
        const auto from = c.columnStart[(size_t) x];

        if (touches (from, (juce::int64) from + k))
        {
            c.peak0[(size_t) x] = peak (0, from);
            c.peak1[(size_t) x] = peak (1, from);
        }
    }

    c.width = width;
    c.barLength = barLength;
    c.start = start;
    c.take = take;
    c.jumps = jumps;
    c.cleared = cleared;
    c.recorded = recorded;
    c.writePosition = write;
}

void Scope::paintWaveform (juce::Graphics& g, int width, int topHeight, int bottomHeight, double barLength)
{
    {
        // The audio thread writes the recording while this reads it; only a resize must wait for us.
        const juce::ScopedLock lock (recording.resizeLock());
        updatePeaks (width, barLength);
    }

    g.setColour (juce::Colour (waveformColour));

    const auto centre0 = topHeight / 2;
    const auto centre1 = topHeight + bottomHeight / 2;

    // One-pixel strokes centred on each column, as lines drawn from the top of the peak to its foot would
    // be; the stroke reaches twice as far below the centre as above it.
    const auto stroke = [&g] (int x, double top, double bottom)
    { g.fillRect (juce::Rectangle<float> ((float) x - 0.5f, (float) top, 1.0f, (float) bottom - (float) top)); };

    for (int x = 0; x < width; ++x)
    {
        const auto a0 = peaks.peak0[(size_t) x] * topHeight * 0.5;
        const auto a1 = peaks.peak1[(size_t) x] * bottomHeight * 0.5;
        stroke (x, centre0 - a0, centre0 + 2.0 * a0);
        stroke (x, centre1 - a1, centre1 + 2.0 * a1);
    }
}
