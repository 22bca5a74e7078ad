// The glitch preview: what it shows stopped is what a start plays, what it shows playing is what the engine
// then decides, it follows the seed, it reads at every size and says the glitches in words.

#include "AllocationCounter.h"
#include "ProcessorHarness.h"

#include "editor/DiceButton.h"
#include "editor/PatternPreview.h"
#include "state/ParameterTable.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace
{
namespace ID = ParameterIDs;

/** A decision as the engine took it or as the lane shows it. */
struct Decision
{
    std::int64_t index;
    int slices, startSlice, cycleSamples;
    bool forward, repeat, randomPosition;

    bool operator== (const Decision&) const = default;
};

std::ostream& operator<< (std::ostream& os, const Decision& d)
{
    return os << "slice " << d.index << ": " << d.slices << " slices from " << d.startSlice
              << (d.forward ? " forwards" : " backwards") << (d.repeat ? ", repeat " : ", cycle ") << d.cycleSamples
              << (d.randomPosition ? ", random slice" : "");
}

Decision decisionOf (std::int64_t index, const Glitch& g)
{
    return { index, g.slices, g.startSlice, g.cycleSamples, g.forward, g.repeat, g.randomPosition };
}

std::vector<Decision> decisionsOf (const std::vector<PatternPreview::Entry>& entries)
{
    std::vector<Decision> decisions;

    for (const auto& entry : entries)
        decisions.push_back (decisionOf (entry.index, entry.glitch));

    return decisions;
}

/** Parameters and their plain values. */
using Settings = std::vector<std::pair<const char*, float>>;

/** A processor in a host, and the preview of an editor on it. */
struct Rig
{
    Rig()
    {
        host.playHead.isPlaying = false;
        host.set (ID::deterministic, 1.0f);
        host.set (ID::randomSeed, 23.0f);
    }

    void set (const Settings& settings)
    {
        for (const auto& [id, value] : settings)
            host.set (id, value);
    }

    /** Runs blocks until host time `end`, noting every decision the engine takes (a block holds one slice
        boundary at most: 512 samples against slices of 5512). */
    void playUntil (juce::int64 end)
    {
        host.playHead.isPlaying = true;
        juce::AudioBuffer<float> block (2, host.blockSize);
        juce::MidiBuffer midi;

        while (host.playHead.time < end)
        {
            block.clear();
            host.process (block, midi);
            DecisionState state;

            if (const auto count = host.processor.engine().decisions().read (state); count != seen)
            {
                seen = count;

                if (state.decided)
                    taken.push_back (decisionOf (state.bar * state.slicesPerBar + state.slice, state.glitch));
            }
        }
    }

    /** A block with the transport stopped, as hosts run them: the engine has its bar. */
    void idle()
    {
        juce::AudioBuffer<float> block (2, host.blockSize);
        juce::MidiBuffer midi;
        host.playHead.isPlaying = false;
        host.process (block, midi);
    }

    std::vector<Decision> takenWithin (std::int64_t from, std::int64_t to) const
    {
        std::vector<Decision> within;

        for (const auto& d : taken)
            if (d.index >= from && d.index < to)
                within.push_back (d);

        return within;
    }

    Host host;
    std::atomic<HostBars> hostBars{ HostBars::unknown };
    EditorConnection connection{ host.processor,
                                 host.processor.parameters,
                                 host.processor.engine().display(),
                                 host.processor.engine().recording(),
                                 host.processor,
                                 host.processor.engageNoteReceived,
                                 hostBars,
                                 host.processor.engine().decisions() };
    PatternPreview preview{ connection };
    std::uint64_t seen = 0;
    std::vector<Decision> taken;
};

constexpr double barLength = 88200.0; // 120 BPM at the harness's 44.1 kHz

/** Settings that give the lane something to show. */
struct Case
{
    const char* what;
    Settings settings;
};

const Case cases[] = {
    { "free, as a new instance", {} },
    { "a pattern of two bars, random slices, long glitches",
      { { ID::patternBars, 2.0f },
        { ID::randomChance, 100.0f },
        { ID::minGlitchLength, 2.0f },
        { ID::maxGlitchLength, 9.0f } } },
    { "a pattern of one bar, triplets, forced repeats",
      { { ID::patternBars, 1.0f }, { ID::tripletMode, 1.0f }, { ID::forceRepeat, 1.0f } } },
    { "a pattern of eight bars, shaped repeats",
      { { ID::patternBars, 4.0f },
        { ID::repeatChance, 80.0f },
        { ID::repeatPitch, 3.0f },
        { ID::repeatDecay, 30.0f } } },
};
} // namespace

TEST (PatternPreview, StoppedItShowsWhatAStartFromTheSongsBeginningPlays)
{
    for (const auto& c : cases)
    {
        for (const auto seed : { 3.0f, 4242.0f })
        {
            SCOPED_TRACE (testing::Message() << c.what << ", seed " << seed);
            Rig rig;
            rig.set (c.settings);
            rig.host.set (ID::randomSeed, seed);

            rig.idle();
            rig.preview.update();
            const auto& lane = rig.preview.lane();
            ASSERT_EQ (lane.source, PatternPreview::Source::fromTheStart);
            EXPECT_EQ (lane.firstBar, 0);
            const auto shown = decisionsOf (lane.entries);
            ASSERT_GE (shown.size(), 4u);

            rig.playUntil ((juce::int64) (lane.bars * barLength) + 1);
            EXPECT_EQ (rig.takenWithin (0, lane.totalSlices()), shown);
        }
    }
}

TEST (PatternPreview, PlayingItShowsWhatTheEngineThenDecides)
{
    int spansWithGlitchesBehind = 0;

    for (const auto& c : cases)
    {
        for (const auto seed : { 3.0f, 4242.0f })
        {
            SCOPED_TRACE (testing::Message() << c.what << ", seed " << seed);
            Rig rig;
            rig.set (c.settings);
            rig.host.set (ID::randomSeed, seed);

            // Into the third bar, then look.
            rig.playUntil ((juce::int64) (2.4 * barLength));
            rig.preview.update();
            const auto lane = rig.preview.lane();
            ASSERT_EQ (lane.source, PatternPreview::Source::playing);
            const auto slices = lane.slicesPerBar;
            const auto current = lane.current();
            ASSERT_GE (current, 0);

            // The glitch playing is the engine's latest decision; the play position lies within it.
            const auto playing = lane.entries[(size_t) current];
            ASSERT_FALSE (rig.taken.empty());
            EXPECT_EQ (decisionOf (playing.index, playing.glitch), rig.taken.back());
            EXPECT_NEAR (lane.position, 2.4 * slices - (double) lane.firstIndex(), 0.2);

            std::vector<PatternPreview::Entry> ahead, behind;

            for (const auto& entry : lane.entries)
                (entry.index > playing.index ? ahead : entry.index < playing.index ? behind : ahead).push_back (entry);

            ahead.erase (ahead.begin()); // the glitch playing
            const auto end = lane.firstIndex() + lane.totalSlices();

            // What comes in the lane is what the engine decides; in a pattern, what lies behind the play
            // position is what the next pass plays there.
            rig.playUntil (
                (juce::int64) ((double) (end + (lane.span > 0 ? lane.totalSlices() : 0)) / slices * barLength));
            ASSERT_GE (ahead.size(), 2u);
            EXPECT_EQ (rig.takenWithin (playing.index + 1, end), decisionsOf (ahead));

            if (lane.span > 0)
            {
                auto nextPass = rig.takenWithin (end, end + playing.index - lane.firstIndex());

                for (auto& d : nextPass)
                    d.index -= lane.totalSlices();

                EXPECT_EQ (nextPass, decisionsOf (behind));
                spansWithGlitchesBehind += behind.empty() ? 0 : 1;
            }
            else
            {
                EXPECT_GT (lane.played, 0.0) << "free, what has played is dimmed";
            }
        }
    }

    EXPECT_GE (spansWithGlitchesBehind, 3) << "the next pass is seen behind the play position";
}

TEST (PatternPreview, StoppedItFollowsTheSeedFieldAndTheDiceAtOnce)
{
    Rig rig;
    rig.idle();
    rig.preview.update();
    const auto at23 = decisionsOf (rig.preview.lane().entries);

    rig.host.set (ID::randomSeed, 24.0f);
    rig.preview.update();
    const auto at24 = decisionsOf (rig.preview.lane().entries);
    EXPECT_NE (at24, at23);

    rig.host.set (ID::randomSeed, 23.0f);
    rig.preview.update();
    EXPECT_EQ (decisionsOf (rig.preview.lane().entries), at23) << "a seed always shows the same lane";

    DiceButton dice (rig.host.processor.parameters);
    dice.roll();
    rig.preview.update();
    EXPECT_EQ (rig.preview.lane().settings.randomSeed, (int) rig.host.processor.readSettings().randomSeed);
    EXPECT_NE (decisionsOf (rig.preview.lane().entries), at23);

    // A pattern's length changes the lane's length at once.
    rig.host.set (ID::patternBars, 4.0f);
    rig.preview.update();
    EXPECT_EQ (rig.preview.lane().bars, 8);
    EXPECT_EQ (rig.preview.lane().span, 8);

    // Unseeded, nothing can be known before the start.
    rig.host.set (ID::deterministic, 0.0f);
    rig.preview.update();
    EXPECT_EQ (rig.preview.lane().source, PatternPreview::Source::drawnAtPlay);
    EXPECT_TRUE (rig.preview.lane().entries.empty());
    EXPECT_TRUE (rig.preview.describe().contains ("Deterministic is off")) << rig.preview.describe();
}

TEST (PatternPreview, WorkingTheLaneOutAllocatesNothingWithinABar)
{
    if (! ScopedAllocationCounter::isAvailable())
        GTEST_SKIP() << "the sanitizer owns operator new";

    // Frame by frame through the second bar, as the timer runs: new glitches come into the lane, the play
    // position moves; only a new bar's numbers are new words.
    Rig rig;
    rig.host.set (ID::maxGlitchLength, 2.0f);
    rig.playUntil ((juce::int64) (1.05 * barLength));
    rig.preview.update();
    const auto firstBar = rig.preview.lane().firstBar;
    int frames = 0;

    while (rig.host.playHead.time + 2048 < (juce::int64) (1.95 * barLength))
    {
        rig.playUntil (rig.host.playHead.time + 2048);
        const ScopedAllocationCounter counter;
        rig.preview.update();
        EXPECT_EQ (counter.count(), 0u) << "at " << rig.host.playHead.time;
        ++frames;
    }

    EXPECT_EQ (rig.preview.lane().firstBar, firstBar);
    EXPECT_GT (frames, 30);
}

TEST (PatternPreview, SaysTheGlitchesInWords)
{
    // Every glitch four slices long, the same each time, so its words are known.
    const struct
    {
        const char* what;
        Settings settings;
        const char* words;
    } wordCases[] = {
        { "a reversed sixteenth repeat", { { ID::reverseChance, 100.0f } }, "reversed repeat of 1/16, 4 cycles" },
        { "a straight glitch", { { ID::repeatChance, 0.0f } }, "forward, 4 slices" },
        { "a random slice",
          { { ID::repeatChance, 0.0f }, { ID::randomChance, 100.0f } },
          "forward, 4 slices, from slice " },
        { "the user length, in samples",
          { { ID::repeat16th, 0.0f }, { ID::repeatUser, 100.0f }, { ID::userLength, 777.0f } },
          "forward repeat of 777 samples, 29 cycles" }, // four slices of 5512.5 samples: 22050 / 777 = 28.4
        { "shaped cycles",
          { { ID::repeatPitch, 2.0f }, { ID::repeatDecay, 25.0f }, { ID::repeatGate, 50.0f } },
          "forward repeat of 1/16, 4 cycles, +2.0 st a cycle, fading 25.0% a cycle, gated to 50.0%" },
    };

    for (const auto& c : wordCases)
    {
        SCOPED_TRACE (c.what);
        Rig rig;
        rig.set ({ { ID::minGlitchLength, 4.0f },
                   { ID::maxGlitchLength, 4.0f },
                   { ID::reverseChance, 0.0f },
                   { ID::randomChance, 0.0f },
                   { ID::repeatChance, 100.0f } });

        for (const auto* row : repeatLengthRows())
            rig.host.set (row->id, row->id == juce::String (ID::repeat16th) ? 100.0f : 0.0f);

        rig.set (c.settings);

        rig.idle();
        rig.preview.update();
        const auto& lane = rig.preview.lane();
        ASSERT_FALSE (lane.entries.empty());
        EXPECT_TRUE (rig.preview.describe (lane.entries[0]).startsWith (c.words))
            << rig.preview.describe (lane.entries[0]);
        EXPECT_TRUE (rig.preview.describe().startsWith ("Stopped. A start from the beginning plays, seed 23, FREE: "
                                                        "Bar 1, slice 1: " +
                                                        juce::String (c.words)))
            << rig.preview.describe();
        EXPECT_TRUE (rig.preview.describe().contains ("Bar 1, slice 5: "));
    }

    // Playing: the glitch playing first, then what comes. In the first bar a reversed glitch finds
    // nothing recorded to play and plays the input.
    Rig rig;
    rig.set ({ { ID::minGlitchLength, 4.0f }, { ID::maxGlitchLength, 4.0f }, { ID::reverseChance, 100.0f } });
    rig.playUntil (6000);
    rig.preview.update();
    EXPECT_TRUE (rig.preview.describe().startsWith (
        "Playing, FREE, seed 23. Now bar 1, slice 1: the input (nothing recorded to play yet), 4 slices. Bar 1, "
        "slice 5: reversed"))
        << rig.preview.describe();

    // A screen reader reads the same words as the lane's value.
    rig.preview.setBounds (0, 0, 600, 32);
    rig.preview.addToDesktop (0);
    auto* handler = rig.preview.getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::staticText);
    EXPECT_EQ (handler->getTitle(), "Glitch preview");
    ASSERT_NE (handler->getValueInterface(), nullptr);
    EXPECT_TRUE (handler->getValueInterface()->isReadOnly());
    EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), rig.preview.describe());
    rig.preview.removeFromDesktop();
}

TEST (PatternPreview, PaintsLegiblyAtEverySize)
{
    // Pictures for people to look at, beside the test binary in the build folder.
    const auto artefacts = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();

    const auto count = [] (const juce::Image& image, juce::Rectangle<int> area, auto&& matches)
    {
        int n = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += matches (image.getPixelAt (x, y)) ? 1 : 0;

        return n;
    };

    const auto is = [] (juce::uint32 colour) { return [colour] (juce::Colour c) { return c.getARGB() == colour; }; };

    enum class Scene
    {
        stoppedInAPattern,
        playingFree,
        unseeded
    };

    for (const auto scale : { 0.5f, 0.666f, 1.0f })
    {
        for (const auto scene : { Scene::stoppedInAPattern, Scene::playingFree, Scene::unseeded })
        {
            const juce::String name = scene == Scene::playingFree         ? "playing"
                                      : scene == Scene::stoppedInAPattern ? "stopped"
                                                                          : "unseeded";
            SCOPED_TRACE (testing::Message() << "scale " << scale << ", " << name);
            Rig rig;
            rig.set ({ { ID::repeatChance, 70.0f },
                       { ID::repeatDecay, 20.0f },
                       { ID::repeatGate, 70.0f },
                       { ID::maxGlitchLength, 6.0f } });

            if (scene == Scene::playingFree)
            {
                rig.playUntil ((juce::int64) (1.5 * barLength));
            }
            else
            {
                rig.host.set (ID::patternBars, 2.0f);
                rig.host.set (ID::deterministic, scene == Scene::unseeded ? 0.0f : 1.0f);
                rig.idle();
            }

            rig.preview.setScale (scale);
            rig.preview.setSize ((int) (1200 * scale), (int) (PatternPreview::baseHeight * scale));
            rig.preview.update();

            juce::Image image (juce::Image::RGB, rig.preview.getWidth(), rig.preview.getHeight(), true);
            {
                juce::Graphics g (image);
                rig.preview.paint (g);
            }

            juce::FileOutputStream out (
                artefacts.getChildFile ("pattern-preview-" + name + "-" + juce::String (scale) + ".png"));

            if (out.openedOk())
            {
                out.setPosition (0);
                out.truncate();
                juce::PNGImageFormat().writeImageToStream (image, out);
            }

            // The bar numbers in the row along the top, the glitches in their colours below it, and the
            // legend with the lane's state in the row under them.
            const auto all = image.getBounds();
            const auto labelHeight = (int) (juce::jmax (10.0f, 13.0f * scale));
            const auto footHeight = (int) (juce::jmax (8.0f, 11.0f * scale));
            const auto labelRow = all.withHeight (labelHeight);
            const auto footRow = all.withTrimmedTop (all.getHeight() - footHeight - 2);
            const auto laneRows = all.withTrimmedTop (labelHeight + 2).withTrimmedBottom (footHeight + 2);
            const auto lettering = [] (juce::Colour c) { return c.getBrightness() > 0.6f; };
            const auto glitchPixels = count (image, laneRows, is (ScopeColours::forward)) +
                                      count (image, laneRows, is (ScopeColours::reverse));
            EXPECT_GT (count (image, labelRow, lettering), 8) << "lettering in the top row";
            EXPECT_GT (count (image, footRow, lettering), 20) << "the legend and the lane's state under it";
            EXPECT_GT (count (image, footRow, is (ScopeColours::repeat)), 4) << "the legend's swatches";

            if (scene == Scene::unseeded)
            {
                // Nothing to show but the words that say why.
                EXPECT_EQ (glitchPixels, 0);
                EXPECT_GT (count (image, laneRows, lettering), 20) << "the hint across the lane";
                continue;
            }

            EXPECT_GT (glitchPixels, image.getWidth());
            EXPECT_GT (count (image, all, is (ScopeColours::repeat)), 0);

            if (scene == Scene::playingFree)
            {
                // The play position, a white line down the lane.
                EXPECT_GT (count (image, laneRows, is (ScopeColours::playHead)), laneRows.getHeight() / 2);
            }
            else
            {
                // The pattern's start, where the lane begins.
                EXPECT_GT (count (image, all.withWidth (8), is (ScopeColours::patternStart)), image.getHeight() / 2);
            }
        }
    }
}
