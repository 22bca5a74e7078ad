#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vrm::Legacy
{
/** Replaces `target` with `text` in one step: the text goes to a temporary file beside the target, which
    then takes its place, so a failed write leaves the old file as it was. Line ends are written as
    "\r\n". Returns false when anything failed. */
bool writeTextFileAtomically (const juce::File& target, const juce::String& text);

/** The decimal number at the start of a text (after blanks and an optional sign), whatever the locale,
    or nothing when there is none or it is not finite. With `wholeText` only blanks may follow it.
    Unlike the framework's own reading it has no undefined behaviour on absurd exponents. */
std::optional<double> readDecimal (const juce::String& text, bool wholeText);

/** C's atoi, without its undefined behaviour on overflow: blanks, an optional sign, then digits. */
long long parseLeadingInteger (const juce::String& text);

/** Orders two paths code point by code point after upper-casing each code point. */
bool pathLessIgnoringCase (const juce::String& a, const juce::String& b);
} // namespace vrm::Legacy
