// brakkel-render, driven through its library: what it writes, that it writes it again, and what it refuses.

#include "CommandLine.h"
#include "DemoLoop.h"
#include "RenderPlot.h"
#include "SourceAudio.h"
#include "WavEncoder.h"
#include "WavFileWriter.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace
{
/** A scratch folder for one test, removed afterwards. */
struct ScratchFolder
{
    // getNonexistentChildFile picks a new name even when an earlier run left a folder behind. The
    // folder is created at once so tests can write into it straight away.
    ScratchFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("brakkel-render-test", "", false))
    {
        folder.createDirectory();
    }

    // Deletes the folder and everything in it when the test's scope ends, including when a failed
    // ASSERT returns early.
    ~ScratchFolder() { folder.deleteRecursively(); }

    // Lets a test name a file in the folder as scratch / "out.wav".
    juce::File operator/ (const char* name) const { return folder.getChildFile (name); }

    juce::File folder;
};

/** Writes `audio` as a WAV file of `bits` bits. */
void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bits)
{
    // Any earlier file is deleted first, because JUCE's file output stream writes after a file's
    // existing contents instead of replacing them.
    file.deleteFile();
    auto stream = file.createOutputStream();
    // ASSERT in a void function returns from writeWav only; the calling test carries on and fails
    // later on the missing file.
    ASSERT_NE (stream, nullptr);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), bits, {}, 0));
    ASSERT_NE (writer, nullptr);
    // Once the writer exists it owns the stream, so the unique_ptr must let go of it. If creating
    // the writer fails, the unique_ptr still frees the stream.
    stream.release();
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // The reader takes the stream and deletes it if opening fails. A file that is not WAV gives a
    // null reader.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    // Returns an empty buffer for an unreadable file, so the callers' channel and length checks
    // fail cleanly instead of crashing.
    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    // Reads every frame of the file into the buffer, starting at frame 0.
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    // A missing file leaves the block empty, so it compares unequal to any real file.
    file.loadFileAsData (block);
    return block;
}

/** The bytes JUCE's WAV writer makes of `audio`: what every file brakkel-render wrote held. */
juce::MemoryBlock bytesFromJuceWriter (const juce::AudioBuffer<float>& audio, double sampleRate, int bits)
{
    // The inner scope destroys the writer before the block is returned. Its destructor finishes
    // the header, so returning inside the scope would hand back incomplete bytes.
    juce::MemoryBlock block;
    {
        juce::WavAudioFormat wav;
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
    // Goes through the same parser as the program, so a bad argument list throws here just as it
    // would on the command line.
    return render::parseArguments (juce::StringArray (args.begin(), (int) args.size()));
}

/** A mono 16-bit fixture at 44.1 kHz: a 440 Hz tone under a slow swell, shorter than one bar at 120 BPM
    (88200 samples) so the record and read heads never reach the bar's end. */
juce::File writeToneFixture (const ScratchFolder& scratch)
{
    // 80000 samples is less than the 88200 in one bar at 120 BPM and 44.1 kHz.
    constexpr int length = 80000;
    juce::AudioBuffer<float> tone (1, length);

    // The tone is a 440 Hz sine at half scale. Its swell factor, 0.6 ± 0.4, moves between 0.2 and
    // 1.0 with a period of 2π·9000, about 56549 samples.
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

    // Renders twice with seed 99 at each precision, then compares each pair byte for byte, for
    // both the audio and the picture.
    for (const auto* precision : { "float", "double" })
    {
        for (const auto* run : { "a", "b" })
        {
            // The file names are "floata", "floatb", "doublea" and "doubleb", each followed by an
            // extension.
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
            // The size check keeps two empty or truncated files from passing the equality check.
            EXPECT_GT (a.getSize(), 1000u) << precision << kind;
            EXPECT_TRUE (a == b) << precision << kind << " differs between two runs with seed 99";
        }
    }
}

TEST (Render, ThePickedSeedItReportsRepeatsTheRender)
{
    ScratchFolder scratch;
    // With no --seed given, render picks a seed, reports it, and sets seedWasChosen.
    const auto first =
        render::render (optionsFor ({ "--demo", "--bars", "3", "-o", (scratch / "picked.wav").getFullPathName() }));
    ASSERT_TRUE (first.seedWasChosen);

    // The reported seed is passed back in. The result must be the same bytes, and this time the
    // seed counts as given.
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

    // The three block sizes range from very small to larger than any ordinary host block.
    for (const auto* block : { "64", "512", "65536" })
        summaries.push_back (render::render (
            optionsFor ({ "--demo", "--bars", "4", "--preset", "Beat the Repeats", "--seed", "3", "--block", block,
                          "-o", (scratch / (juce::String (block) + ".wav").toRawUTF8()).getFullPathName() })));

    // The 512-sample render is the reference. summaries[1] below is the same run.
    const auto reference = bytesOf (scratch / "512.wav");

    for (const auto& summary : summaries)
    {
        ASSERT_EQ (summary.glitches.size(), 16u);
        // Every block size must decide and place the glitches identically: same count, direction,
        // repeat length and start sample.
        EXPECT_EQ (summary.glitches.front().start, 1); // decided on sample 0, sounding from sample 1

        for (size_t i = 0; i < summary.glitches.size(); ++i)
        {
            EXPECT_EQ (summary.glitches[i].forward, summaries[1].glitches[i].forward);
            EXPECT_EQ (summary.glitches[i].repeatLength, summaries[1].glitches[i].repeatLength);
            EXPECT_EQ (summary.glitches[i].start, summaries[1].glitches[i].start);
        }
    }

    // Equal bytes mean the block size changed neither the glitch decisions nor any sample of the
    // sound.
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
        // The window covers the 20-sample fade-in after a boundary and the 100-sample fade-out
        // before it, with 2 samples of slack. For example, t = 5500 is 12.5 samples before the
        // boundary at 5512.5, so it counts as near.
        return sinceBoundary < 22.0 || sliceLength - sinceBoundary < 102.0;
    };

    int dipped = 0;

    for (int channel = 0; channel < 2; ++channel)
    {
        for (int t = 0; t < in.getNumSamples(); ++t)
        {
            // The input is mono and the output stereo, so both output channels are compared with
            // input channel 0.
            const auto x = in.getSample (0, t);
            const auto y = out.getSample (channel, t);

            // The first 110 samples cover the 99-sample fade-in of the engaged sound.
            if (t < 110 || nearABoundary (t))
            {
                // A fade may only make a sample quieter than the input, allowing 1e-6 for
                // rounding.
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
    // At 960 ticks a beat, the note on lands on tick 1920 (the third beat) and the note off on
    // tick 11520.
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
    // Synthesises the same demo loop again at the render's length, as the untouched input to
    // compare against.
    const auto in = render::synthesiseDemoLoop (48000.0, 120.0, out.getNumSamples());
    // Two beats at 120 BPM last one second, which is 48000 samples at 48 kHz.
    constexpr int noteSample = 2 * 24000; // beat 3 at 120 BPM and 48 kHz

    int firstDifference = -1;

    // The loop stops at the first sample where the output leaves the input.
    for (int t = 0; t < out.getNumSamples() && firstDifference < 0; ++t)
        if (! juce::exactlyEqual (out.getSample (0, t), in.getSample (0, t)))
            firstDifference = t;

    EXPECT_GE (firstDifference, noteSample);
    // The output must not change before the note and must change within 100 samples of it.
    EXPECT_LT (firstDifference, noteSample + 100) << "the engaged sound fades in from the note on";
}

TEST (Render, ThePictureColoursGlitchesAsTheScopeDoes)
{
    // Exact ARGB values, counted pixel by pixel in the picture.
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

        // Counts every colour along this row, across the plot's width minus its left and right
        // margins.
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

    // Each case pairs an argument list with the exit code and a piece of the error message. Bad
    // arguments give 2, unreadable inputs 3, and unwritable outputs 4.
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
        // Runs the whole command line with its two output streams captured, so the message and
        // exit code can be checked without a process.
        const auto code = render::runCommandLine (args, stdOut, stdErr, false);
        const auto where = args.joinIntoString (" ").toStdString();
        EXPECT_EQ (code, c.code) << where << "\n" << stdErr.str();
        EXPECT_NE (stdErr.str().find (c.message), std::string::npos) << where << "\n" << stdErr.str();
        // A refused run prints its message on the error stream only.
        EXPECT_TRUE (stdOut.str().empty()) << where;
        EXPECT_FALSE (juce::File (out).exists()) << where << " left an output file";
    }

    EXPECT_TRUE (bytesOf (input) == inputBytes) << "the input file was changed";
    // Only the fixture and notes.txt may remain, so two files means no refused run left anything
    // behind.
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFiles), 2) << "a refused render left a file";
}

//==============================================================================
TEST (Render, TheWavFileHoldsTheBytesJucesWriterMadeOfTheSameSamples)
{
    // The 32-bit float file holds the rendered samples exactly; written again by JUCE's writer, at 32 bits and
    // at 24, they must give the bytes of both renders, header and all, as every file rendered before did.
    ScratchFolder scratch;
    const auto tone = writeToneFixture (scratch);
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

        // Each case is rendered at 24 and at 32 bits with seed 11, so both files come from the
        // same samples.
        for (const auto bits : { 24, 32 })
        {
            files[bits] = scratch / (juce::String (bits) + ".wav").toRawUTF8();
            auto args = c.args;
            args.addArray ({ "--seed", "11", "--bits", juce::String (bits), "-o", files[bits].getFullPathName(),
                             "--plot", (scratch / "plot.png").getFullPathName() });
            render::render (render::parseArguments (args));
        }

        // The 32-bit file holds the samples as floats, so reading it gives exactly what was
        // rendered.
        const auto samples = readWav (files[32]);
        ASSERT_EQ (samples.getNumChannels(), 2) << where;

        for (const auto bits : { 24, 32 })
            EXPECT_TRUE (bytesOf (files[bits]) == bytesFromJuceWriter (samples, c.sampleRate, bits))
                << where << ", " << bits << " bits";
    }
}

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

    // Stepping by 4099 through all 2^32 bit patterns adds about a million floats, including zeros,
    // subnormals, infinities and NaNs.
    for (std::uint64_t pattern = 0; pattern < 0x100000000ull; pattern += 4099)
        values.push_back (std::bit_cast<float> ((std::uint32_t) pattern));

    for (const auto channels : { 1, 2 })
    {
        for (const auto bits : { 24, 32 })
        {
            // The last length is as many frames as the value list fills with the given channel
            // count.
            for (const auto length : { 1, 3, 4, 5, 257, 1001, (int) values.size() / channels })
            {
                juce::AudioBuffer<float> audio (channels, length);

                for (int channel = 0; channel < channels; ++channel)
                    for (int i = 0; i < length; ++i)
                        audio.setSample (channel, i, values[(size_t) (i * channels + channel) % values.size()]);

                const render::WavEncoder encoder (channels, 48000.0, bits);
                // Header, then frames times bytes per frame, then any padding. The block is
                // zero-filled, so the padding bytes are zero.
                juce::MemoryBlock ours (render::WavEncoder::headerSize +
                                            (size_t) length * (size_t) encoder.getBytesPerFrame() +
                                            (size_t) encoder.paddingAfter (length),
                                        true);
                const auto header = encoder.header (length);
                std::memcpy (ours.getData(), header.data(), header.size());
                // The audio is encoded directly after the header bytes.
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
    // (2^29 + 3) frames × 8 bytes = 2^32 + 24 bytes, just past the 32-bit size limit.
    const juce::int64 frames = ((juce::int64) 1 << 29) + 3; // 8 bytes a frame: 4 GiB and 24 bytes
    const auto dataSize = (std::uint64_t) frames * 8;
    const auto header = encoder.header (frames);

    const auto u16 = [&] (size_t at) { return (unsigned) header[at] | (unsigned) header[at + 1] << 8; };
    const auto u32 = [&] (size_t at) { return (std::uint32_t) (u16 (at) | u16 (at + 2) << 16); };
    const auto u64 = [&] (size_t at) { return (std::uint64_t) u32 (at) | (std::uint64_t) u32 (at + 4) << 32; };
    const auto tag = [&] (size_t at)
    { return std::string (header.begin() + (long) at, header.begin() + (long) at + 4); };

    EXPECT_EQ (tag (0), "RF64");
    EXPECT_EQ (u32 (4), 0xffffffffu);
    EXPECT_EQ (tag (8), "WAVE");
    EXPECT_EQ (tag (12), "ds64");
    EXPECT_EQ (u32 (16), 28u);
    // 4 for "WAVE", 8 + 40 for the fmt chunk, 8 + data for the data chunk, and 8 + 28 for the ds64
    // chunk.
    EXPECT_EQ (u64 (20), 4 + 8 + 40 + 8 + dataSize + 8 + 28); // the RIFF size
    EXPECT_EQ (u64 (28), dataSize);
    EXPECT_EQ (tag (48), "fmt ");
    EXPECT_EQ (u32 (52), 40u);
    EXPECT_EQ (u16 (56), 0xfffeu); // extensible
    EXPECT_EQ (u16 (58), 2u);
    EXPECT_EQ (u32 (60), 96000u);
    EXPECT_EQ (u32 (64), 96000u * 8);
    EXPECT_EQ (u16 (68), 8u);
    EXPECT_EQ (u16 (70), 32u);
    EXPECT_EQ (u16 (72), 22u);
    EXPECT_EQ (u16 (74), 32u);
    EXPECT_EQ (u32 (76), 0u);
    EXPECT_EQ (u32 (80), 3u); // IEEE float
    EXPECT_EQ (tag (96), "data");
    // In RF64 the 32-bit size fields hold 0xffffffff, and the real sizes are in the ds64 chunk.
    EXPECT_EQ (u32 (100), 0xffffffffu);

    // One frame less than 4 GiB is still a RIFF file.
    const auto below = encoder.header (((juce::int64) 1 << 29) - 1);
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
        // A write that would pass the capacity fails completely, writing none of its bytes.
        if (written.getDataSize() + numBytes > capacity)
            return false;

        return written.write (data, numBytes);
    }

    // Position and seeking go to the memory stream, so a writer can go back and patch the header.
    juce::int64 getPosition() override { return written.getPosition(); }
    bool setPosition (juce::int64 position) override { return written.setPosition (position); }
    void flush() override {}

    size_t capacity;
    juce::MemoryOutputStream written;
};

juce::AudioBuffer<float> noise (int length, juce::int64 seed)
{
    // A seeded Random gives the same noise on every run. Values lie in [−1.1, 1.1), past full
    // scale, so clipping on encode is exercised too.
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
    constexpr int largestBlock = 5000;
    // "full" is the message the writer reports when a write fails; the failure test below checks
    // for it.
    render::WavFileWriter writer (stream, render::WavEncoder (2, 44100.0, bits), announced, largestBlock, "full");
    // These sizes cycle and include 1 and the largest allowed block, 5000, so chunk edges fall at
    // many different points.
    const int sizes[] = { 1, 4999, 512, 77, 5000, 3, 1024, 4096 };

    for (int start = 0, block = 0; start < audio.getNumSamples(); ++block)
    {
        // The last block is cut to the frames that remain.
        const auto n = juce::jmin (sizes[block % 8], audio.getNumSamples() - start);
        // reserve hands out per-channel space for n frames. The samples are copied in and then
        // committed.
        const auto& room = writer.reserve (n);

        for (int channel = 0; channel < 2; ++channel)
            std::memcpy (room[(size_t) channel], audio.getReadPointer (channel, start), (size_t) n * sizeof (float));

        writer.commit (n);
        start += n;
    }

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
        EXPECT_TRUE (stream.getMemoryBlock() == bytesFromJuceWriter (audio, 44100.0, bits)) << bits << " bits";
    }
}

TEST (WavFileWriter, MendsTheHeaderWhenFewerFramesCameThanAnnounced)
{
    const auto audio = noise (7777, 2);
    juce::MemoryOutputStream stream;
    // 10000 frames are announced but only 7777 arrive. The result must match a writer that knew
    // the true length.
    writeInBlocks (audio, 10000, 24, stream);
    EXPECT_TRUE (stream.getMemoryBlock() == bytesFromJuceWriter (audio, 44100.0, 24));
}

TEST (WavFileWriter, AFailedWriteStopsTheRenderWithItsMessage)
{
    // A disk that fills after a megabyte, and one that takes not even the header.
    const auto length = render::WavFileWriter::framesPerChunk * (render::WavFileWriter::numChunks + 3);
    const auto audio = noise (length, 3);

    // 1 MiB fills partway through the audio, and 10 bytes fails at the header.
    for (const size_t capacity : { (size_t) 1 << 20, (size_t) 10 })
    {
        FillingStream stream (capacity);

        try
        {
            writeInBlocks (audio, length, 32, stream);
            // Reached only if writeInBlocks returned without throwing.
            ADD_FAILURE() << "a write beyond " << capacity << " bytes went unnoticed";
        }
        catch (const render::Failure& failure)
        {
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
    // The reader has no input stream; readSamples below never uses one.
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
        // A read fails if any frame it asks for reaches failFrom, even when the read starts before
        // it.
        if (startSampleInFile + numSamples > failFrom)
            return false;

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

TEST (SourceAudio, GivesWhatOneWholeReadGivesWhileItReads)
{
    // Longer than one stretch of reading, mono and stereo files.
    ScratchFolder scratch;
    // Three stretches plus 1234 frames, so the last read is a partial one.
    const auto length = render::SourceAudio::framesPerRead * 3 + 1234;

    for (const auto channels : { 1, 2 })
    {
        // Each channel count gets its own noise seed. For one channel, setSize keeps only the
        // first channel of the stereo noise.
        auto audio = noise (length, channels);
        audio.setSize (channels, length, true);
        const auto file = scratch / "input.wav";
        writeWav (file, audio, 48000.0, 24);
        const auto whole = readWav (file);

        juce::WavAudioFormat wav;
        render::SourceAudio source (
            std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true)),
            file);
        ASSERT_EQ (source.getNumSamples(), length);

        // Asked for in stretches, as the render does.
        for (int end = 1; end < length; end += 20000)
            source.waitFor (end);

        source.waitFor (length);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (source.getReadPointer (channel, 0)[i],
                           whole.getSample (juce::jmin (channel, channels - 1), i))
                    << channels << " channels, channel " << channel << ", sample " << i;
    }
}

TEST (SourceAudio, AFailedReadIsReportedWhereTheRenderNeedsIt)
{
    const auto length = render::SourceAudio::framesPerRead * 4;
    // Reads fail from 10 frames past the second stretch, so only the third stretch and later fail.
    render::SourceAudio source (std::make_unique<FailingReader> (length, render::SourceAudio::framesPerRead * 2 + 10),
                                juce::File ("/somewhere/broken.wav"));

    // The first two stretches end before the failing frame, so waiting for them succeeds.
    EXPECT_NO_THROW (source.waitFor (render::SourceAudio::framesPerRead * 2));
    EXPECT_FLOAT_EQ (source.getReadPointer (1, 0)[1000], 1000.0f / (float) length);

    try
    {
        // Waiting for the whole file reaches the failed read. It must throw a Failure with the
        // bad-input exit code and name the file.
        source.waitFor (length);
        ADD_FAILURE() << "the failed read went unnoticed";
    }
    catch (const render::Failure& failure)
    {
        EXPECT_EQ (failure.code, render::exitBadInput);
        EXPECT_NE (std::string (failure.what()).find ("cannot read the audio of '/somewhere/broken.wav'"),
                   std::string::npos);
    }
}
