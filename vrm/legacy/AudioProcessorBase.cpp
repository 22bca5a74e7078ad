#include "vrm/legacy/AudioProcessorBase.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vrm::Legacy
{
AudioProcessorBase::AudioProcessorBase (const BusesProperties& buses)
    : juce::AudioProcessor (buses)
{
    refreshUserPresets();
}

juce::File AudioProcessorBase::getSettingsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Application Support")
        .getChildFile ("vorralune")
        .getChildFile ("brakkel");
}

juce::File AudioProcessorBase::getUserPresetsFolder()
{
    auto folder = getSettingsFolder().getChildFile ("User presets");

    if (! folder.isDirectory())
        folder.createDirectory();

    return folder;
}

static std::optional<juce::String> readDefaultFile (const juce::File& file)
{
    // A default counts only when it is a file; a folder of the same name is ignored.
    if (! file.existsAsFile())
        return std::nullopt;

    return file.loadFileAsString();
}

std::optional<bool> AudioProcessorBase::readMidiDefault()
{
    if (const auto text = readDefaultFile (getMidiDefaultFile()))
        return parseLeadingInteger (*text) != 0;

    return std::nullopt;
}

std::optional<float> AudioProcessorBase::readSizeDefault()
{
    // The menu only ever writes 0.5, 0.666 or 1. Anything else, a text that is not a number included,
    // keeps the medium size rather than opening a window of no size at all.
    if (const auto text = readDefaultFile (getSizeDefaultFile()))
        return sanitiseEditorScale (readDecimal (*text, false).value_or (0.0), editorScales[1]);

    return std::nullopt;
}

void AudioProcessorBase::refreshUserPresets()
{
    userPresetNames.clear();

    const auto folder = getUserPresetsFolder();

    if (! folder.isDirectory())
        return;

    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.xml", juce::File::FollowSymlinks::no);

    // findChildFiles matches the pattern with the file system's case rules; presets are ".xml" in any case.
    files.removeIf ([] (const juce::File& f) { return ! f.getFileExtension().equalsIgnoreCase (".xml"); });

    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return pathLessIgnoringCase (a.getFullPathName(), b.getFullPathName()); });

    for (const auto& file : files)
        userPresetNames.add (file.getFileNameWithoutExtension());
}

float sanitiseEditorScale (double scale, float fallback)
{
    if (! std::isfinite (scale) || scale <= 0.0)
        return fallback;

    // Clamped first: far outside the range, every size is equally far away in double precision.
    scale = juce::jlimit ((double) editorScales[0], (double) editorScales[2], scale);
    auto best = editorScales[0];

    for (const auto candidate : editorScales)
        if (std::abs (scale - (double) candidate) < std::abs (scale - (double) best))
            best = candidate;

    return best;
}

bool writeTextFileAtomically (const juce::File& target, const juce::String& text)
{
    const auto normalised = text.replace ("\r\n", "\n").replace ("\n", "\r\n");

    if (! target.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile temp (target);

    {
        juce::FileOutputStream out (temp.getFile());

        if (! out.openedOk())
            return false;

        if (! out.writeText (normalised, false, false, nullptr))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temp.overwriteTargetFileWithTemporary();
}

std::optional<double> readDecimal (const juce::String& text, bool wholeText)
{
    const auto trimmed = text.trim().toStdString();
    auto first = trimmed.data();
    const auto last = trimmed.data() + trimmed.size();

    if (first != last && *first == '+' && first + 1 != last && *(first + 1) != '-')
        ++first;

    double value = 0.0;
    const auto [end, error] = std::from_chars (first, last, value);

    if (error != std::errc() || ! std::isfinite (value) || (wholeText && end != last))
        return std::nullopt;

    return value;
}

long long parseLeadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (! p.isEmpty() && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;

    const bool negative = (*p == '-');

    if (*p == '-' || *p == '+')
        ++p;

    long long value = 0;
    constexpr auto limit = std::numeric_limits<long long>::max() / 10 - 9;

    for (; *p >= '0' && *p <= '9'; ++p)
        value = value < limit ? value * 10 + (*p - '0') : limit; // saturates instead of overflowing

    return negative ? -value : value;
}

bool pathLessIgnoringCase (const juce::String& a, const juce::String& b)
{
    auto pa = a.getCharPointer();
    auto pb = b.getCharPointer();

    for (;;)
    {
        const auto ca = juce::CharacterFunctions::toUpperCase (pa.getAndAdvance());
        const auto cb = juce::CharacterFunctions::toUpperCase (pb.getAndAdvance());

        if (ca != cb)
            return ca < cb;

        if (ca == 0)
            return false;
    }
}
} // namespace vrm::Legacy
