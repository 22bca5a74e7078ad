#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artwork
{
/** How a picture is stored on disk. */
struct PngFormat
{
    bool alpha = true;       // RGBA when true, RGB otherwise
    bool marks72dpi = false; // writes a pHYs chunk of 2835 pixels per metre (72 dpi)
};

/** Writes straight-alpha RGBA8 pixels as a PNG with maximum compression and no timestamp, so the same
    pixels always give the same file. Returns false when the file cannot be written. */
bool writePng (const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, PngFormat format);
} // namespace artwork
