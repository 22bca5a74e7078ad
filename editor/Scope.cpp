#include "editor/Scope.h"
#include "engine/BrakkelAudioProcessor.h"

Scope::Scope (const GlitchEngine::Display& displayToShow, const Recording& recordingToShow,
              const std::atomic<float>& pdcToUse)
    : display (displayToShow)
    , recording (recordingToShow)
    , pdc (pdcToUse)
{
    startTimerHz (25);
}

Scope::Scope (BrakkelAudioProcessor& p)
    : Scope (p.engine().display(), p.engine().recording(), *p.parameters.getRawParameterValue (ParameterIDs::pdc))
{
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

void Scope::paintWaveform (juce::Graphics& g, int width, int topHeight, int bottomHeight, double barLength) const
{
    g.setColour (juce::Colour (waveformColour));

    const auto samplesPerColumn = barLength / width;
    const auto k = (int) samplesPerColumn;
    const auto centre0 = topHeight / 2;
    const auto centre1 = topHeight + bottomHeight / 2;
    auto position = (double) juce::roundToInt (pdc.load());

    // The audio thread writes the recording while this reads it; only a resize must wait for us.
    const juce::ScopedLock lock (recording.resizeLock());
    const auto cleared = recording.isCleared();

    const auto peak = [&] (int channel, int start)
    {
        if (k < 1)
            return 0.0;

        auto low = 0.0, high = 0.0;
        for (int i = 0; i < k; ++i)
        {
            const auto value = recording.readForDisplay (channel, (juce::int64) start + i);
            low = i == 0 ? value : juce::jmin (low, value);
            high = i == 0 ? value : juce::jmax (high, value);
        }

        return juce::jmax (std::abs (low), std::abs (high));
    };

    for (int x = 0; x < width; ++x)
    {
        const auto q0 = cleared ? 0.0 : peak (0, (int) position);
        const auto q1 = cleared ? 0.0 : peak (1, (int) position);
        const auto a0 = q0 * topHeight * 0.5;
        const auto a1 = q1 * bottomHeight * 0.5;

        // The stroke reaches twice as far below the centre as above it.
        g.drawLine ((float) x, (float) (centre0 - a0), (float) x, (float) (centre0 + 2.0 * a0));
        g.drawLine ((float) x, (float) (centre1 - a1), (float) x, (float) (centre1 + 2.0 * a1));

        position += samplesPerColumn;

        if (position >= barLength)
            position -= barLength;
    }
}
