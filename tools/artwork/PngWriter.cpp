/*
 * Writes an RGBA8 buffer to a PNG file through libpng. It opens the file, creates the libpng
 * structs, repacks the pixels to 3 or 4 channels, points a row table into them and writes. It
 * returns false on any failure, including libpng errors, which jump back to the setjmp branch.
 */
#include "PngWriter.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace artwork
{
bool writePng (const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, PngFormat format)
{
    // The file closes on every return, including the one after a libpng error jumps back to
    // setjmp.
    std::unique_ptr<FILE, decltype (&std::fclose)> file (std::fopen (path.c_str(), "wb"), &std::fclose);

    if (file == nullptr)
        return false;

    auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto* info = png != nullptr ? png_create_info_struct (png) : nullptr;

    // info is null whenever png is, so this one check covers both.
    if (info == nullptr)
    {
        png_destroy_write_struct (&png, nullptr);
        return false;
    }

    const auto channels = format.alpha ? 4 : 3;
    std::vector<uint8_t> packed ((size_t) (width * height * channels));

    // Each pixel keeps its first channels bytes of four: for RGB, pixel 2 copies rgba[8..10] into
    // packed[6..8] and drops alpha.
    for (size_t i = 0, n = (size_t) (width * height); i < n; ++i)
        for (int c = 0; c < channels; ++c)
            packed[i * (size_t) channels + (size_t) c] = rgba[i * 4 + (size_t) c];

    std::vector<png_bytep> rows ((size_t) height);

    for (int y = 0; y < height; ++y)
        rows[(size_t) y] = packed.data() + (size_t) (y * width * channels);

    if (setjmp (png_jmpbuf (png)))
    {
        png_destroy_write_struct (&png, &info);
        return false;
    }

    png_init_io (png, file.get());
    png_set_compression_level (png, 9);
    png_set_IHDR (png, info, (png_uint_32) width, (png_uint_32) height, 8,
                  format.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                  PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

    // 72 dots per inch is 2834.6 pixels per metre, stored rounded.
    if (format.marks72dpi)
        png_set_pHYs (png, info, 2835, 2835, PNG_RESOLUTION_METER);

    png_set_rows (png, info, rows.data());
    // The rows are written as given, with no libpng transforms applied.
    png_write_png (png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct (&png, &info);
    return true;
}
} // namespace artwork
