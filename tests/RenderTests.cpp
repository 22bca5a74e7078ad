// brakkel-render, driven through its library: what it writes, that it writes it again, and what it refuses.

#include "CommandLine.h"
#include "DemoLoop.h"
#include "RenderPlot.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace
{
/** A scratch folder for one test, removed afterwards. */
struct ScratchFolder
{
    ScratchFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("brakkel-render-test", "", false))
    {
        folder.createDirectory();
    }

    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File operator/ (const char* name) const { return folder.getChildFile (name); }

    juce::File folder;
};

/** Writes `audio` as a WAV file of `bits` bits. */
void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bits)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), bits, {}, 0));
    ASSERT_NE (writer, nullptr);
    stream.release();
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

/** Parses a command line, throwing on a bad one, as the program does. */
render::Options optionsFor (std::initializer_list<juce::String> args)
{
    return render::parseArguments (juce::StringArray (args.begin(), (int) args.size()));
}

/** A mono 16-bit fixture at 44.1 kHz: a 440 Hz tone under a slow swell, shorter than one bar at 120 BPM
    (88200 samples) so the record and read heads never reach the bar's end. */
juce::File writeToneFixture (const ScratchFolder& scratch)
{
    constexpr int length = 80000;
    juce::AudioBuffer<float> tone (1, length);

    for (int i = 0; i < length; ++i)
        tone.setSample (0, i,
                        0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / 44100.0) *
                            (0.6f + 0.4f * (float) std::sin (i / 9000.0)));

    const auto file = scratch / "tone.wav";
    writeWav (file, tone, 44100.0, 16);
    return file;
}
} // namespace

TEST (Render, TheSameSeedWritesTheSameBytes)
{
    ScratchFolder scratch;

    for (const auto* precision : { "float", "double" })
    {
        for (const auto* run : { "a", "b" })
        {
            const auto name = juce::String (precision) + run;
            render::render (
                optionsFor ({ "--demo", "--bars", "3", "--preset", "The Loan Rearranger", "--seed", "99", "--precision",
                              precision, "-o", (scratch / (name + ".wav").toRawUTF8()).getFullPathName(), "--plot",
                              (scratch / (name + ".png").toRawUTF8()).getFullPathName() }));
        }

        for (const auto* kind : { ".wav", ".png" })
        {
            const auto a = bytesOf (scratch / (juce::String (precision) + "a" + kind).toRawUTF8());
            const auto b = bytesOf (scratch / (juce::String (precision) + "b" + kind).toRawUTF8());
            EXPECT_GT (a.getSize(), 1000u) << precision << kind;
            EXPECT_TRUE (a == b) << precision << kind << " differs between two runs with seed 99";
        }
    }
}

TEST (Render, ThePickedSeedItReportsRepeatsTheRender)
{
    ScratchFolder scratch;
    const auto first =
        render::render (optionsFor ({ "--demo", "--bars", "3", "-o", (scratch / "picked.wav").getFullPathName() }));
    ASSERT_TRUE (first.seedWasChosen);

    const auto again = render::render (optionsFor ({ "--demo", "--bars", "3", "--seed", juce::String (first.seed), "-o",
                                                     (scratch / "again.wav").getFullPathName() }));
    EXPECT_FALSE (again.seedWasChosen);
    EXPECT_EQ (again.seed, first.seed);
    EXPECT_TRUE (bytesOf (scratch / "picked.wav") == bytesOf (scratch / "again.wav"));
}

TEST (Render, BlockSizeChangesNeitherTheSoundNorTheGlitches)
{
    // "Beat the Repeats" holds every glitch for four slices: four bars of 16 slices are 16 glitches.
    ScratchFolder scratch;
    std::vector<render::Summary> summaries;

    for (const auto* block : { "64", "512", "65536" })
        summaries.push_back (render::render (
            optionsFor ({ "--demo", "--bars", "4", "--preset", "Beat the Repeats", "--seed", "3", "--block", block,
                          "-o", (scratch / (juce::String (block) + ".wav").toRawUTF8()).getFullPathName() })));

    const auto reference = bytesOf (scratch / "512.wav");

    for (const auto& summary : summaries)
    {
        ASSERT_EQ (summary.glitches.size(), 16u);
        EXPECT_EQ (summary.glitches.front().start, 1); // decided on sample 0, sounding from sample 1

        for (size_t i = 0; i < summary.glitches.size(); ++i)
        {
            EXPECT_EQ (summary.glitches[i].forward, summaries[1].glitches[i].forward);
            EXPECT_EQ (summary.glitches[i].repeatLength, summaries[1].glitches[i].repeatLength);
            EXPECT_EQ (summary.glitches[i].start, summaries[1].glitches[i].start);
        }
    }

    EXPECT_TRUE (bytesOf (scratch / "64.wav") == reference);
    EXPECT_TRUE (bytesOf (scratch / "65536.wav") == reference);
}

TEST (Render, WithEveryChanceAtZeroTheOutputIsTheInputBetweenTheEnvelopeDips)
{
    ScratchFolder scratch;
    const auto input = writeToneFixture (scratch);
    const auto output = scratch / "out.wav";
    const auto summary =
        render::render (optionsFor ({ input.getFullPathName(), "--preset", "No Chance", "--set", "enable_envelope=off",
                                      "--bits", "32", "-o", output.getFullPathName() }));

    const auto in = readWav (input);
    const auto out = readWav (output);
    ASSERT_EQ (out.getNumChannels(), 2);
    ASSERT_EQ (out.getNumSamples(), in.getNumSamples());
    EXPECT_FALSE (summary.glitches.empty());

    // With the envelope off a glitch fades out over its last 100 samples and in over the first 20 of the
    // next; the engaged sound itself fades in over the first 99 samples of playback.
    const auto sliceLength = 88200.0 / 16.0;
    const auto nearABoundary = [&] (int t)
    {
        const auto sinceBoundary = std::fmod ((double) t, sliceLength);
        return sinceBoundary < 22.0 || sliceLength - sinceBoundary < 102.0;
    };

    int dipped = 0;

    for (int channel = 0; channel < 2; ++channel)
    {
        for (int t = 0; t < in.getNumSamples(); ++t)
        {
            const auto x = in.getSample (0, t);
            const auto y = out.getSample (channel, t);

            if (t < 110 || nearABoundary (t))
            {
                EXPECT_LE (std::abs (y), std::abs (x) + 1.0e-6f) << "sample " << t;
                dipped += std::abs (y - x) > 1.0e-4f ? 1 : 0;
            }
            else if (! juce::exactlyEqual (y, x))
            {
                ADD_FAILURE() << "channel " << channel << ", sample " << t << ": " << y << " instead of " << x;
                return;
            }
        }
    }

    EXPECT_GT (dipped, 0) << "the glitch edges should be audible as dips";
}

TEST (Render, MidiNotesPlayTheMidiControlOnTheirBeats)
{
    // Engage is off, so the input passes untouched until note 60 (the engage key) arrives on beat 3;
    // from there on every glitch plays backwards.
    ScratchFolder scratch;
    juce::MidiMessageSequence track;
    constexpr int ticksPerBeat = 960;
    track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 2.0 * ticksPerBeat);
    track.addEvent (juce::MidiMessage::noteOff (1, 60), 12.0 * ticksPerBeat);
    juce::MidiFile midiFile;
    midiFile.setTicksPerQuarterNote (ticksPerBeat);
    midiFile.addTrack (track);
    const auto midiPath = scratch / "engage.mid";
    {
        juce::FileOutputStream stream (midiPath);
        ASSERT_TRUE (midiFile.writeTo (stream));
    }

    const auto output = scratch / "out.wav";
    render::render (
        optionsFor ({ "--demo", "--bars", "2", "--preset", "sdrawkcaB", "--set", "engage=off", "--seed", "1", "--bits",
                      "32", "--midi", midiPath.getFullPathName(), "-o", output.getFullPathName() }));

    const auto out = readWav (output);
    const auto in = render::synthesiseDemoLoop (48000.0, 120.0, out.getNumSamples());
    constexpr int noteSample = 2 * 24000; // beat 3 at 120 BPM and 48 kHz

    int firstDifference = -1;

    for (int t = 0; t < out.getNumSamples() && firstDifference < 0; ++t)
        if (! juce::exactlyEqual (out.getSample (0, t), in.getSample (0, t)))
            firstDifference = t;

    EXPECT_GE (firstDifference, noteSample);
    EXPECT_LT (firstDifference, noteSample + 100) << "the engaged sound fades in from the note on";
}

TEST (Render, ThePictureColoursGlitchesAsTheScopeDoes)
{
    const juce::Colour forward (0xff116611), reverse (0xff666611), repeat (0xffcc8822);
    const struct
    {
        const char* preset;
        std::vector<juce::Colour> present, absent;
    } cases[] = {
        { "sdrawkcaB", { reverse }, { forward, repeat } }, // every glitch backwards, none repeats
        { "Beat the Repeats", { forward, repeat }, { reverse } },
    };

    ScratchFolder scratch;

    for (const auto& c : cases)
    {
        const auto plot = scratch / "plot.png";
        render::render (optionsFor ({ "--demo", "--bars", "2", "--preset", c.preset, "--seed", "5", "-o",
                                      (scratch / "out.wav").getFullPathName(), "--plot", plot.getFullPathName() }));

        const auto image = juce::ImageFileFormat::loadFrom (plot);
        ASSERT_EQ (image.getWidth(), render::PlotLayout::width);
        ASSERT_EQ (image.getHeight(), render::PlotLayout::height);

        // Along the top row of the output lane, where the waveform rarely reaches.
        std::map<juce::uint32, int> seen;
        const auto y = 44 + 250 + 16 + 2;

        for (int x = render::PlotLayout::left; x < render::PlotLayout::width - render::PlotLayout::right; ++x)
            ++seen[image.getPixelAt (x, y).getARGB()];

        for (const auto& colour : c.present)
            EXPECT_GT (seen[colour.getARGB()], 20) << c.preset << ": " << colour.toDisplayString (false);

        for (const auto& colour : c.absent)
            EXPECT_EQ (seen[colour.getARGB()], 0) << c.preset << ": " << colour.toDisplayString (false);
    }
}

TEST (Render, BadArgumentsAndFilesAreRefusedWithAMessageAndAnExitCode)
{
    ScratchFolder scratch;
    const auto input = writeToneFixture (scratch);
    const auto inputBytes = bytesOf (input);
    const auto text = scratch / "notes.txt";
    text.replaceWithText ("not audio");
    const auto out = (scratch / "out.wav").getFullPathName();

    const struct
    {
        std::vector<juce::String> args;
        int code;
        const char* message;
    } cases[] = {
        { { "--demo", "-o", out, "--preset", "Nope" }, 2, "no factory program called \"Nope\"" },
        { { "--demo", "-o", out, "--set", "bogus_id=1" }, 2, "no parameter 'bogus_id'" },
        { { "--demo", "-o", out, "--set", "repeat_chance=150" },
          2,
          "Beat Repeat Probability (repeat_chance) takes a number from 0 to 100" },
        { { "--demo", "-o", out, "--set", "max_glitch_length=2.5" }, 2, "takes a whole number from 1 to 16" },
        { { "--demo", "-o", out, "--set", "engage=maybe" }, 2, "takes on or off" },
        { { "--demo", "-o", out, "--set", "engage" }, 2, "--set takes id=value" },
        { { "--demo", "-o", out, "--bpm", "fast" }, 2, "--bpm takes a number from 20 to 999, not 'fast'" },
        { { "--demo", "-o", out, "--bars", "2", "--seconds", "1" }, 2, "not both" },
        { { "--demo", "-o", out, "--precision", "half" }, 2, "--precision takes float or double" },
        { { "--demo", "-o", out, "--wobble" }, 2, "unknown option '--wobble'" },
        { { "--demo", "-o" }, 2, "-o needs a value" },
        { { input.getFullPathName() }, 2, "no output" },
        { { input.getFullPathName(), "-o", input.getFullPathName() }, 2, "will not overwrite the input" },
        { { input.getFullPathName(), "-o", out, "--plot", input.getFullPathName() },
          2,
          "will not overwrite the input" },
        { { (scratch / "missing.wav").getFullPathName(), "-o", out }, 3, "no such file" },
        { { text.getFullPathName(), "-o", out }, 3, "is not a WAV file" },
        { { "--demo", "-o", out, "--preset-file", text.getFullPathName() }, 3, "is not a brakkel preset" },
        { { "--demo", "-o", out, "--midi", text.getFullPathName() }, 3, "is not a standard MIDI file" },
        { { "--demo", "-o", (scratch / "no-such-folder/out.wav").getFullPathName() }, 4, "does not exist" },
        { { "--demo", "-o", scratch.folder.getFullPathName() }, 4, "it is a folder" },
        { { "--demo", "-o", (text.getFullPathName() + "/out.wav") }, 4, "does not exist" },
    };

    for (const auto& c : cases)
    {
        juce::StringArray args;

        for (const auto& a : c.args)
            args.add (a);

        std::ostringstream stdOut, stdErr;
        const auto code = render::runCommandLine (args, stdOut, stdErr, false);
        const auto where = args.joinIntoString (" ").toStdString();
        EXPECT_EQ (code, c.code) << where << "\n" << stdErr.str();
        EXPECT_NE (stdErr.str().find (c.message), std::string::npos) << where << "\n" << stdErr.str();
        EXPECT_TRUE (stdOut.str().empty()) << where;
        EXPECT_FALSE (juce::File (out).exists()) << where << " left an output file";
    }

    EXPECT_TRUE (bytesOf (input) == inputBytes) << "the input file was changed";
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFiles), 2) << "a refused render left a file";
}
