#pragma once

#include <juce_core/juce_core.h>

/** Reads a parameter document (a session's XML, a factory program or a preset file) from text that may
    come from anywhere. Text that is not strict UTF-8, that stops inside its first tag, or that holds
    markup our documents never use (declared or unknown entities, declarations or processing instructions
    past the start, or deep nesting), or that is larger than any document of ours, is refused before the framework's XML
   reader sees it. Returns null when refused or when the text is not XML. */
std::unique_ptr<juce::XmlElement> parseParameterDocument (const juce::String& text);

/** A session or preset document of ours is two or three kilobytes; text beyond this is not one and is
    refused unread (a hundred times the real size leaves room for any future parameters). */
inline constexpr size_t maxParameterDocumentBytes = 256 * 1024;
