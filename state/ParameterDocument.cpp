#include "state/ParameterDocument.h"

#include <cstdint>
#include <cstring>

namespace
{
/** Strict UTF-8: every multi-byte sequence complete, made of continuation bytes, shortest form, no
    surrogates, nothing above U+10FFFF. (The framework's own check lets broken continuation bytes through.) */
bool isStrictUtf8 (const char* bytes, size_t size)
{
    for (size_t i = 0; i < size;)
    {
        const auto lead = (std::uint8_t) bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        const auto extra = (lead & 0xe0) == 0xc0 ? 1 : (lead & 0xf0) == 0xe0 ? 2 : (lead & 0xf8) == 0xf0 ? 3 : 0;

        if (extra == 0 || i + (size_t) extra >= size)
            return false;

        std::uint32_t code = lead & (0x3fu >> extra);

        for (int k = 1; k <= extra; ++k)
        {
            const auto next = (std::uint8_t) bytes[i + (size_t) k];

            if ((next & 0xc0) != 0x80)
                return false;

            code = (code << 6) | (next & 0x3fu);
        }

        constexpr std::uint32_t shortest[] = { 0, 0x80, 0x800, 0x10000 };

        if (code < shortest[extra] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;

        i += (size_t) extra + 1;
    }

    return true;
}

/** True when the text holds only what our documents use: an XML declaration at its start, elements and
    comments, and "&" only for XML's five own entities or a character reference. The framework's XML
    reader can read past the end of its input when an entity expands into markup, and stalls on some
    processing instructions; our documents never need any of that. */
bool usesOnlyPlainEntities (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return false;

    // Markup of the kinds a parameter document has: an XML declaration at the start, then elements and
    // comments. Declarations and processing instructions further in are where the framework's reader has
    // been seen to stall.
    auto body = text.trimStart();

    if (body.startsWith ("<?xml"))
        body = body.fromFirstOccurrenceOf ("?>", false, false);

    if (body.contains ("<?") || body.replace ("<!--", {}).contains ("<!"))
        return false;

    for (auto at = text.indexOfChar ('&'); at >= 0; at = text.indexOfChar (at + 1, '&'))
    {
        const auto end = text.indexOfChar (at, ';');

        if (end < 0 || end - at > 10)
            return false;

        const auto name = text.substring (at + 1, end);

        if (name == "lt" || name == "gt" || name == "amp" || name == "quot" || name == "apos")
            continue;

        const auto hex = name.startsWith ("#x");
        const auto digits = name.substring (hex ? 2 : 1);

        if (! name.startsWithChar ('#') || digits.isEmpty() ||
            ! digits.containsOnly (hex ? "0123456789abcdefABCDEF" : "0123456789"))
            return false;

        const auto code = hex ? digits.getHexValue64() : digits.getLargeIntValue();

        if (code <= 0 || code > 0x10ffff)
            return false;
    }

    return true;
}

} // namespace

std::unique_ptr<juce::XmlElement> parseParameterDocument (const juce::String& text)
{
    // Text that is not valid UTF-8 is refused before anything walks it: the XML reader steps over a
    // broken multi-byte sequence as if it were whole and can run past the end of the text.
    const auto* bytes = text.toRawUTF8();

    if (! isStrictUtf8 (bytes, std::strlen (bytes)))
        return nullptr;

    // The XML reader would take a cut-off "<brakkel ..." for a whole document, and applying that would
    // reset every parameter.
    if (! text.trimEnd().endsWithChar ('>') || ! usesOnlyPlainEntities (text))
        return nullptr;

    return juce::parseXML (text);
}
