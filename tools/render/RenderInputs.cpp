#include "RenderInputs.h"

#include "plugin/BrakkelAudioProcessor.h"
#include "state/ParameterDocument.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace render
{
std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file)
{
    if (file.isDirectory())
        throw Failure (exitBadInput, "cannot read " + quoted (file) + ": it is a folder");

    if (! file.existsAsFile())
        throw Failure (exitBadInput, "cannot read " + quoted (file) + ": no such file");

    auto stream = file.createInputStream();

    if (stream == nullptr)
        throw Failure (exitBadInput, "cannot open " + quoted (file) + " for reading");

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));

    if (reader == nullptr)
        throw Failure (exitBadInput, quoted (file) + " is not a WAV file (PCM of 8 to 32 bits, or 32-bit float)");

    if (reader->numChannels < 1 || reader->numChannels > 2)
        throw Failure (exitBadInput, quoted (file) + " has " + juce::String (reader->numChannels) +
                                         " channels; brakkel-render takes mono or stereo");

    if (reader->lengthInSamples <= 0)
        throw Failure (exitBadInput, quoted (file) + " holds no audio");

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

    for (int track = 0; track < midiFile.getNumTracks(); ++track)
        all.addSequence (*midiFile.getTrack (track), 0.0);

    all.sort();

    std::vector<TimedMidi> events;

    for (const auto* holder : all)
    {
        const auto& message = holder->message;

        if (message.isMetaEvent()) // hosts keep tempo, names and the like to themselves
            continue;

        const auto sample = ticksPerBeat > 0 ? quarterTimes (message.getTimeStamp() / ticksPerBeat)
                                             : message.getTimeStamp() * sampleRate;
        events.push_back ({ (juce::int64) std::llround (sample), message });
    }

    return events;
}

juce::String applyProgram (BrakkelAudioProcessor& processor, const Options& options)
{
    if (options.presetFile != juce::File())
    {
        const auto& file = options.presetFile;

        if (! file.existsAsFile())
            throw Failure (exitBadInput, "cannot read preset " + quoted (file) + ": no such file");

        const auto text = file.loadFileAsString();
        const auto xml = parseParameterDocument (text);

        if (xml == nullptr)
            throw Failure (exitBadInput, quoted (file) + " is not a brakkel preset: it is not XML");

        if (! xml->hasTagName ("brakkel"))
            throw Failure (exitBadInput, quoted (file) + " is not a brakkel preset: its root element is <" +
                                             xml->getTagName() + ">, not <brakkel>");

        processor.loadPresetXml (text);
        return file.getFileNameWithoutExtension();
    }
    else
    {
        const auto* program = findFactoryProgram (options.presetName.isEmpty() ? "Default" : options.presetName);
        jassert (program != nullptr); // parseArguments has checked the name
        processor.loadPresetXml (program->xml);
        return program->name;
    }
}

namespace
{
    /** A value's name as a person may type it: any case, with or without its hyphen or spaces. */
    juce::String looseName (const juce::String& name)
    {
        return name.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789");
    }

    /** The names of a whole-number parameter's values, from its start, when every value has a name of
        words (the filter's Off, Low-pass, ...); none for a count, a length or a seed, whose texts are
        figures. */
    juce::StringArray valueNames (juce::RangedAudioParameter& parameter)
    {
        // A parameter with names has a handful of values; this also keeps a seed's two billion unread.
        constexpr float mostNames = 16.0f;
        const auto& range = parameter.getNormalisableRange();
        juce::StringArray names;

        if (range.end - range.start >= mostNames)
            return {};

        for (auto value = (int) range.start; value <= (int) range.end; ++value)
        {
            const auto name = parameter.getText (parameter.convertTo0to1 ((float) value), 100);

            if (name.containsAnyOf ("0123456789"))
                return {};

            names.add (name);
        }

        return names;
    }
} // namespace

void applySetting (BrakkelAudioProcessor& processor, const juce::String& id, const juce::String& text)
{
    auto* parameter = processor.parameters.getParameter (id);

    if (parameter == nullptr)
    {
        juce::StringArray ids;

        for (auto* p : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
                ids.add (withId->getParameterID());

        throw usage ("--set: brakkel has no parameter '" + id + "'; its parameters are " + ids.joinIntoString (", "));
    }

    const auto& range = parameter->getNormalisableRange();
    const auto what = "--set " + id + "=" + text + ": " + parameter->getName (100) + " (" + id + ") takes ";
    double value = 0.0;

    if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
    {
        const auto word = text.trim().toLowerCase();

        if (word == "on" || word == "true" || word == "yes" || word == "1")
            value = 1.0;
        else if (word == "off" || word == "false" || word == "no" || word == "0")
            value = 0.0;
        else
            throw usage (what + "on or off (1 or 0)");
    }
    else
    {
        const auto isInteger = dynamic_cast<juce::AudioParameterInt*> (parameter) != nullptr;
        const auto names = isInteger ? valueNames (*parameter) : juce::StringArray();
        auto number = parseNumber (text);
        auto rangeText =
            (isInteger ? "a whole number from " : "a number from ") + plain (range.start) + " to " + plain (range.end);

        // A value with a name may be given by it: --set filter_mode=low-pass.
        if (! names.isEmpty())
        {
            rangeText << " or a name: " << names.joinIntoString (", ").toLowerCase();

            for (int i = 0; i < names.size() && ! number; ++i)
                if (looseName (names[i]) == looseName (text) && looseName (text).isNotEmpty())
                    number = (double) range.start + (double) i;
        }

        if (! number || *number < range.start || *number > range.end ||
            (isInteger && ! juce::exactlyEqual (*number, std::floor (*number))))
            throw usage (what + rangeText);

        value = *number;
    }

    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) value));
}
} // namespace render
