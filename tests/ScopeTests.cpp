/*
 * Checks what Scope paints: the test changes the fixture's display state, recording or delay
 * value, paints into a fresh image the size of the scope, and reads pixels back. Row 10 is probed
 * for the slice grid, glitch regions and heads, and row 27 for the waveform. With 800 columns and
 * 1600 samples a bar, a sample position halves into x, so sample 850 lands on column 425.
 */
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
        // Both pixels x - 1 and x must match either the 50/50 mix with `below` or the pure colour,
        // with each RGB channel allowed to differ by up to 9 and alpha ignored.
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

    // The write and read positions are fixed at samples 420 and 1020, so every glitch test can
    // look for the record head at x = 210 and the play head at x = 510; playing is set because the
    // stopped test expects no heads.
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
    // Declared last, so display, recording and pdc are constructed before the Scope that is given
    // them.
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
    // A slice is 800 / 16 = 50 pixels wide: slice 14 covers 700 to 750 (probe 725), the wrap fills
    // slices 0 and 1 (probes 25 and 75), and slice 2 at 125 stays background.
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
    // Reversed, the 50-pixel repeat takes the end of the region, 250 to 300, so 260 and 290 show
    // the repeat colour while 120 and 240 show reverse.
    EXPECT_EQ (at (image, 120, 10), Scope::reverseColour);
    EXPECT_EQ (at (image, 240, 10), Scope::reverseColour);
    EXPECT_EQ (at (image, 260, 10), Scope::repeatColour);
    EXPECT_EQ (at (image, 290, 10), Scope::repeatColour);

    // Played forward, the repeat moves to the start of the region, 100 to 150, so 120 is repeat
    // and 160 is forward.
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
    // Column 423 lies outside the stroke's two pixels, 424 and 425.
    EXPECT_FALSE (waveformAt (image, 423));

    setPdc (200.0f); // 100 columns left
    const auto shifted = paint();
    EXPECT_TRUE (waveformAt (shifted, 325));
    EXPECT_FALSE (waveformAt (shifted, 425));

    setPdc (1800.0f); // beyond one bar
    // 1800 is one 1600-sample bar plus 200, so the shift lands on the same 100 columns as before.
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

    // A zero-sized scope must paint into a 1 × 1 image; there is no expectation, so reaching the
    // end is the check.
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

    // Every pixel is compared before and after the flag is set; more than 500 changed pixels is
    // taken as the notice being drawn.
    for (int y = 0; y < after.getHeight(); ++y)
        for (int x = 0; x < after.getWidth(); ++x)
            changed += before.getPixelAt (x, y) != after.getPixelAt (x, y) ? 1 : 0;

    EXPECT_GT (changed, 500) << "the notice is written across the scope";
}
