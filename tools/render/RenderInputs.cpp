/*
 * Turns the renderer's inputs into checked values: openWav opens and vets a WAV, readMidi places a
 * MIDI file's non-meta events on sample positions, applyProgram loads a preset file or factory
 * program into the processor, and applySetting applies one --set value. Each problem becomes a
 * Failure, with exitBadInput for an unreadable or unsuitable file and a usage failure for a bad
 * --set, whose message names the file or parameter and what is accepted. --set is documented as
 * applied after the preset, so applySetting must run after applyProgram.
 */
#include "RenderInputs.h"

#include "plugin/BrakkelAudioProcessor.h"
#include "state/ParameterDocument.h"
#include "state/ParameterTable.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace render
{
std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file)
{
    // Folders and missing files are checked first, so the message says which rather than a general
    // failure to open.
    if (file.isDirectory())
        throw Failure (exitBadInput, "cannot read " + quoted (file) + ": it is a folder");

    if (! file.existsAsFile())
        throw Failure (exitBadInput, "cannot read " + quoted (file) + ": no such file");

    auto stream = file.createInputStream();

    if (stream == nullptr)
        throw Failure (exitBadInput, "cannot open " + quoted (file) + " for reading");

    juce::WavAudioFormat wav;
    // The reader takes ownership of the stream, hence release(); with the true argument JUCE also
    // deletes the stream if no reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));

    if (reader == nullptr)
        throw Failure (exitBadInput, quoted (file) + " is not a WAV file (PCM of 8 to 32 bits, or 32-bit float)");

    if (reader->numChannels < 1 || reader->numChannels > 2)
        throw Failure (exitBadInput, quoted (file) + " has " + juce::String (reader->numChannels) +
                                         " channels; brakkel-render takes mono or stereo");

    if (reader->lengthInSamples <= 0)
        throw Failure (exitBadInput, quoted (file) + " holds no audio");

    // JUCE buffers count samples in int, so a length beyond int's range is refused here.
    if (reader->lengthInSamples > std::numeric_limits<int>::max())
        throw Failure (exitBadInput, quoted (file) + " is too long to load");

    if (reader->sampleRate < 8000.0 || reader->sampleRate > 384000.0)
        throw Failure (exitBadInput, quoted (file) + " has a sample rate of " + plain (reader->sampleRate) +
                                         " Hz; brakkel-render takes 8000 to 384000 Hz");

    return reader;
}

std::vector<TimedMidi> readMidi (const juce::File& file, double sampleRate, const QuarterTimes& quarterTimes)
{
    if (! file.existsAsFile())
        throw Failure (exitBadInput, "cannot read " + quoted (file) + ": no such file");

    juce::FileInputStream in (file);
    juce::MidiFile midiFile;

    if (! in.openedOk() || ! midiFile.readFrom (in))
        throw Failure (exitBadInput, quoted (file) + " is not a standard MIDI file");

    // Notes sit on the beats they were written on, played at the render's tempo, as a host places a MIDI
    // clip on its timeline. Files timed in SMPTE frames keep their times in seconds.
    const auto ticksPerBeat = (int) midiFile.getTimeFormat();

    if (ticksPerBeat <= 0)
        midiFile.convertTimestampTicksToSeconds();

    juce::MidiMessageSequence all;

    // Every track is merged into one sequence and sorted, so the events come out in time order
    // whichever track held them.
    for (int track = 0; track < midiFile.getNumTracks(); ++track)
        all.addSequence (*midiFile.getTrack (track), 0.0);

    all.sort();

    std::vector<TimedMidi> events;

    for (const auto* holder : all)
    {
        const auto& message = holder->message;

        if (message.isMetaEvent()) // hosts keep tempo, names and the like to themselves
            continue;

        // After the SMPTE conversion the time stamps are seconds, so 0.5 s at 48000 Hz becomes
        // sample 24000.
        const auto sample = ticksPerBeat > 0 ? quarterTimes (message.getTimeStamp() / ticksPerBeat)
                                             : message.getTimeStamp() * sampleRate;
        events.push_back ({ (juce::int64) std::llround (sample), message });
    }

    return events;
}

juce::String applyProgram (BrakkelAudioProcessor& processor, const Options& options)
{
    // A preset file takes precedence over a preset name when both are given; a default File means
    // no file.
    if (options.presetFile != juce::File())
    {
        const auto& file = options.presetFile;

        if (! file.existsAsFile())
            throw Failure (exitBadInput, "cannot read preset " + quoted (file) + ": no such file");

        const auto text = file.loadFileAsString();
        // The text is parsed here only so that the message can say what is wrong; loadPresetXml is
        // then given the raw text.
        const auto xml = parseParameterDocument (text);

        if (xml == nullptr)
            throw Failure (exitBadInput, quoted (file) + " is not a brakkel preset: it is not XML");

        if (! xml->hasTagName ("brakkel"))
            throw Failure (exitBadInput, quoted (file) + " is not a brakkel preset: its root element is <" +
                                             xml->getTagName() + ">, not <brakkel>");

        processor.loadPresetXml (text);
        // The program's name is the file name without its extension, so "My Preset.xml" gives "My
        // Preset".
        return file.getFileNameWithoutExtension();
    }
    else
    {
        // An empty name falls back to "Default".
        const auto* program = findFactoryProgram (options.presetName.isEmpty() ? "Default" : options.presetName);
        jassert (program != nullptr); // parseArguments has checked the name
        processor.loadPresetXml (program->xml);
        return program->name;
    }
}

namespace
{
    /** What --set takes for a parameter, in words: a switch's words, every value of a short list by its name,
        or the range as the plug-in prints it with an example. */
    juce::String acceptedForms (const ParameterRow& row, juce::RangedAudioParameter& parameter)
    {
        // Converts a plain value to 0..1 and back through the parameter's own text, up to 100
        // characters.
        const auto text = [&] (float value) { return parameter.getText (parameter.convertTo0to1 (value), 100); };

        if (row.kind == ParameterKind::toggle)
            return juce::String ("on or off (1 or 0, or as the plug-in shows it: ") + row.onText + " or " +
                   row.offText + ")";

        if (row.choice)
        {
            juce::StringArray names;

            // Choices are listed one step apart from minimum to maximum, so a range of 0 to 3
            // gives four names, joined as "a, b, c or d".
            for (auto value = row.minimum; value <= row.maximum; value += 1.0f)
                names.add (text (value));

            return names.joinIntoString (", ", 0, names.size() - 1) + " or " + names[names.size() - 1];
        }

        const auto wholeNumbers = row.kind == ParameterKind::integer;
        return juce::String (wholeNumbers ? "a whole number" : "a value") + " from " + text (row.minimum) + " to " +
               text (row.maximum) + ", as the plug-in shows it (for example " + text (row.defaultValue()) +
               ") or as a plain number";
    }
} // namespace

void applySetting (BrakkelAudioProcessor& processor, const juce::String& id, const juce::String& text)
{
    // Both are needed: the table row parses the text and holds the range, and the processor's
    // parameter converts and sets the value.
    auto* parameter = processor.parameters.getParameter (id);
    const auto* row = findParameterRow (id);

    if (parameter == nullptr || row == nullptr)
    {
        juce::StringArray ids;

        for (auto* p : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
                ids.add (withId->getParameterID());

        throw usage ("--set: brakkel has no parameter '" + id + "'; its parameters are " + ids.joinIntoString (", "));
    }

    // The value as the plug-in prints it, or as people type it: --set filter_mode=low-pass,
    // --set pattern_bars=4 (four bars), --set filter_frequency=1k, --set repeat_pitch=-3st.
    const auto value = row->valueOf (text);
    // Any kind other than continuous or percent must come out whole, so 2.5 is refused for such a
    // parameter and 2 accepted.
    const auto whole = row->kind != ParameterKind::continuous && row->kind != ParameterKind::percent;

    // The range is checked in plain units, so a value outside it is refused rather than passed on
    // to the parameter.
    if (! value || *value < row->minimum || *value > row->maximum ||
        (whole && ! juce::exactlyEqual (*value, std::round (*value))))
        throw usage ("--set " + id + "=" + text + ": " + parameter->getName (100) + " (" + id + ") takes " +
                     acceptedForms (*row, *parameter));

    // setValueNotifyingHost takes 0..1, so the plain value goes through the parameter's own range
    // first.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (*value));
}
} // namespace render
