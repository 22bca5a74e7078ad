#include "state/ParameterDocument.h"

#include <cstdint>
#include <cstring>
#include <string_view>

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

/** Whether `text` at `at` (an ampersand) starts one of XML's five own entities or a character reference. */
bool isPlainEntity (std::string_view text, size_t at, size_t& end)
{
    end = text.find (';', at);

    if (end == std::string_view::npos || end - at > 10)
        return false;

    const auto name = text.substr (at + 1, end - at - 1);

    if (name == "lt" || name == "gt" || name == "amp" || name == "quot" || name == "apos")
        return true;

    if (name.size() < 2 || name[0] != '#')
        return false;

    const auto hex = name[1] == 'x';
    const auto digits = name.substr (hex ? 2 : 1);

    if (digits.empty())
        return false;

    std::uint32_t code = 0;

    for (const auto c : digits)
    {
        const auto digit = c >= '0' && c <= '9'          ? c - '0'
                           : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                           : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                         : -1;

        if (digit < 0)
            return false;

        code = code * (hex ? 16u : 10u) + (std::uint32_t) digit; // at most 8 digits: no overflow
    }

    return code > 0 && code <= 0x10ffff;
}

/** True when the text holds only what our documents use: an XML declaration at its start, then elements,
    attributes, text and comments, nested no deeper than a parameter document could ever need, with "&"
    only for XML's five own entities or a character reference. The framework's XML reader can read past
    the end of its input when an entity expands into markup, stalls on some processing instructions, and
    recurses once per level of nesting; our documents never need any of that.

    One pass over the bytes, so a hostile megabyte costs a millisecond, not minutes. */
bool usesOnlyPlainMarkup (std::string_view text)
{
    constexpr int deepestNesting = 32;
    const auto isBlank = [] (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };

    size_t i = 0;

    while (i < text.size() && isBlank (text[i]))
        ++i;

    if (text.substr (i, 5) == "<?xml")
    {
        const auto end = text.find ("?>", i);

        if (end == std::string_view::npos)
            return false;

        i = end + 2;
    }

    int depth = 0;
    bool inTag = false, closingTag = false;
    char quote = 0;

    for (; i < text.size(); ++i)
    {
        const auto c = text[i];

        if (c == '&')
        {
            size_t end = 0;

            if (! isPlainEntity (text, i, end))
                return false;

            i = end;
            continue;
        }

        if (inTag)
        {
            if (quote != 0)
            {
                // A "<" has no place in a value (ours write it as "&lt;"), and the framework's reader
                // takes it for the start of an element, nested as deep as the text likes.
                if (c == '<')
                    return false;

                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                inTag = false;

                if (closingTag || text[i - 1] == '/')
                    --depth;
            }

            continue;
        }

        if (c != '<')
            continue;

        const auto next = text.substr (i + 1, 3);

        if (next == "!--")
        {
            // Comments may say anything but "&" other than an entity, like the rest of the text.
            const auto end = text.find ("-->", i + 4);

            if (end == std::string_view::npos)
                return false;

            for (auto k = text.find ('&', i); k < end; k = text.find ('&', k + 1))
                if (size_t entityEnd = 0; ! isPlainEntity (text, k, entityEnd))
                    return false;

            i = end + 2;
            continue;
        }

        // Declarations (DOCTYPE, ENTITY, CDATA) and processing instructions past the start.
        if (next.empty() || next[0] == '!' || next[0] == '?')
            return false;

        inTag = true;
        closingTag = next[0] == '/';

        if (! closingTag && ++depth > deepestNesting)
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
    const auto size = std::strlen (bytes);

    if (size > maxParameterDocumentBytes || ! isStrictUtf8 (bytes, size))
        return nullptr;

    const std::string_view utf8 (bytes, size);

    // The XML reader would take a cut-off "<brakkel ..." for a whole document, and applying that would
    // reset every parameter.
    if (! text.trimEnd().endsWithChar ('>') || ! usesOnlyPlainMarkup (utf8))
        return nullptr;

    return juce::parseXML (text);
}
