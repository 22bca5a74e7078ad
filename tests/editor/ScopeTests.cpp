#include "editor/Scope.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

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
/** The loudest sample of one channel in each pixel column, as the scope must show it: column x shows the
    `bar / width` samples from pdc + x * bar / width on, folded into the bar. A cleared recording shows none. */
std::vector<double> columnPeaks (const Recording& recording, int channel, int pdc, int width, int bar)
{
    const auto perColumn = bar / width;
    std::vector<double> peaks ((size_t) width, 0.0);

    if (recording.isCleared())
        return peaks;

    for (int x = 0; x < width; ++x)
        for (int i = 0; i < perColumn; ++i)
            peaks[(size_t) x] = std::max (
                peaks[(size_t) x], std::abs (recording.readForDisplay (channel, (pdc + x * perColumn) % bar + i)));

    return peaks;
}

/** Rows y in [top, bottom) of pixel column x where the waveform's light grey shows through: no colour under
    it comes near its blue. */
int waveformRows (const juce::Image& image, int x, int top, int bottom)
{
    int rows = 0;

    for (int y = top; y < bottom; ++y)
        rows += image.getPixelAt (x, y).getBlue() >= 0x50 ? 1 : 0;

    return rows;
}

bool isRecordHeadRed (juce::Colour c)
{
    return c.getRed() >= 0x80 && c.getRed() - c.getGreen() >= 0x50 && c.getBlue() <= 0x40;
}

bool isPlayHeadWhite (juce::Colour c)
{
    return c.getRed() >= 0x80 && c.getGreen() >= 0x80 && c.getBlue() >= 0x80;
}
} // namespace

TEST_F (ScopeFixture, ThePictureStaysTheSameWhileTheRecordingChanges)
{
    // A bar of noise, the heads moving on, new audio written behind the record head, the pdc moved, the
    // recording cleared: after every step the picture shows the region, the repeat, the heads and every
    // column's peak where they are now, and nothing where they were.
    constexpr int width = 1200, bar = 96000;
    scope.setSize (width, 150);
    display.samplesPerBar = (double) bar;
    display.playing = true;
    display.glitchSlices = 3;
    display.glitchStartSlice = 14;
    display.repeatActive = true;
    display.repeatLength = 1500;
    display.writePosition = 20000;
    display.readPosition = 50000;
    juce::Random random (9);

    for (int i = 0; i < bar; ++i)
        recording.write (i, random.nextDouble() - 0.5, random.nextDouble() * 0.2);

    recording.markInUse();

    const auto check = [&] (const char* step)
    {
        SCOPED_TRACE (step);
        const auto picture = paint();
        const auto xOf = [&] (int position) { return (double) position * width / bar; };
        const auto recordHead = xOf (display.writePosition), playHead = xOf (display.readPosition);
        const auto near = [] (int x, double line) { return std::abs ((double) x + 0.5 - line) < 1.5; };
        const auto nearAHead = [&] (int x) { return near (x, recordHead) || near (x, playHead); };

        // Row 1, above the loudest waveform: the region plays forwards from slice 14 for three slices, past
        // the right edge and on from the left one, with the repeat's cycle (18.75 pixels) at its start; the
        // heads are lines there and nowhere else.
        int wrongColours = 0, red = 0, white = 0;

        for (int x = 0; x < width; ++x)
        {
            const auto c = picture.getPixelAt (x, 1);

            if (isRecordHeadRed (c))
            {
                EXPECT_TRUE (near (x, recordHead)) << "red at " << x;
                red += near (x, recordHead) ? 1 : 0;
            }
            else if (isPlayHeadWhite (c))
            {
                EXPECT_TRUE (near (x, playHead)) << "white at " << x;
                white += near (x, playHead) ? 1 : 0;
            }

            if (x % 75 == 74 || x % 75 == 0 || x == 1068 || nearAHead (x))
                continue; // the grid's lines and the repeat's edge

            const auto expected = x >= 1050 && x < 1068 ? Scope::repeatColour
                                  : x >= 1050 || x < 75 ? Scope::forwardColour
                                                        : Scope::backgroundColour;
            wrongColours += c.getARGB() != expected ? 1 : 0;
        }

        EXPECT_EQ (wrongColours, 0);
        EXPECT_GT (red, 0) << "the record head at " << recordHead;
        EXPECT_GT (white, 0) << "the play head at " << playHead;

        // The waveform: each one-pixel stroke, centred on its column, reaches the column's peak (scaled to
        // half the channel's height) above the channel's centre line and twice that below it, so a pixel
        // column shows the taller of the two strokes that cover it. The left channel's centre is row 37 and
        // the right one's row 112; above row 75 only the left one's strokes reach, and below row 112 only the
        // right one's.
        const auto start = juce::roundToInt (pdc.load());
        const auto left = columnPeaks (recording, 0, start, width, bar);
        const auto right = columnPeaks (recording, 1, start, width, bar);
        int wrongColumns = 0;

        for (int x = 0; x < width; ++x)
        {
            if (nearAHead (x))
                continue;

            const auto reach = [&] (const std::vector<double>& peaks)
            {
                const auto next = x + 1 < width ? peaks[(size_t) x + 1] : 0.0;
                return std::max (peaks[(size_t) x], next) * 75 * 0.5;
            };

            const auto expected =
                std::array{ reach (left), std::min (2.0 * reach (left), 38.0), std::min (2.0 * reach (right), 38.0) };
            const auto shown = std::array{ waveformRows (picture, x, 0, 37), waveformRows (picture, x, 37, 75),
                                           waveformRows (picture, x, 112, 150) };

            if (std::abs (shown[0] - expected[0]) > 1.0 || std::abs (shown[1] - expected[1]) > 1.0 ||
                std::abs (shown[2] - expected[2]) > 1.0)
            {
                if (++wrongColumns <= 3)
                    ADD_FAILURE() << "column " << x << " shows " << shown[0] << ", " << shown[1] << " and " << shown[2]
                                  << " rows for " << expected[0] << ", " << expected[1] << " and " << expected[2];
            }
        }

        EXPECT_EQ (wrongColumns, 0);
    };

    check ("a whole bar");

    for (int step = 0; step < 6; ++step)
    {
        const auto from = display.writePosition.load();

        for (int i = 0; i < 1920; ++i)
            recording.write ((from + i) % bar, 0.9 * std::sin (i * 0.01), -0.9);

        display.samplesRecorded += 1920;
        display.writePosition = (from + 1920) % bar;
        display.readPosition = (display.readPosition + 1920) % bar;
        check ("the record head moved on");
    }

    display.writePosition = 95000;

    for (int i = 95000; i < bar + 3000; ++i)
        recording.write (i % bar, 0.7, 0.7);

    display.samplesRecorded += 4000;
    display.writePosition = 3000;
    check ("across the bar's end");

    setPdc (1234.0f);
    check ("pdc moved");

    recording.clear();
    check ("cleared");
}
