#pragma once

/** The wet/dry mix as its parameter holds it: 1 is fully dry, 101 fully wet, so that a hundred steps of
    one lie between the two and the wet share in percent is the amount less one. */
namespace MixAmount
{
inline constexpr float fullyDry = 1.0f;
inline constexpr float fullyWet = 101.0f;

/** The wet share in percent, 0 to 100. */
constexpr double wetPercent (double amount) noexcept
{
    return amount - 1.0;
}

/** The wet share, 0 to 1. */
constexpr double wetShare (double amount) noexcept
{
    return (amount - 1.0) / 100.0;
}
} // namespace MixAmount
