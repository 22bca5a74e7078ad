#include "editor/Scope.h"

#include <gtest/gtest.h>

namespace
{
struct ScopeFixture : ::testing::Test
{
    ScopeFixture()
    {
        recording.allocate (44100 * 60, 44100 * 4);
        display.samplesPerBar = 1600.0; // two samples per column at 800 pixels
        scope.setSize (800, 150);
    }

    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, scope.getWidth(), scope.getHeight(), true);
        juce::Graphics g (image);
        scope.paint (g);
        return image;
    }

    static juce::uint32 at (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getARGB(); }

    /** A one-pixel line at x is drawn anti-aliased across pixels x - 1 and x, half over what lies below. */
    static bool lineAt (const juce::Image& image, int x, juce::uint32 colour,
                        juce::uint32 below = Scope::backgroundColour)
    {
        const auto blend = juce::Colour (below).interpolatedWith (juce::Colour (colour), 0.5f);

        for (const auto px : { x - 1, x })
        {
            const auto c = image.getPixelAt (px, 10);
            const auto close = [&] (juce::Colour target)
            {
                return std::abs (c.getRed() - target.getRed()) < 10 &&
                       std::abs (c.getGreen() - target.getGreen()) < 10 &&
                       std::abs (c.getBlue() - target.getBlue()) < 10;
            };

            if (! close (blend) && ! close (juce::Colour (colour)))
                return false;
        }

        return true;
    }

    void setGlitch (int start, int slices, bool isForward, bool repeat, int repeatLength)
    {
        display.playing = true;
        display.glitchStartSlice = start;
        display.glitchSlices = slices;
        display.forward = isForward;
        display.repeatActive = repeat;
        display.repeatLength = repeatLength;
        display.writePosition = 420; // x = 210
        display.readPosition = 1020; // x = 510
    }

    void setPdc (float samples) { pdc = samples; }

    GlitchEngine::Display display;
    Recording recording;
    std::atomic<float> pdc{ 0.0f };
    Scope scope{ display, recording, pdc };
};
} // namespace

TEST_F (ScopeFixture, StoppedShowsOnlyBackgroundGridAndAFlatWaveform)
{
    const auto image = paint();
    EXPECT_EQ (at (image, 25, 10), Scope::backgroundColour);
    EXPECT_TRUE (lineAt (image, 50, Scope::gridColour)) << "16 slices of 50 pixels";
    EXPECT_TRUE (lineAt (image, 200, Scope::gridColour));
    EXPECT_FALSE (lineAt (image, 500, Scope::playHeadColour)) << "no heads while stopped";
}

TEST_F (ScopeFixture, TripletModeDrawsTwelveSlices)
{
    display.slicesPerBar = 12;
    const auto image = paint();
    EXPECT_NE (at (image, 66, 10), Scope::backgroundColour); // 800 / 12 = 66.67
    EXPECT_NE (at (image, 133, 10), Scope::backgroundColour);
    EXPECT_FALSE (lineAt (image, 50, Scope::gridColour));
}

TEST_F (ScopeFixture, AGlitchRegionPastTheRightEdgeWrapsToTheLeft)
{
    setGlitch (14, 4, true, false, 0); // slices 14, 15, then 0 and 1 again
    const auto image = paint();
    EXPECT_EQ (at (image, 725, 10), Scope::forwardColour);
    EXPECT_EQ (at (image, 25, 10), Scope::forwardColour);
    EXPECT_EQ (at (image, 75, 10), Scope::forwardColour);
    EXPECT_EQ (at (image, 125, 10), Scope::backgroundColour);
    EXPECT_TRUE (lineAt (image, 210, Scope::recordHeadColour));
    EXPECT_TRUE (lineAt (image, 510, Scope::playHeadColour));
}

TEST_F (ScopeFixture, AReversedRepeatSitsAtTheEndOfItsRegion)
{
    setGlitch (2, 4, false, true, 100); // region 100..300, repeat 50 pixels wide
    const auto image = paint();
    EXPECT_EQ (at (image, 120, 10), Scope::reverseColour);
    EXPECT_EQ (at (image, 240, 10), Scope::reverseColour);
    EXPECT_EQ (at (image, 260, 10), Scope::repeatColour);
    EXPECT_EQ (at (image, 290, 10), Scope::repeatColour);

    setGlitch (2, 4, true, true, 100);
    const auto forwards = paint();
    EXPECT_EQ (at (forwards, 120, 10), Scope::repeatColour);
    EXPECT_EQ (at (forwards, 160, 10), Scope::forwardColour);
}

TEST_F (ScopeFixture, TheWaveformShowsEachColumnsPeakAndPdcShiftsIt)
{
    // A single loud sample at index 850: column 425 of the bar (clear of the grid lines every 50).
    recording.write (850, 1.0, 0.0);
    recording.markInUse();

    // 10 px above the upper centre; the one-pixel stroke at x covers pixels x - 1 and x.
    const auto waveformAt = [] (const juce::Image& image, int x)
    { return image.getPixelAt (x, 27).getARGB() != Scope::backgroundColour; };

    const auto image = paint();
    EXPECT_TRUE (waveformAt (image, 425));
    EXPECT_FALSE (waveformAt (image, 423));

    setPdc (200.0f); // 100 columns left
    const auto shifted = paint();
    EXPECT_TRUE (waveformAt (shifted, 325));
    EXPECT_FALSE (waveformAt (shifted, 425));

    setPdc (1800.0f); // beyond one bar
    const auto folded = paint();
    EXPECT_TRUE (waveformAt (folded, 325)) << "folded back by one bar";

    recording.allocate (44100 * 60, 44100 * 4); // a new recording is silent
    EXPECT_FALSE (waveformAt (paint(), 325));
}

TEST_F (ScopeFixture, TinyAndEmptyScopesStillPaint)
{
    display.samplesPerBar = 100.0; // fewer samples than columns
    recording.write (10, 1.0, 0.0);
    recording.markInUse();
    EXPECT_EQ (at (paint(), 401, 27), Scope::backgroundColour);

    scope.setSize (0, 0);
    juce::Image image (juce::Image::ARGB, 1, 1, true);
    juce::Graphics g (image);
    scope.paint (g);
}

TEST_F (ScopeFixture, SaysSoWhenThereIsNoRecording)
{
    const auto before = paint();
    display.recordingUnavailable = true;
    const auto after = paint();

    int changed = 0;

    for (int y = 0; y < after.getHeight(); ++y)
        for (int x = 0; x < after.getWidth(); ++x)
            changed += before.getPixelAt (x, y) != after.getPixelAt (x, y) ? 1 : 0;

    EXPECT_GT (changed, 500) << "the notice is written across the scope";
}

namespace
{
/** The scope's picture drawn the plain way, every column's peak read afresh: what the scope must keep
    showing, however it gets there. With `strokesAsLines` each column's stroke is drawn as the one-pixel line
    it always was; otherwise as the equal rectangle the scope now fills, which is many times faster. */
juce::Image referencePicture (const GlitchEngine::Display& display, const Recording& recording, float pdc, int width,
                              int height, bool strokesAsLines)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (Scope::backgroundColour));

    const auto topHeight = height / 2;
    const auto bottomHeight = height - topHeight;
    const auto slices = display.slicesPerBar.load();
    const auto sliceWidth = (float) ((double) width / slices);
    const auto barLength = display.samplesPerBar.load();
    const auto h = (float) height;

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
        g.setColour (juce::Colour (isForward ? Scope::forwardColour : Scope::reverseColour));
        fillWrapped (x0, (float) glitchSlices * sliceWidth);

        if (display.repeatActive.load())
        {
            const auto f = (double) width * ((double) display.repeatLength.load() / barLength);
            const auto xr = isForward ? (double) x0 : (double) x0 + ((double) ((float) glitchSlices * sliceWidth) - f);
            g.setColour (juce::Colour (Scope::repeatColour));
            fillWrapped ((float) xr, (float) f);
        }

        for (const auto& [position, colour] : { std::pair{ display.writePosition.load(), Scope::recordHeadColour },
                                                std::pair{ display.readPosition.load(), Scope::playHeadColour } })
        {
            const auto x = (float) ((double) width * ((double) position / barLength));
            g.setColour (juce::Colour (colour));
            g.drawLine (x, 0.0f, x, h);
        }
    }

    g.setColour (juce::Colour (Scope::gridColour));

    for (int i = 0; i < slices; ++i)
        g.drawLine ((float) i * sliceWidth, 0.0f, (float) i * sliceWidth, h);

    g.setColour (juce::Colour (Scope::waveformColour));
    const auto samplesPerColumn = barLength / width;
    const auto k = (int) samplesPerColumn;
    auto position = (double) juce::roundToInt (pdc);

    const auto peak = [&] (int channel, int start)
    {
        auto low = 0.0, high = 0.0;

        for (int i = 0; i < k; ++i)
        {
            const auto value = recording.readForDisplay (channel, (juce::int64) start + i);
            low = i == 0 ? value : juce::jmin (low, value);
            high = i == 0 ? value : juce::jmax (high, value);
        }

        return k < 1 || recording.isCleared() ? 0.0 : juce::jmax (std::abs (low), std::abs (high));
    };

    const auto stroke = [&] (int x, double top, double bottom)
    {
        if (strokesAsLines)
            g.drawLine ((float) x, (float) top, (float) x, (float) bottom);
        else
            g.fillRect (juce::Rectangle<float> ((float) x - 0.5f, (float) top, 1.0f, (float) bottom - (float) top));
    };

    for (int x = 0; x < width; ++x)
    {
        const auto a0 = peak (0, (int) position) * topHeight * 0.5;
        const auto a1 = peak (1, (int) position) * bottomHeight * 0.5;
        stroke (x, topHeight / 2 - a0, topHeight / 2 + 2.0 * a0);
        stroke (x, topHeight + bottomHeight / 2 - a1, topHeight + bottomHeight / 2 + 2.0 * a1);
        position += samplesPerColumn;

        if (position >= barLength)
            position -= barLength;
    }

    return image;
}

/** Pixels that differ by more than `tolerance` levels in any channel. */
int differingPixels (const juce::Image& a, const juce::Image& b, int tolerance = 0)
{
    int differing = 0;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const auto far = [tolerance] (int u, int v) { return std::abs (u - v) > tolerance; };
            differing += far (p.getRed(), q.getRed()) || far (p.getGreen(), q.getGreen()) ||
                                 far (p.getBlue(), q.getBlue()) || far (p.getAlpha(), q.getAlpha())
                             ? 1
                             : 0;
        }
    }

    return differing;
}
} // namespace

TEST_F (ScopeFixture, ThePictureStaysTheSameWhileTheRecordingChanges)
{
    // A bar of noise, the heads moving on, new audio written behind the record head, the pdc moved, the
    // recording cleared: after every step the picture is the one drawn afresh.
    scope.setSize (1200, 150);
    display.samplesPerBar = 96000.0;
    display.playing = true;
    display.glitchSlices = 3;
    display.glitchStartSlice = 14;
    display.repeatActive = true;
    display.repeatLength = 1500;
    juce::Random random (9);

    for (int i = 0; i < 96000; ++i)
        recording.write (i, random.nextDouble() - 0.5, random.nextDouble() * 0.2);

    recording.markInUse();

    const auto check = [&] (const char* step)
    {
        // Exactly the picture drawn afresh; and, stroke for stroke, no pixel more than 4 levels away from
        // the lines the scope used to draw.
        const auto picture = paint();
        EXPECT_EQ (differingPixels (picture, referencePicture (display, recording, pdc.load(), 1200, 150, false)), 0)
            << step;
        EXPECT_EQ (differingPixels (picture, referencePicture (display, recording, pdc.load(), 1200, 150, true), 4), 0)
            << step;
    };

    check ("a whole bar");

    for (int step = 0; step < 6; ++step)
    {
        const auto from = display.writePosition.load();

        for (int i = 0; i < 1920; ++i)
            recording.write ((from + i) % 96000, 0.9 * std::sin (i * 0.01), -0.9);

        display.samplesRecorded += 1920;
        display.writePosition = (from + 1920) % 96000;
        display.readPosition = (display.readPosition + 1920) % 96000;
        check ("the record head moved on");
    }

    display.writePosition = 95000;

    for (int i = 95000; i < 96000 + 3000; ++i)
        recording.write (i % 96000, 0.7, 0.7);

    display.samplesRecorded += 4000;
    display.writePosition = 3000;
    check ("across the bar's end");

    setPdc (1234.0f);
    check ("pdc moved");

    recording.clear();
    check ("cleared");
}
