#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The parameters as a document, and the document back into the parameters: what sessions, factory
    programs and user presets are made of. */
namespace SessionDocument
{
/** The parameters alone: a "brakkel" root with one "PARAM" per parameter, in layout order, each with the
    value the parameter holds. */
std::unique_ptr<juce::XmlElement> createParameterDocument (const juce::AudioProcessorValueTreeState& parameters);

/** Replaces every parameter value with the document's: the state is rebuilt from scratch, so nothing
    foreign, no duplicate and no parameter without a value survives into the next save. Parameters the
    document leaves out, or gives no plain number, take their defaults. */
void applyParameterDocument (juce::AudioProcessorValueTreeState& parameters, const juce::XmlElement& document);

/** The framework's binary XML: "VC2!", a 32-bit little-endian length, the UTF-8 text, a zero byte. Null when
    the blob is too short, too long, has a wrong magic number or length, or holds no document we read. */
std::unique_ptr<juce::XmlElement> documentFromBinary (const void* data, int sizeInBytes);
} // namespace SessionDocument
