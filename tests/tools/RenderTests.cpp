// brakkel-render, driven through its library: what it writes, that it writes it again, and what it refuses.

#include "CommandLine.h"
#include "DemoLoop.h"
#include "RenderInputs.h"
#include "RenderPlayHead.h"
#include "RenderPlot.h"
#include "SourceAudio.h"
#include "WavEncoder.h"
#include "WavFileWriter.h"
#include "plugin/BrakkelAudioProcessor.h"

#include "picture/ScopeColours.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <tuple>

namespace
{
/** A scratch folder for one test, removed afterwards. */
struct ScratchFolder
{
    // Picks a name not yet taken in the temp folder, so a test never writes into what an earlier
    // run left there.
    ScratchFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("brakkel-render-test", "", false))
    {
        folder.createDirectory();
    }

    // Deleting in the destructor clears the folder even when an ASSERT ends the test early.
    ~ScratchFolder() { folder.deleteRecursively(); }

    // Only names a file inside the folder; nothing is created until something writes to it.
    juce::File operator/ (const char* name) const { return folder.getChildFile (name); }

    juce::File folder;
};

/** Writes `audio` as a WAV file of `bits` bits. */
void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bits)
{
    // A file output stream opens an existing file at its end, so without the delete a second WAV
    // would be appended after the old bytes.
    file.deleteFile();
    auto stream = file.createOutputStream();
    // An ASSERT in this void helper returns only from the helper; the failure is still recorded
    // for the test.
    ASSERT_NE (stream, nullptr);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), bits, {}, 0));
    ASSERT_NE (writer, nullptr);
    // On success the writer owns the stream, so the unique_ptr lets go of it only after the writer
    // exists; if creating the writer fails, the unique_ptr still frees it.
    stream.release();
    // The writer fills in the header's sizes when it is destroyed at the end of the function.
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

// Reads every channel of the whole file as floats; a file that is not a readable WAV gives an
// empty buffer rather than a failure, which is why callers check the channel count.
juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // The reader takes the stream and, with the second argument true, deletes it even when it
    // cannot parse it.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

// The file's raw bytes, for comparing whole files; a missing file gives an empty block.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

/** The bytes JUCE's WAV writer makes of `audio`: what every file brakkel-render wrote held. */
juce::MemoryBlock bytesFromJuceWriter (const juce::AudioBuffer<float>& audio, double sampleRate, int bits)
{
    // The block the writer fills through a memory stream that writes into it.
    juce::MemoryBlock block;
    {
        juce::WavAudioFormat wav;
        // The writer owns the memory stream; both are destroyed at the closing brace below, when
        // the header sizes are final, so the block is returned only after that.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::MemoryOutputStream (block, false), sampleRate,
                                 (unsigned int) audio.getNumChannels(), bits, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }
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

    // Each sample is a half-scale 440 Hz sine times a swell between 0.2 and 1.0, so the level
    // stays between 0.1 and 0.5 and the 16-bit file never clips; the swell's period is 2π × 9000,
    // about 56549 samples.
    for (int i = 0; i < length; ++i)
        tone.setSample (0, i,
                        0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / 44100.0) *
                            (0.6f + 0.4f * (float) std::sin (i / 9000.0)));

    const auto file = scratch / "tone.wav";
    // At 16 bits the render's input is these values rounded to 16-bit steps, so tests compare
    // against the file as read back, not against `tone`.
    writeWav (file, tone, 44100.0, 16);
    return file;
}
} // namespace

// Three setups, plain float, double precision, and a tempo map with 7/8 and host bars, each
// rendered twice with seed 99; both the WAV and the plot PNG must match byte for byte between the
// two runs.
TEST (Render, TheSameSeedWritesTheSameBytes)
{
    ScratchFolder scratch;
    const std::map<juce::String, juce::StringArray> cases = {
        { "float", { "--precision", "float" } },
        { "double", { "--precision", "double" } },
        { "map", { "--tempo-map", "0:120,1:87.5,2:140", "--meter", "7/8", "--follow-host-bars" } },
    };

    for (const auto& [name, extra] : cases)
    {
        // Runs "a" and "b" write to separate files named after the case, so the second run cannot
        // pass by finding the first one's output.
        for (const auto* run : { "a", "b" })
        {
            juce::StringArray args{ "--demo",
                                    "--bars",
                                    "3",
                                    "--preset",
                                    "The Loan Rearranger",
                                    "--seed",
                                    "99",
                                    "-o",
                                    (scratch / (name + run + ".wav").toRawUTF8()).getFullPathName(),
                                    "--plot",
                                    (scratch / (name + run + ".png").toRawUTF8()).getFullPathName() };
            args.addArray (extra);
            // Parsing throws on a bad argument, which would end the test with an exception instead
            // of a failed expectation.
            render::render (render::parseArguments (args));
        }

        for (const auto* kind : { ".wav", ".png" })
        {
            const auto a = bytesOf (scratch / (name + "a" + kind).toRawUTF8());
            const auto b = bytesOf (scratch / (name + "b" + kind).toRawUTF8());
            // A size floor keeps two equally empty or truncated files from passing as identical
            // renders.
            EXPECT_GT (a.getSize(), 1000u) << name << kind;
            EXPECT_TRUE (a == b) << name << kind << " differs between two runs with seed 99";
        }
    }
}

// Without --seed the render picks a seed, marks it as chosen and reports it; giving that number
// back must repeat the render byte for byte.
TEST (Render, ThePickedSeedItReportsRepeatsTheRender)
{
    ScratchFolder scratch;
    const auto first =
        render::render (optionsFor ({ "--demo", "--bars", "3", "-o", (scratch / "picked.wav").getFullPathName() }));
    ASSERT_TRUE (first.seedWasChosen);

    const auto again = render::render (optionsFor ({ "--demo", "--bars", "3", "--seed", juce::String (first.seed), "-o",
                                                     (scratch / "again.wav").getFullPathName() }));
    // A seed given on the command line is not counted as chosen.
    EXPECT_FALSE (again.seedWasChosen);
    EXPECT_EQ (again.seed, first.seed);
    EXPECT_TRUE (bytesOf (scratch / "picked.wav") == bytesOf (scratch / "again.wav"));
}

// Blocks of 64, 512 and 65536 samples must give identical bytes and identical glitches, so where a
// block begins never shows in the decisions.
TEST (Render, BlockSizeChangesNeitherTheSoundNorTheGlitches)
{
    // "Beat the Repeats" holds every glitch for four slices: four bars of 16 slices are 16 glitches.
    ScratchFolder scratch;
    // Pushed in the order 64, 512, 65536, so summaries[1] is the 512-sample render every other is
    // compared with.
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
            // Direction, repeat length and start of each glitch must agree, one by one, with the
            // 512-sample render.
            EXPECT_EQ (summary.glitches[i].forward, summaries[1].glitches[i].forward);
            EXPECT_EQ (summary.glitches[i].repeatLength, summaries[1].glitches[i].repeatLength);
            EXPECT_EQ (summary.glitches[i].start, summaries[1].glitches[i].start);
        }
    }

    // The files of the smallest and largest blocks must equal the 512-sample file exactly.
    EXPECT_TRUE (bytesOf (scratch / "64.wav") == reference);
    EXPECT_TRUE (bytesOf (scratch / "65536.wav") == reference);
}

// With the "No Chance" preset and the envelope off, the output must equal the input exactly except
// in the short fades at slice edges and at the start, where it may only be quieter.
TEST (Render, WithEveryChanceAtZeroTheOutputIsTheInputBetweenTheEnvelopeDips)
{
    ScratchFolder scratch;
    const auto input = writeToneFixture (scratch);
    const auto output = scratch / "out.wav";
    // --bits 32 keeps the output's float samples exact, so the comparison below can demand
    // equality.
    const auto summary =
        render::render (optionsFor ({ input.getFullPathName(), "--preset", "No Chance", "--set", "enable_envelope=off",
                                      "--bits", "32", "-o", output.getFullPathName() }));

    const auto in = readWav (input);
    const auto out = readWav (output);
    // The mono input comes out on two channels, and with no length option the render is as long as
    // the input.
    ASSERT_EQ (out.getNumChannels(), 2);
    ASSERT_EQ (out.getNumSamples(), in.getNumSamples());
    // Glitches are still decided and listed in the summary with every chance at zero.
    EXPECT_FALSE (summary.glitches.empty());

    // With the envelope off a glitch fades out over its last 100 samples and in over the first 20 of the
    // next; the engaged sound itself fades in over the first 99 samples of playback.
    const auto sliceLength = 88200.0 / 16.0;
    // True within 22 samples after a slice boundary or 102 before one, two more than each fade: at
    // t = 5500 the gap to the boundary is 5512.5 − 5500 = 12.5 < 102, and at t = 5520 the
    // remainder is 7.5 < 22, so both count as near.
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

            // The first 110 samples cover the 99-sample fade-in of the engaged sound with some
            // room.
            if (t < 110 || nearABoundary (t))
            {
                // A fade can only lower the level, so the output may not be louder than the input
                // there, give or take 1e-6.
                EXPECT_LE (std::abs (y), std::abs (x) + 1.0e-6f) << "sample " << t;
                // A sample more than 1e-4 away from the input counts as part of an audible dip.
                dipped += std::abs (y - x) > 1.0e-4f ? 1 : 0;
            }
            else if (! juce::exactlyEqual (y, x))
            {
                ADD_FAILURE() << "channel " << channel << ", sample " << t << ": " << y << " instead of " << x;
                // One reported sample is enough; returning ends both loops instead of flooding the
                // log with every later mismatch.
                return;
            }
        }
    }

    EXPECT_GT (dipped, 0) << "the glitch edges should be audible as dips";
}

// The output is compared with the demo loop made again, sample by sample, to find where the
// engaged sound first departs from the input.
TEST (Render, MidiNotesPlayTheMidiControlOnTheirBeats)
{
    // Engage is off, so the input passes untouched until note 60 (the engage key) arrives on beat 3;
    // from there on every glitch plays backwards.
    ScratchFolder scratch;
    juce::MidiMessageSequence track;
    constexpr int ticksPerBeat = 960;
    // 2 × 960 ticks is two quarter notes in, the third beat counting from one.
    track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 2.0 * ticksPerBeat);
    // The release comes ten beats after the press; only where the output first departs from the
    // input is checked.
    track.addEvent (juce::MidiMessage::noteOff (1, 60), 12.0 * ticksPerBeat);
    juce::MidiFile midiFile;
    midiFile.setTicksPerQuarterNote (ticksPerBeat);
    midiFile.addTrack (track);
    const auto midiPath = scratch / "engage.mid";
    {
        // The stream is closed when this block ends, so the file is complete before the render
        // reads it.
        juce::FileOutputStream stream (midiPath);
        ASSERT_TRUE (midiFile.writeTo (stream));
    }

    const auto output = scratch / "out.wav";
    // engage=off overrides the preset, so only the note can engage the effect; seed 1 and --bits
    // 32 make the output repeatable and exact.
    render::render (
        optionsFor ({ "--demo", "--bars", "2", "--preset", "sdrawkcaB", "--set", "engage=off", "--seed", "1", "--bits",
                      "32", "--midi", midiPath.getFullPathName(), "-o", output.getFullPathName() }));

    const auto out = readWav (output);
    // The demo input made again at 48 kHz and 120 BPM, as long as the output, to compare with
    // channel 0.
    const auto in = render::synthesiseDemoLoop (48000.0, 120.0, out.getNumSamples());
    constexpr int noteSample = 2 * 24000; // beat 3 at 120 BPM and 48 kHz

    int firstDifference = -1;

    // Stops at the first sample of channel 0 that is not exactly the input's.
    for (int t = 0; t < out.getNumSamples() && firstDifference < 0; ++t)
        if (! juce::exactlyEqual (out.getSample (0, t), in.getSample (0, t)))
            firstDifference = t;

    // Nothing may change before the note's sample, and the change must begin within 100 samples
    // after it.
    EXPECT_GE (firstDifference, noteSample);
    EXPECT_LT (firstDifference, noteSample + 100) << "the engaged sound fades in from the note on";
}

// The plot must colour each glitch as the scope does, forward, reverse or repeat, checked along
// one pixel row with two presets that each leave some colours out.
TEST (Render, ThePictureColoursGlitchesAsTheScopeDoes)
{
    // Compared as exact ARGB values, so a blended or antialiased pixel of a similar shade does not
    // count.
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
        // One plot file serves both presets; each render overwrites it before it is loaded.
        const auto plot = scratch / "plot.png";
        render::render (optionsFor ({ "--demo", "--bars", "3", "--preset", c.preset, "--seed", "5", "-o",
                                      (scratch / "out.wav").getFullPathName(), "--plot", plot.getFullPathName() }));

        const auto image = juce::ImageFileFormat::loadFrom (plot);
        // The image must have the plot layout's fixed size, or the pixel positions below would
        // land elsewhere.
        ASSERT_EQ (image.getWidth(), render::PlotLayout::width);
        ASSERT_EQ (image.getHeight(), render::PlotLayout::height);

        // Along the top row of the output lane, where the waveform rarely reaches, after the first bar (in
        // which a glitch that would play what was not recorded yet plays the input, forwards).
        std::map<juce::uint32, int> seen;
        // Two pixels into the output lane, which by the sums used here and in the other plot tests
        // starts 44 + 250 + 16 pixels down.
        const auto y = 44 + 250 + 16 + 2;
        // The plot's width holds the three bars rendered, so a third of it plus two pixels is just
        // past the end of the first bar.
        const auto afterFirstBar = render::PlotLayout::left + render::PlotLayout::plotWidth / 3 + 2;

        // Counts each exact colour along the row up to the right margin.
        for (int x = afterFirstBar; x < render::PlotLayout::width - render::PlotLayout::right; ++x)
            ++seen[image.getPixelAt (x, y).getARGB()];

        // More than 20 pixels, so a colour must fill a stretch rather than show up in a stray
        // pixel; the absent colours may not appear at all.
        for (const auto& colour : c.present)
            EXPECT_GT (seen[colour.getARGB()], 20) << c.preset << ": " << colour.toDisplayString (false);

        for (const auto& colour : c.absent)
            EXPECT_EQ (seen[colour.getARGB()], 0) << c.preset << ": " << colour.toDisplayString (false);
    }
}

// --set must take plain numbers in each parameter's own units and named choices by name in any
// letter case; the second group are texts as the plug-in prints them.
TEST (Render, SetTakesEveryParameterInItsOwnUnitsAndNamedValuesByTheirNames)
{
    const std::tuple<const char*, const char*, float> cases[] = {
        { "repeat_pitch", "-1", -1.0f },
        { "repeat_pitch", "+2.5", 2.5f },
        { "repeat_decay", "35", 35.0f },
        { "repeat_gate", "50", 50.0f },
        { "filter_mode", "2", 2.0f },
        { "filter_mode", "low-pass", 1.0f },
        { "filter_mode", "Band-Pass", 2.0f },
        { "filter_mode", "high pass", 3.0f },
        { "filter_mode", "OFF", 0.0f },
        { "filter_frequency", "1800", 1800.0f },
        { "filter_frequency", "20000", 20000.0f },
        { "filter_resonance", "40", 40.0f },
        { "filter_sweep", "-0.5", -0.5f },
        { "triplet_mode", "on", 1.0f },
        { "user_length", "1234", 1234.0f },

        // What the plug-in prints means what it says.
        { "pattern_bars", "4", 3.0f },
        { "pattern_bars", "4 bars", 3.0f },
        { "pattern_bars", "1 bar", 1.0f },
        { "pattern_bars", "free", 0.0f },
        { "filter_frequency", "1k", 1000.0f },
        { "filter_frequency", "1.00 kHz", 1000.0f },
        { "filter_frequency", "440 Hz", 440.0f },
        { "repeat_pitch", "-3 st", -3.0f },
        { "pass_thru", "Block", 0.0f },
        { "preserve_buffer", "Preserve", 1.0f },
        { "mix_amount", "25W/75D", 26.0f },
        { "user_length", "2.5k samples", 2500.0f },
        { "max_glitch_length", "4 / 16th", 4.0f },
        { "reverse_chance", "50%", 50.0f },
    };

    for (const auto& [id, text, expected] : cases)
    {
        // A fresh processor for each case, so one setting never leaks into the next.
        BrakkelAudioProcessor processor;
        render::applySetting (processor, id, text);
        auto& parameter = *processor.parameters.getParameter (id);
        // The value is read back in plain units through the parameter's own range; a choice reads
        // as its index, so "4 bars" is index 3 of Free, 1 bar, 2 bars, 4 bars, 8 bars.
        EXPECT_NEAR (parameter.convertFrom0to1 (parameter.getValue()), expected, 1.0e-3f) << id << "=" << text;
    }
}

// Each bad command line must exit with its code and a message on stderr, print nothing on stdout
// and leave no output file; here 2 is for arguments, 3 for inputs that cannot be read as what they
// claim, and 4 for an output path that cannot be written.
TEST (Render, BadArgumentsAndFilesAreRefusedWithAMessageAndAnExitCode)
{
    ScratchFolder scratch;
    const auto input = writeToneFixture (scratch);
    // The input's bytes are kept, to check at the end that no refused run wrote to it.
    const auto inputBytes = bytesOf (input);
    const auto text = scratch / "notes.txt";
    // A text file for the cases that need a file that is neither audio, a preset nor MIDI.
    text.replaceWithText ("not audio");
    const auto out = (scratch / "out.wav").getFullPathName();

    // Each message need only appear somewhere in stderr, so a case names just the part that
    // matters; the last case puts the output under a regular file and expects it reported as a
    // missing folder.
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
          "Beat Repeat Probability (repeat_chance) takes a value from 0.0% to 100.0%, as the plug-in shows it "
          "(for example 33.3%) or as a plain number" },
        { { "--demo", "-o", out, "--set", "max_glitch_length=2.5" },
          2,
          "takes a whole number from 1 / 16th to 16 / 16th" },
        { { "--demo", "-o", out, "--set", "engage=maybe" }, 2, "takes on or off" },
        { { "--demo", "-o", out, "--set", "repeat_pitch=-13" },
          2,
          "Repeat Pitch (repeat_pitch) takes a value from -12.0 st to +12.0 st" },
        { { "--demo", "-o", out, "--set", "filter_mode=notch" },
          2,
          "Filter (filter_mode) takes Off, Low-pass, Band-pass or High-pass\n" },
        { { "--demo", "-o", out, "--set", "pattern_bars=3" },
          2,
          "Pattern (pattern_bars) takes Free, 1 bar, 2 bars, 4 bars or 8 bars\n" },
        { { "--demo", "-o", out, "--set", "filter_frequency=1 MHz" },
          2,
          "takes a value from 20 Hz to 20.0 kHz, as the plug-in shows it (for example 1.00 kHz) or as a plain "
          "number\n" },
        { { "--demo", "-o", out, "--set", "min_glitch_length=short" },
          2,
          "takes a whole number from 1 / 16th to 16 / 16th, as the plug-in shows it (for example 1 / 16th) or as a "
          "plain number\n" },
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
        // The command line joined into one string, so a failure names its case.
        const auto where = args.joinIntoString (" ").toStdString();
        EXPECT_EQ (code, c.code) << where << "\n" << stdErr.str();
        EXPECT_NE (stdErr.str().find (c.message), std::string::npos) << where << "\n" << stdErr.str();
        EXPECT_TRUE (stdOut.str().empty()) << where;
        // No case may leave the output file behind, even one refused only after its inputs were
        // opened.
        EXPECT_FALSE (juce::File (out).exists()) << where << " left an output file";
    }

    EXPECT_TRUE (bytesOf (input) == inputBytes) << "the input file was changed";
    // Only the two files made above, the tone and the text, may be left in the folder.
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFiles), 2) << "a refused render left a file";
}

//==============================================================================
TEST (Render, TheWavFileHoldsTheBytesJucesWriterMadeOfTheSameSamples)
{
    // The 32-bit float file holds the rendered samples exactly; written again by JUCE's writer, at 32 bits and
    // at 24, they must give the bytes of both renders, header and all, as every file rendered before did.
    ScratchFolder scratch;
    const auto tone = writeToneFixture (scratch);
    // Each case's rate is the one the render writes for it, 44.1 kHz for the tone file, 48 kHz for
    // the demo unless --sample-rate says otherwise; it is given to JUCE's writer below.
    const struct
    {
        juce::StringArray args;
        double sampleRate;
    } cases[] = {
        { { tone.getFullPathName(), "--seconds", "2.34567" }, 44100.0 },           // mono input, an odd length
        { { tone.getFullPathName(), "--bars", "5", "--block", "1000" }, 44100.0 }, // a shorter input repeats
        { { "--demo", "--bars", "3", "--precision", "double", "--sample-rate", "44100.5" }, 44100.5 },
        { { "--demo", "--seconds", "7.5", "--preset", "Beat the Repeats", "--block", "65536" }, 48000.0 },
    };

    for (const auto& c : cases)
    {
        const auto where = c.args.joinIntoString (" ");
        std::map<int, juce::File> files;

        // Both depths are rendered with seed 11 and a plot, so each run does what a full run does.
        for (const auto bits : { 24, 32 })
        {
            files[bits] = scratch / (juce::String (bits) + ".wav").toRawUTF8();
            auto args = c.args;
            args.addArray ({ "--seed", "11", "--bits", juce::String (bits), "-o", files[bits].getFullPathName(),
                             "--plot", (scratch / "plot.png").getFullPathName() });
            render::render (render::parseArguments (args));
        }

        // The 32-bit float file holds the rendered samples exactly, so these are the samples both
        // files were made from.
        const auto samples = readWav (files[32]);
        ASSERT_EQ (samples.getNumChannels(), 2) << where;

        // Both files must equal what JUCE's writer makes of those samples, header included, so the
        // 24-bit render also rounds and clips as that writer does.
        for (const auto bits : { 24, 32 })
            EXPECT_TRUE (bytesOf (files[bits]) == bytesFromJuceWriter (samples, c.sampleRate, bits))
                << where << ", " << bits << " bits";
    }
}

// WavEncoder's header and frames must equal JUCE's writer's bytes for hard values, mono and
// stereo, 24 and 32 bits, and short, odd and long lengths.
TEST (WavEncoder, EncodesEverySampleAndLengthAsJucesWriterDoes)
{
    // Full scale and beyond, the smallest steps and the ties between them, infinities and NaNs, and a sweep
    // over every 4099th float bit pattern.
    std::vector<float> values = { 0.0f,
                                  -0.0f,
                                  1.0f,
                                  -1.0f,
                                  1.5f,
                                  -1.5f,
                                  0.99999994f,
                                  -0.99999994f,
                                  1.0e-9f,
                                  -1.0e-9f,
                                  0.5f / 8388608.0f,
                                  1.5f / 8388608.0f,
                                  2.5f / 8388608.0f,
                                  -0.5f / 8388608.0f,
                                  0.5f / 2147483648.0f,
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(),
                                  std::numeric_limits<float>::quiet_NaN(),
                                  std::bit_cast<float> (0x7fc00007u),
                                  std::bit_cast<float> (0xffc00003u),
                                  std::numeric_limits<float>::denorm_min(),
                                  std::numeric_limits<float>::max() };

    // Stepping 4099 through all 2^32 patterns adds 1,047,809 values, reaching every combination of
    // sign and exponent, so denormals, infinities and NaNs with varied payloads are among them.
    for (std::uint64_t pattern = 0; pattern < 0x100000000ull; pattern += 4099)
        values.push_back (std::bit_cast<float> ((std::uint32_t) pattern));

    for (const auto channels : { 1, 2 })
    {
        for (const auto bits : { 24, 32 })
        {
            // Short and odd lengths plus one that uses every value once; RIFF pads a chunk to an
            // even size, so mono 24-bit with 3 frames gives 9 data bytes and one padding byte.
            for (const auto length : { 1, 3, 4, 5, 257, 1001, (int) values.size() / channels })
            {
                juce::AudioBuffer<float> audio (channels, length);

                for (int channel = 0; channel < channels; ++channel)
                    for (int i = 0; i < length; ++i)
                        audio.setSample (channel, i, values[(size_t) (i * channels + channel) % values.size()]);

                const render::WavEncoder encoder (channels, 48000.0, bits);
                // Room for header, frames and padding, zero-filled so any padding byte is zero.
                juce::MemoryBlock ours (render::WavEncoder::headerSize +
                                            (size_t) length * (size_t) encoder.getBytesPerFrame() +
                                            (size_t) encoder.paddingAfter (length),
                                        true);
                const auto header = encoder.header (length);
                std::memcpy (ours.getData(), header.data(), header.size());
                // The frames are encoded from the channel pointers straight after the header.
                encoder.encode (audio.getArrayOfReadPointers(), length,
                                static_cast<std::uint8_t*> (ours.getData()) + render::WavEncoder::headerSize);

                EXPECT_TRUE (ours == bytesFromJuceWriter (audio, 48000.0, bits))
                    << channels << " channels, " << bits << " bits, " << length << " frames";
            }
        }
    }
}

TEST (WavEncoder, BeyondFourGibibytesTheHeaderIsRF64)
{
    // What JUCE's writer put at the front of a file of more than 4 GiB: an RF64 header whose ds64 chunk holds
    // the sizes, and an extensible "fmt " chunk; the header stays 104 bytes.
    const render::WavEncoder encoder (2, 96000.0, 32);
    const juce::int64 frames = ((juce::int64) 1 << 29) + 3; // 8 bytes a frame: 4 GiB and 24 bytes
    // (2^29 + 3) frames of 8 bytes make 2^32 + 24 bytes of data.
    const auto dataSize = (std::uint64_t) frames * 8;
    const auto header = encoder.header (frames);

    // Little-endian readers for 16, 32 and 64-bit fields and 4-character tags at a byte offset in
    // the header.
    const auto u16 = [&] (size_t at) { return (unsigned) header[at] | (unsigned) header[at + 1] << 8; };
    const auto u32 = [&] (size_t at) { return (std::uint32_t) (u16 (at) | u16 (at + 2) << 16); };
    const auto u64 = [&] (size_t at) { return (std::uint64_t) u32 (at) | (std::uint64_t) u32 (at + 4) << 32; };
    const auto tag = [&] (size_t at)
    { return std::string (header.begin() + (long) at, header.begin() + (long) at + 4); };

    EXPECT_EQ (tag (0), "RF64");
    // In RF64 the 32-bit RIFF size is 0xffffffff and the real size is in the ds64 chunk.
    EXPECT_EQ (u32 (4), 0xffffffffu);
    EXPECT_EQ (tag (8), "WAVE");
    EXPECT_EQ (tag (12), "ds64");
    // The ds64 body is 28 bytes, of which the 64-bit RIFF and data sizes are checked.
    EXPECT_EQ (u32 (16), 28u);
    // The RIFF size counts the "WAVE" tag and each chunk's 8-byte head with its body: ds64 28, fmt
    // 40, data dataSize.
    EXPECT_EQ (u64 (20), 4 + 8 + 40 + 8 + dataSize + 8 + 28); // the RIFF size
    EXPECT_EQ (u64 (28), dataSize);
    EXPECT_EQ (tag (48), "fmt ");
    EXPECT_EQ (u32 (52), 40u);
    EXPECT_EQ (u16 (56), 0xfffeu); // extensible
    // Two channels at 96000 Hz, 96000 × 8 bytes a second, 8-byte frames of 32 bits, a 22-byte
    // extension with 32 valid bits and no channel mask.
    EXPECT_EQ (u16 (58), 2u);
    EXPECT_EQ (u32 (60), 96000u);
    EXPECT_EQ (u32 (64), 96000u * 8);
    EXPECT_EQ (u16 (68), 8u);
    EXPECT_EQ (u16 (70), 32u);
    EXPECT_EQ (u16 (72), 22u);
    EXPECT_EQ (u16 (74), 32u);
    EXPECT_EQ (u32 (76), 0u);
    EXPECT_EQ (u32 (80), 3u); // IEEE float
    // The data chunk's head starts at 96 and ends at 104, where the samples begin.
    EXPECT_EQ (tag (96), "data");
    // The data size is 0xffffffff too, deferring to ds64.
    EXPECT_EQ (u32 (100), 0xffffffffu);

    // One frame less than 4 GiB is still a RIFF file.
    const auto below = encoder.header (((juce::int64) 1 << 29) - 1);
    // (2^29 − 1) frames of 8 bytes are 2^32 − 8 bytes of data.
    EXPECT_EQ (std::string (below.begin(), below.begin() + 4), "RIFF");
}

namespace
{
/** A stream that takes `capacity` bytes and then fails, as a full disk does. */
struct FillingStream final : juce::OutputStream
{
    explicit FillingStream (size_t capacityToUse)
        : capacity (capacityToUse)
    {
    }

    bool write (const void* data, size_t numBytes) override
    {
        // A write that would pass the capacity is refused whole and nothing of it kept, so the
        // failure shows on the first write that does not fit.
        if (written.getDataSize() + numBytes > capacity)
            return false;

        return written.write (data, numBytes);
    }

    // Position and seeking go to the memory stream, so a writer can go back to rewrite the header.
    juce::int64 getPosition() override { return written.getPosition(); }
    bool setPosition (juce::int64 position) override { return written.setPosition (position); }
    void flush() override {}

    size_t capacity;
    juce::MemoryOutputStream written;
};

// Seeded, so one seed always gives the same noise; values run from −1.1 to 1.1, so some lie beyond
// full scale.
juce::AudioBuffer<float> noise (int length, juce::int64 seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> audio (2, length);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < length; ++i)
            audio.setSample (channel, i, random.nextFloat() * 2.2f - 1.1f);

    return audio;
}

/** Writes `audio` to `stream` through a WavFileWriter that was told to expect `announced` frames, in blocks
    of varied sizes. */
void writeInBlocks (const juce::AudioBuffer<float>& audio, juce::int64 announced, int bits, juce::OutputStream& stream)
{
    // Equal to the largest entry of `sizes`, so no reserve asks for more than the writer was set
    // up for.
    constexpr int largestBlock = 5000;
    // "full" is the message a failed write throws, checked by the failed-write test.
    render::WavFileWriter writer (stream, render::WavEncoder (2, 44100.0, bits), announced, largestBlock, "full");
    // Varied sizes, from 1 to 5000, make blocks end at different places inside the chunks.
    const int sizes[] = { 1, 4999, 512, 77, 5000, 3, 1024, 4096 };

    for (int start = 0, block = 0; start < audio.getNumSamples(); ++block)
    {
        // Sizes repeat in cycles of 8, and the last block is cut to what remains.
        const auto n = juce::jmin (sizes[block % 8], audio.getNumSamples() - start);
        // reserve gives room for n frames, one pointer per channel; commit then hands those frames
        // to the writer.
        const auto& room = writer.reserve (n);

        for (int channel = 0; channel < 2; ++channel)
            std::memcpy (room[(size_t) channel], audio.getReadPointer (channel, start), (size_t) n * sizeof (float));

        writer.commit (n);
        start += n;
    }

    // finish ends the file; its header must then match the frames committed.
    writer.finish();
}
} // namespace

TEST (WavFileWriter, WritesThroughItsChunksWhatJucesWriterWrites)
{
    // More audio than the pool of chunks holds, so chunks are written and filled again while the render runs.
    const auto length = render::WavFileWriter::framesPerChunk * (render::WavFileWriter::numChunks + 3) + 12345;
    const auto audio = noise (length, 1);

    for (const auto bits : { 24, 32 })
    {
        juce::MemoryOutputStream stream;
        writeInBlocks (audio, length, bits, stream);
        // The whole stream must equal JUCE's writer's bytes for the same noise, header included.
        EXPECT_TRUE (stream.getMemoryBlock() == bytesFromJuceWriter (audio, 44100.0, bits)) << bits << " bits";
    }
}

// The writer is told 10000 frames but gets 7777; its header must end up as if 7777 had been
// announced, so the bytes equal JUCE's for 7777 frames.
TEST (WavFileWriter, MendsTheHeaderWhenFewerFramesCameThanAnnounced)
{
    const auto audio = noise (7777, 2);
    juce::MemoryOutputStream stream;
    writeInBlocks (audio, 10000, 24, stream);
    EXPECT_TRUE (stream.getMemoryBlock() == bytesFromJuceWriter (audio, 44100.0, 24));
}

TEST (WavFileWriter, AFailedWriteStopsTheRenderWithItsMessage)
{
    // A disk that fills after a megabyte, and one that takes not even the header.
    const auto length = render::WavFileWriter::framesPerChunk * (render::WavFileWriter::numChunks + 3);
    const auto audio = noise (length, 3);

    // One megabyte fails partway through the chunks; ten bytes fail at the very first write.
    for (const size_t capacity : { (size_t) 1 << 20, (size_t) 10 })
    {
        FillingStream stream (capacity);

        try
        {
            writeInBlocks (audio, length, 32, stream);
            // Reaching here means the whole file was finished without the refused write being
            // noticed.
            ADD_FAILURE() << "a write beyond " << capacity << " bytes went unnoticed";
        }
        catch (const render::Failure& failure)
        {
            // The failure carries the cannot-write exit code and the message the writer was given.
            EXPECT_EQ (failure.code, render::exitCannotWrite);
            EXPECT_STREQ (failure.what(), "full");
        }
    }
}

namespace
{
/** A reader of `length` frames of a ramp that fails from frame `failFrom` on. */
struct FailingReader final : juce::AudioFormatReader
{
    // No stream behind it; the fields below make it look like a two-channel 32-bit float file at
    // 48 kHz.
    FailingReader (int length, int failFromFrame)
        : juce::AudioFormatReader (nullptr, "test")
        , failFrom (failFromFrame)
    {
        sampleRate = 48000.0;
        bitsPerSample = 32;
        lengthInSamples = length;
        numChannels = 2;
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        // A read reaching past failFrom fails whole: with failFrom 10 frames past 2 ×
        // framesPerRead, reads ending at 2 × framesPerRead succeed and a read of the next stretch
        // does not.
        if (startSampleInFile + numSamples > failFrom)
            return false;

        // Every channel gets the same ramp, frame / length, written as floats since the reader
        // reports floating-point data; a null channel pointer is skipped.
        for (int channel = 0; channel < numDestChannels; ++channel)
            if (auto* destination = destChannels[channel])
                for (int i = 0; i < numSamples; ++i)
                    reinterpret_cast<float*> (destination)[startOffsetInDestBuffer + i] =
                        (float) (startSampleInFile + i) / (float) lengthInSamples;

        return true;
    }

    juce::int64 failFrom;
};
} // namespace

// SourceAudio must hand out exactly what one whole read of the file gives, while it is asked for
// ever more frames.
TEST (SourceAudio, GivesWhatOneWholeReadGivesWhileItReads)
{
    // Longer than one stretch of reading, mono and stereo files.
    ScratchFolder scratch;
    // Three whole stretches plus 1234 frames, so the last read is a partial one.
    const auto length = render::SourceAudio::framesPerRead * 3 + 1234;

    for (const auto channels : { 1, 2 })
    {
        auto audio = noise (length, channels);
        // Keeping the existing samples, mono drops the second channel of the noise.
        audio.setSize (channels, length, true);
        const auto file = scratch / "input.wav";
        // At 24 bits the reference is the file read back whole, not the noise itself.
        writeWav (file, audio, 48000.0, 24);
        const auto whole = readWav (file);

        juce::WavAudioFormat wav;
        render::SourceAudio source (
            std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true)),
            file);
        // The length is known from the header before any frames are waited for.
        ASSERT_EQ (source.getNumSamples(), length);

        // Asked for in stretches, as the render does.
        for (int end = 1; end < length; end += 20000)
            source.waitFor (end);

        source.waitFor (length);

        // A mono file gives both channels its one channel, hence jmin (channel, channels − 1).
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (source.getReadPointer (channel, 0)[i],
                           whole.getSample (juce::jmin (channel, channels - 1), i))
                    << channels << " channels, channel " << channel << ", sample " << i;
    }
}

// A read error must come out as a Failure from the wait that needs the missing frames, not from an
// earlier one.
TEST (SourceAudio, AFailedReadIsReportedWhereTheRenderNeedsIt)
{
    const auto length = render::SourceAudio::framesPerRead * 4;
    // The reader fails on any read reaching 10 frames past two stretches; the path only appears in
    // the message.
    render::SourceAudio source (std::make_unique<FailingReader> (length, render::SourceAudio::framesPerRead * 2 + 10),
                                juce::File ("/somewhere/broken.wav"));

    // Two whole stretches lie before the failing frame, so waiting for them must not throw.
    EXPECT_NO_THROW (source.waitFor (render::SourceAudio::framesPerRead * 2));
    // Frame 1000 of the second channel holds the ramp value 1000 / length.
    EXPECT_FLOAT_EQ (source.getReadPointer (1, 0)[1000], 1000.0f / (float) length);

    try
    {
        // Waiting for the whole file needs the frames past the failing one.
        source.waitFor (length);
        ADD_FAILURE() << "the failed read went unnoticed";
    }
    catch (const render::Failure& failure)
    {
        // The bad-input exit code, with a message naming the file.
        EXPECT_EQ (failure.code, render::exitBadInput);
        EXPECT_NE (std::string (failure.what()).find ("cannot read the audio of '/somewhere/broken.wav'"),
                   std::string::npos);
    }
}

//==============================================================================
TEST (Render, TempoMapsAndMetersAreReadOrRefused)
{
    using Changes = std::vector<render::TempoChange>;
    const struct
    {
        juce::StringArray args;
        Changes changes; // what a good map reads as
        render::Meter meter;
        const char* message; // or why a bad one is refused
    } cases[] = {
        { { "--tempo-map", "0:120,32:90" }, { { 0, 120.0 }, { 32, 90.0 } }, {}, nullptr },
        { { "--tempo-map", " 0:97.5 , 4:140,5:20 " }, { { 0, 97.5 }, { 4, 140.0 }, { 5, 20.0 } }, {}, nullptr },
        { { "--tempo-map=0:999", "--meter", "7/8" }, { { 0, 999.0 } }, { 7, 8 }, nullptr },
        { { "--meter", "3/4" }, {}, { 3, 4 }, nullptr },
        { { "--meter", "5/32", "--follow-host-bars" }, {}, { 5, 32 }, nullptr },
        { { "--tempo-map", "" }, {}, {}, "--tempo-map takes bar:bpm pairs" },
        { { "--tempo-map", "120" }, {}, {}, "'120' is not one" },
        { { "--tempo-map", "0:120,,4:90" }, {}, {}, "'' is not one" },
        { { "--tempo-map", "0:fast" }, {}, {}, "'0:fast' is not one" },
        { { "--tempo-map", "4:120" }, {}, {}, "--tempo-map starts at bar 0" },
        { { "--tempo-map", "0:120,1.5:90" }, {}, {}, "the bar of '1.5:90' is not a whole number" },
        { { "--tempo-map", "0:120,-2:90" }, {}, {}, "the bar of '-2:90' is not a whole number" },
        { { "--tempo-map", "0:120,8:90,8:100" }, {}, {}, "bar 8 comes after bar 8; the bars of a map rise" },
        { { "--tempo-map", "0:120,8:90,4:100" }, {}, {}, "bar 4 comes after bar 8" },
        { { "--tempo-map", "0:120,8:1000" }, {}, {}, "the tempo of '8:1000' is not from 20 to 999 BPM" },
        { { "--tempo-map", "0:19.9" }, {}, {}, "the tempo of '0:19.9' is not from 20 to 999 BPM" },
        { { "--tempo-map", "0:120", "--bpm", "100" }, {}, {}, "give --bpm or --tempo-map, not both" },
        { { "--meter", "3" }, {}, {}, "--meter takes a time signature such as 4/4, 3/4 or 7/8" },
        { { "--meter", "3/5" }, {}, {}, "not '3/5'" },
        { { "--meter", "0/4" }, {}, {}, "not '0/4'" },
        { { "--meter", "65/4" }, {}, {}, "not '65/4'" },
        { { "--meter", "4/128" }, {}, {}, "not '4/128'" },
        { { "--follow-host-bars=yes" }, {}, {}, "--follow-host-bars takes no value" },
    };

    for (const auto& c : cases)
    {
        auto args = c.args;
        // --demo and an output make each line complete, so only the option under test decides the
        // outcome.
        args.addArray ({ "--demo", "-o", "never.wav" });
        const auto where = args.joinIntoString (" ");

        // A null message marks a map or meter that must be read, not refused.
        if (c.message == nullptr)
        {
            const auto options = render::parseArguments (args);
            EXPECT_EQ (options.tempoMap, c.changes) << where;
            EXPECT_EQ (options.meter, c.meter) << where;
            // The flag is on exactly when it was given.
            EXPECT_EQ (options.followHostBars, args.contains ("--follow-host-bars")) << where;
            continue;
        }

        std::ostringstream stdOut, stdErr;
        // Refusals go through the whole command line, which must exit with the usage code and say
        // why on stderr.
        EXPECT_EQ (render::runCommandLine (args, stdOut, stdErr, false), render::exitUsage) << where;
        EXPECT_NE (stdErr.str().find (c.message), std::string::npos) << where << "\n" << stdErr.str();
    }
}

TEST (TempoMap, ThePlayHeadReportsEachBlockExactlyFromTheMap)
{
    // 7/8 at 44.1 kHz: a bar is 3.5 quarter notes. 120 BPM for two bars (3.5 s), then 91 from bar 2, then
    // 150 from bar 5, a change that falls between two samples.
    constexpr double rate = 44100.0;
    const render::TempoMap map ({ { 0, 120.0 }, { 2, 91.0 }, { 5, 150.0 } }, { 7, 8 }, rate);
    render::RenderPlayHead playHead (map);

    // Samples per quarter note at each tempo; at 150 BPM that is exactly 17640.
    const auto quarterAt91 = rate * 60.0 / 91.0, quarterAt150 = rate * 60.0 / 150.0;
    // The first change, at bar 2, is 7 quarters at 22050 samples, 154350 in; the second follows
    // three 3.5-quarter bars at 91 BPM later.
    const auto secondChange = 154350.0 + 3 * 3.5 * quarterAt91; // 459657.69...
    // 459658, the first whole sample after the second change.
    const auto afterIt = (juce::int64) std::ceil (secondChange);

    // Expected tempo, quarter-note position and last bar start at samples across the map; bar
    // lines fall at quarters 0, 3.5, 7, 10.5, 14, 17.5 and 21.
    const struct
    {
        juce::int64 time;
        double bpm, ppq, lastBarStart;
    } cases[] = {
        { 0, 120.0, 0.0, 0.0 },
        { 22050, 120.0, 1.0, 0.0 },
        { 77174, 120.0, 77174.0 / 22050.0, 0.0 },
        { 77175, 120.0, 3.5, 3.5 }, // a bar line on a whole sample
        { 154349, 120.0, 154349.0 / 22050.0, 3.5 },
        { 154350, 91.0, 7.0, 7.0 }, // the change to 91
        { 154350 + 29000, 91.0, 7.0 + 29000.0 / quarterAt91, 7.0 },
        { afterIt - 1, 91.0, 7.0 + (double) (afterIt - 1 - 154350) / quarterAt91, 14.0 },
        { afterIt, 150.0, 17.5 + ((double) afterIt - secondChange) / quarterAt150, 17.5 },
        { afterIt + 17640 * 4, 150.0, 21.5 + ((double) afterIt - secondChange) / quarterAt150, 21.0 },
    };

    for (const auto& c : cases)
    {
        // Time and playing state are set directly before each query.
        playHead.time = c.time;
        playHead.playing = true;
        const auto position = playHead.getPosition();
        ASSERT_TRUE (position.hasValue());
        EXPECT_EQ (*position->getBpm(), c.bpm) << c.time;
        EXPECT_EQ (*position->getTimeInSamples(), c.time);
        // The time in seconds follows from the sample count alone.
        EXPECT_DOUBLE_EQ (*position->getTimeInSeconds(), (double) c.time / rate);
        EXPECT_NEAR (*position->getPpqPosition(), c.ppq, 1.0e-9) << c.time;
        EXPECT_NEAR (*position->getPpqPositionOfLastBarStart(), c.lastBarStart, 1.0e-9) << c.time;
        EXPECT_EQ (position->getTimeSignature()->numerator, 7);
        EXPECT_EQ (position->getTimeSignature()->denominator, 8);
        EXPECT_TRUE (position->getIsPlaying());
    }

    // The change that falls between samples takes effect on the sample after it, and blocks start there.
    EXPECT_GT (afterIt - secondChange, 0.1);
    // nextChangeAfter gives the first whole sample of the next change after a time, and nothing
    // after the last change.
    EXPECT_EQ (map.nextChangeAfter (0), (juce::int64) 154350);
    EXPECT_EQ (map.nextChangeAfter (154350), afterIt);
    EXPECT_FALSE (map.nextChangeAfter (afterIt).has_value());
    // changesAt holds only on the samples where a change takes effect.
    EXPECT_TRUE (map.changesAt (154350));
    EXPECT_TRUE (map.changesAt (afterIt));
    EXPECT_FALSE (map.changesAt (0));
    EXPECT_FALSE (map.changesAt (afterIt - 1));
    // Bar 6.5 is 1.5 bars, 5.25 quarters, past the change at bar 5.
    EXPECT_NEAR (map.sampleAtBar (6.5), secondChange + 1.5 * 3.5 * quarterAt150, 1.0e-6);
    // Quarter 8 is one quarter at 91 BPM after the change at quarter 7.
    EXPECT_NEAR (map.sampleAtQuarter (8.0), 154350.0 + quarterAt91, 1.0e-6);
}

namespace
{
/** The samples on which a render decided a glitch: each glitch sounds from the sample after. */
std::vector<juce::int64> decisionsOf (const render::Summary& summary)
{
    // Each glitch's start minus one, the sample its decision was made on.
    std::vector<juce::int64> decisions;

    for (const auto& glitch : summary.glitches)
        decisions.push_back (glitch.start - 1);

    return decisions;
}
} // namespace

TEST (Render, ThroughATempoMapEveryBlockHasItsTempoAndTheSlicesFollowIt)
{
    // Every glitch one slice long, so every slice boundary decides; blocks as long as the engine lets them
    // be, so a block that ran over a change of tempo, or one that trusted where the old tempo put the next
    // boundary, would put slices in the wrong place or miss them.
    ScratchFolder scratch;
    constexpr double rate = 44100.0;
    const struct
    {
        const char* map;
        std::vector<render::TempoChange> changes;
        render::Meter meter;
        int slicesPerHostBar;
    } cases[] = {
        { "0:120,2:97,3:133.3", { { 0, 120.0 }, { 2, 97.0 }, { 3, 133.3 } }, { 3, 4 }, 12 },
        { "0:40,1:200,3:71", { { 0, 40.0 }, { 1, 200.0 }, { 3, 71.0 } }, { 4, 4 }, 16 },

        // From 29 BPM to 999: where the old tempo put the next boundary lies several new slices away.
        { "0:120,1:29,2:999", { { 0, 120.0 }, { 1, 29.0 }, { 2, 999.0 } }, { 4, 4 }, 16 },
    };

    for (const auto& c : cases)
    {
        // The same map the render builds from the arguments, for working out where slices should
        // fall.
        const render::TempoMap map (c.changes, c.meter, rate);
        const auto meter = juce::String (c.meter.numerator) + "/" + juce::String (c.meter.denominator);
        // Minimum and maximum glitch length 1 make every slice decide a glitch.
        const auto common = juce::StringArray{ "--demo",
                                               "--sample-rate",
                                               "44100",
                                               "--bars",
                                               "5",
                                               "--meter",
                                               meter,
                                               "--tempo-map",
                                               c.map,
                                               "--block",
                                               "65536",
                                               "--seed",
                                               "4",
                                               "--set",
                                               "min_glitch_length=1",
                                               "--set",
                                               "max_glitch_length=1" };

        // The engine's own grid: sixteenths of a four-beat bar counted from time 0 at the tempo of the moment.
        {
            auto args = common;
            args.addArray ({ "-o", (scratch / "grid.wav").getFullPathName() });
            const auto summary = render::render (render::parseArguments (args));

            std::vector<juce::int64> expected;

            // A decision on every sample t whose remainder against the slice length at its tempo
            // is under 1, the first whole sample on or after each boundary: at 120 BPM a slice is
            // 5512.5 samples, so 5513 has remainder 0.5 and counts while 5512 does not.
            for (juce::int64 t = 0; t < summary.numSamples; ++t)
                if (std::fmod ((double) t, rate * 60.0 / map.segmentAt (t).bpm * 4.0 / 16) < 1.0)
                    expected.push_back (t);

            EXPECT_EQ (decisionsOf (summary), expected) << c.map;
            EXPECT_EQ (summary.barLengths.size(), 3u) << c.map;
        }

        // Following the host: sixteenths counted from each of its bar lines, at the first sample of each.
        {
            auto args = common;
            args.addArray ({ "--follow-host-bars", "-o", (scratch / "follow.wav").getFullPathName() });
            const auto summary = render::render (render::parseArguments (args));
            // Following the host, a bar holds as many sixteenths as its meter: 3/4 gives 12, 4/4
            // gives 16.
            EXPECT_EQ (summary.slicesPerBar, c.slicesPerHostBar) << c.map;

            std::vector<juce::int64> expected;

            for (int slice = 0;; ++slice)
            {
                // The first whole sample on or after each host sixteenth; the small offset keeps a
                // boundary that lands on a whole sample, give or take rounding, from moving to the
                // next one.
                const auto first = (juce::int64) std::ceil (map.sampleAtSixteenth (slice) - 1.0e-6);

                // Stops at the first sixteenth past the render's end.
                if (first >= summary.numSamples)
                    break;

                expected.push_back (first);
            }

            EXPECT_EQ (decisionsOf (summary), expected) << c.map;
        }
    }
}

TEST (Render, MidiNotesSitOnTheirBeatsThroughATempoMap)
{
    // A bar of 120 BPM (two seconds), then 60 BPM: beat 6 is two seconds and two beats of a second in.
    ScratchFolder scratch;
    juce::MidiMessageSequence track;
    constexpr int ticksPerBeat = 480;

    // Notes on beats 0, 2, 4 and 6, each 100 ticks long, each on its own pitch.
    for (const auto beat : { 0, 2, 4, 6 })
    {
        track.addEvent (juce::MidiMessage::noteOn (1, 64 + beat, (juce::uint8) 100), beat * ticksPerBeat);
        track.addEvent (juce::MidiMessage::noteOff (1, 64 + beat), beat * ticksPerBeat + 100);
    }

    juce::MidiFile midiFile;
    midiFile.setTicksPerQuarterNote (ticksPerBeat);
    midiFile.addTrack (track);
    const auto file = scratch / "beats.mid";
    {
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (midiFile.writeTo (stream));
    }

    // 120 BPM for bar 0 and 60 from bar 1, at 48 kHz with the default meter.
    const render::TempoMap map ({ { 0, 120.0 }, { 1, 60.0 } }, {}, 48000.0);
    // readMidi turns each event's quarter-note time into a sample through the map.
    const auto events =
        render::readMidi (file, 48000.0, [&] (double quarters) { return map.sampleAtQuarter (quarters); });
    std::vector<juce::int64> samples;

    // Only note-ons, whose samples are where their beats fall.
    for (const auto& event : events)
        if (event.message.isNoteOn())
            samples.push_back (event.sample);

    // Beat 2 at 120 BPM is 48000; bar 1 starts at 96000, beat 4, and beat 6 is two 48000-sample
    // beats later, 192000.
    EXPECT_EQ (samples, (std::vector<juce::int64>{ 0, 48000, 96000, 192000 }));
}

TEST (Render, ThePictureShowsTheHostsBarLines)
{
    // 3/4 at a tempo map, without following: the host's bar lines are drawn bright, the engine's own
    // four-beat bars in between only as slice lines.
    ScratchFolder scratch;
    const auto plot = scratch / "bars.png";
    const auto summary = render::render (
        optionsFor ({ "--demo", "--bars", "6", "--meter", "3/4", "--tempo-map", "0:120,3:90", "--seed", "2", "--preset",
                      "No Chance", "-o", (scratch / "bars.wav").getFullPathName(), "--plot", plot.getFullPathName() }));

    const auto image = juce::ImageFileFormat::loadFrom (plot);
    ASSERT_TRUE (image.isValid());
    // In 3/4 at 48 kHz a bar is 72000 samples at 120 BPM and 96000 at 90, which starts at bar 3,
    // 216000.
    const render::TempoMap map ({ { 0, 120.0 }, { 3, 90.0 } }, { 3, 4 }, 48000.0);
    // The bar colour as exact ARGB, so a slice line of another shade does not match.
    const auto barColour = juce::Colour (0xff555555).brighter();
    // A sample's x: rounded up to a whole sample, then scaled by the render's length to the plot's
    // width.
    const auto xOf = [&] (double sample)
    {
        return render::PlotLayout::left +
               (int) (std::ceil (sample) / (double) summary.numSamples * render::PlotLayout::plotWidth);
    };

    // Near the top of each lane, where the waveform rarely reaches.
    for (const auto y : { 44 + 3, 44 + 250 + 16 + 3 })
    {
        // Bars 0 to 5 fall at 0, 72000, 144000, 216000, 312000 and 408000.
        for (int bar = 0; bar < 6; ++bar)
            EXPECT_EQ (image.getPixelAt (xOf (map.sampleAtBar (bar)), y).getARGB(), barColour.getARGB())
                << "bar " << bar << " at y " << y;

        // The engine's bar line at four beats (two seconds) is no bar of the host's.
        EXPECT_NE (image.getPixelAt (xOf (96000.0), y).getARGB(), barColour.getARGB()) << y;
    }
}

TEST (Render, APatternLoopsItsGlitchesAndThePictureMarksEverySpan)
{
    ScratchFolder scratch;
    const auto plot = scratch / "pattern.png";
    // Every call writes the same WAV and plot, overwriting the last; only `more` differs.
    const auto render = [&] (juce::StringArray more)
    {
        more.addArray ({ "--demo", "--bars", "8", "--seed", "11", "-o", (scratch / "pattern.wav").getFullPathName(),
                         "--plot", plot.getFullPathName() });
        return render::render (render::parseArguments (more));
    };

    const auto summary = render (juce::StringArray{ "--set", "pattern_bars=2" });
    ASSERT_EQ (summary.patternBars, 2);
    // One span of two bars in whole samples, from the first bar's length.
    const auto span = (juce::int64) std::llround (2.0 * summary.barLengths.front());

    // Every span plays the glitches of the one before it, from the second on (the first bar after a start
    // plays the input where nothing is recorded yet).
    const auto spanOf = [&] (int k)
    {
        std::vector<std::tuple<juce::int64, juce::int64, bool, bool, int, bool>> glitches;

        for (const auto& g : summary.glitches)
            if (g.start >= k * span && g.start < (k + 1) * span)
                glitches.emplace_back (g.start - k * span, juce::jmin (g.end - k * span, span), g.forward, g.repeat,
                                       g.repeatLength, g.randomSlice); // the render's end cuts the last one short

        return glitches;
    };

    // At least four glitches, so comparing spans never compares empty lists.
    ASSERT_GE (spanOf (1).size(), 4u);
    EXPECT_EQ (spanOf (2), spanOf (1));
    EXPECT_EQ (spanOf (3), spanOf (1));

    // A line where each span starts, across both lanes, labelled above them.
    const auto image = juce::ImageFileFormat::loadFrom (plot);
    ASSERT_TRUE (image.isValid());
    const auto pattern = juce::Colour (ScopeColours::patternStart);
    // Within 48 on each of red, green and blue, so antialiased label text still counts.
    const auto near = [&] (juce::Colour c)
    {
        return std::abs (c.getRed() - pattern.getRed()) < 48 && std::abs (c.getGreen() - pattern.getGreen()) < 48 &&
               std::abs (c.getBlue() - pattern.getBlue()) < 48;
    };

    for (int k = 0; k < 4; ++k)
    {
        // Span k's start, scaled to x as the plot scales samples.
        const auto x = render::PlotLayout::left +
                       (int) ((double) (k * span) / (double) summary.numSamples * render::PlotLayout::plotWidth);

        // The top of both lanes and near the bottom of the second, so the line must run across
        // both.
        for (const auto y : { 44 + 3, 44 + 250 + 16 + 3, 44 + 2 * 250 + 16 - 3 })
            EXPECT_EQ (image.getPixelAt (x, y).getARGB(), pattern.getARGB()) << "span " << k << " at y " << y;

        int label = 0;

        // Rows 30 to 43, above the lanes, and from 4 to 49 pixels right of the line, where the
        // label is looked for.
        for (int ly = 30; ly < 44; ++ly)
            for (int lx = x + 4; lx < x + 50; ++lx)
                label += near (image.getPixelAt (lx, ly)) ? 1 : 0;

        // More than 10 label-coloured pixels in that box.
        EXPECT_GT (label, 10) << "the label of span " << k;
    }

    // Free, nothing is marked.
    const auto free = render (juce::StringArray());
    ASSERT_EQ (free.patternBars, 0);
    const auto freeImage = juce::ImageFileFormat::loadFrom (plot);
    int marked = 0;

    // Not one pixel of the exact pattern colour anywhere in the image.
    for (int y = 0; y < freeImage.getHeight(); ++y)
        for (int x = 0; x < freeImage.getWidth(); ++x)
            marked += freeImage.getPixelAt (x, y) == pattern ? 1 : 0;

    EXPECT_EQ (marked, 0);
}
