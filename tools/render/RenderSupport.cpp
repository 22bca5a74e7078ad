/*
 * Implements the renderer's shared helpers: a usage failure with exit code 2, quoted paths for
 * messages, compact number text, strict number parsing and a case-insensitive factory program
 * lookup.
 */
#include "RenderSupport.h"

#include "state/FactoryPrograms.h"

#include <cmath>

namespace render
{
Failure usage (const juce::String& message)
{
    return { exitUsage, message };
}

juce::String quoted (const juce::File& file)
{
    return "'" + file.getFullPathName() + "'";
}

juce::String plain (double value)
{
    // Whole values below 1e15 print as integers, so 4.0 gives "4"; the bound keeps the int64 cast
    // exact.
    if (juce::exactlyEqual (value, std::floor (value)) && std::abs (value) < 1.0e15)
        return juce::String ((juce::int64) value);

    return juce::String (value);
}

std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return {};

    const auto utf8 = trimmed.toStdString();
    char* end = nullptr;
    const auto value = std::strtod (utf8.c_str(), &end);

    // The whole text must parse: "12abc" stops at 'a' and fails, and inf or nan are refused.
    if (end != utf8.c_str() + utf8.size() || ! std::isfinite (value))
        return {};

    return value;
}

const FactoryProgram* findFactoryProgram (const juce::String& name)
{
    for (const auto& program : factoryPrograms())
        if (name.equalsIgnoreCase (program.name))
            return &program;

    return nullptr;
}

} // namespace render
