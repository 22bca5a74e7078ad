/*
 * Holds the text that --help prints: the two usage forms, every option grouped under input and
 * output, time and the effect, then the promise of identical bytes for identical input, options
 * and seed, and the meaning of each exit code.
 */
#include "RenderOptions.h"

namespace render
{
// runCommandLine writes this to the output stream and returns exitOk when the help option is set,
// before anything is read or rendered.
juce::String helpText()
{
    // A raw string literal, so the quoted preset names and line breaks are printed as written, and
    // the text already ends with a newline after the exit-code line. The input formats and rates
    // it names match what openWav accepts and reports in its own messages.
    return R"(brakkel-render: plays audio through brakkel offline, as a host would, and writes the result.

usage: brakkel-render INPUT.wav -o OUTPUT.wav [options]
       brakkel-render --demo [-o OUTPUT.wav] [options]

input and output
  INPUT.wav              a WAV file: 8/16/24/32-bit or 32-bit float, mono or stereo, any rate
  --demo                 a drum loop made on the spot instead of a file (8 bars unless told otherwise)
  -o, --output FILE      the WAV to write: stereo, at the input's rate (default for --demo: brakkel-demo.wav)
  --bits 24|32           24-bit integer (default) or 32-bit float
  --plot FILE.png        a picture of input and output over time, with the host's bar lines, the effect's
                         slices and each glitch coloured: forwards, reversed, and the repeated cycles of a
                         beat repeat

time
  --bpm N                tempo, 20 to 999 (default 120)
  --tempo-map BAR:BPM,...  tempo changes at the start of bars, counted from 0 at the start of the render:
                         0:120,32:90 plays 120 BPM, then 90 from bar 32 (the picture's bar 33, as hosts
                         count); starts at bar 0, instead of --bpm
  --meter N/D            the host's time signature, for example 3/4 or 7/8 (default 4/4): the bars of
                         --bars, --tempo-map and the picture
  --follow-host-bars     the effect takes its bars and slices from the host's bar lines, meter and tempo
                         (Follow host bars in its Options menu); without it a bar is four beats at the tempo
                         of the moment, counted from the start
  --bars N | --seconds N length of the render (default: the input's length); a shorter input repeats
  --block N              block size in samples, 1 to 65536 (default 512); a block is cut where it would
                         hold two slice boundaries, and where the tempo changes, which changes nothing in
                         the sound
  --sample-rate N        rate of --demo (default 48000); a file renders at its own rate, never resampled
  --precision float|double  the sample type the effect processes (default float)

the effect
  --preset NAME          a factory program, for example "Beat the Repeats" (default "Default")
  --preset-file FILE     a preset saved from the plug-in
  --set ID=VALUE         set a parameter in its own units, for example --set repeat_chance=50,
                         --set triplet_mode=on, --set repeat_pitch=-1 or --set filter_mode=low-pass
                         (repeatable; applied after the preset)
  --seed N               deterministic glitches from seed N; without it a seed is picked and reported
  --reverse-guard        keep glitches off the seam between fresh and bar-old audio
  --midi FILE.mid        notes play the effect's MIDI control (60 engage, 61-82 switches and chances),
                         placed on their beats at the render's tempo

The same input, options and seed always give the same bytes.
Exit codes: 0 done, 2 bad option, 3 an input file cannot be read, 4 an output cannot be written.
)";
}

} // namespace render
