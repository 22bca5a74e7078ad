/*
 * Four independent helpers with no shared state. The first replaces a text file in one step and
 * writes every line end as CRLF. The second reads a decimal with std::from_chars, which ignores
 * the locale. The third reads a leading integer that saturates instead of overflowing, and the
 * fourth orders two path strings without regard to case.
 */
#include "vrm/legacy/TextFiles.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vrm::Legacy
{
bool writeTextFileAtomically (const juce::File& target, const juce::String& text)
{
    // Collapsing CRLF to LF first keeps existing pairs from doubling: "a\r\nb" becomes "a\nb" and
    // then "a\r\nb", never "a\r\r\nb".
    const auto normalised = text.replace ("\r\n", "\n").replace ("\n", "\r\n");

    if (! target.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile temp (target);

    {
        // The stream lives in its own scope so it is closed before the temporary file replaces the
        // target.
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

    // from_chars does not accept a leading '+', so it is skipped here. It is not skipped before a
    // '-', so "+-5" still fails rather than reading as -5.
    if (first != last && *first == '+' && first + 1 != last && *(first + 1) != '-')
        ++first;

    double value = 0.0;
    const auto [end, error] = std::from_chars (first, last, value);

    // from_chars stops at the first character outside the number, so "2.5x" gives 2.5 unless
    // wholeText is set. The text was trimmed, so trailing blanks never count against wholeText.
    if (error != std::errc() || ! std::isfinite (value) || (wholeText && end != last))
        return std::nullopt;

    return value;
}

long long parseLeadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (! p.isEmpty() && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;

    // On an empty or blank-only text, *p is the terminating 0, so the result is 0.
    const bool negative = (*p == '-');

    if (*p == '-' || *p == '+')
        ++p;

    long long value = 0;
    // Once value reaches limit it stays there, so value * 10 + 9 never exceeds the maximum and
    // negating it stays in range.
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

        // Both strings ended together, so they are equal and neither is less. A shorter prefix
        // sorts first because its 0 compares below any character.
        if (ca == 0)
            return false;
    }
}
} // namespace vrm::Legacy
