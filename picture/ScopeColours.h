#pragma once

#include <juce_core/juce_core.h>

/** The colours of the glitch display, shared by the editor's scope and the renderer's picture, so both
    speak the same language: green forwards, olive reversed, orange for a beat repeat's cycles. */
namespace ScopeColours
{
inline constexpr juce::uint32 background = 0xff222222;
inline constexpr juce::uint32 forward = 0xff116611;
inline constexpr juce::uint32 reverse = 0xff666611;
inline constexpr juce::uint32 repeat = 0xffcc8822;
inline constexpr juce::uint32 recordHead = 0xffff0000;
inline constexpr juce::uint32 playHead = 0xffffffff;
inline constexpr juce::uint32 grid = 0xff555555;
inline constexpr juce::uint32 waveform = 0xffcccccc;

/** Where a pattern's span starts: the generator starts again from the seed there. */
inline constexpr juce::uint32 patternStart = 0xff4a9fd8;
} // namespace ScopeColours
