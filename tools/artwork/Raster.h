#pragma once

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace artwork
{
/** A premultiplied RGBA colour with float channels in 0…1. */
struct Pixel
{
    float r = 0, g = 0, b = 0, a = 0;

    Pixel operator* (float k) const { return { r * k, g * k, b * k, a * k }; }
    Pixel operator+ (Pixel o) const { return { r + o.r, g + o.g, b + o.b, a + o.a }; }
};

/** An opaque colour from 0xRRGGBB, with an optional opacity, premultiplied. */
inline Pixel rgb (uint32_t hex, float alpha = 1.0f)
{
    const auto c = [hex] (int shift) { return (float) ((hex >> shift) & 0xff) / 255.0f; };
    return Pixel{ c (16), c (8), c (0), 1.0f } * alpha;
}

inline float clamp01 (float v)
{
    return std::clamp (v, 0.0f, 1.0f);
}

inline float smoothstep (float e0, float e1, float x)
{
    const auto t = clamp01 ((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

/** Linear blend of two opaque colours (t = 0 gives a). */
inline Pixel mix (Pixel a, Pixel b, float t)
{
    return a * (1.0f - t) + b * t;
}

/** Scales the colour channels only, keeping the coverage. */
inline Pixel lit (Pixel c, float k)
{
    return { std::min (c.r * k, c.a), std::min (c.g * k, c.a), std::min (c.b * k, c.a), c.a };
}

/** Deterministic hash noise in 0…1 for an integer lattice point. */
inline float hash1 (int x, int seed = 0)
{
    auto h = (uint32_t) x * 374761393u + (uint32_t) seed * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (float) (h & 0xffffff) / (float) 0xffffff;
}

/** Smooth 1-D value noise in 0…1. */
inline float noise1 (float x, int seed = 0)
{
    const auto i = (int) std::floor (x);
    const auto f = x - (float) i;
    const auto t = f * f * (3.0f - 2.0f * f);
    return hash1 (i, seed) * (1.0f - t) + hash1 (i + 1, seed) * t;
}

/** How finely a picture is drawn: the pixels of the written file for each unit of its drawing, and the
    samples along each side of a pixel that are averaged into it. */
struct Resolution
{
    float density = 1.0f;
    int oversampling = 1;

    float samplesPerUnit() const { return density * (float) oversampling; }
};

/** An RGBA canvas that is rendered supersampled and reduced to its final size at the end.

    The canvas is `width` × `height` units, and every shape is given in those units whatever the density:
    the picture written is (width × density) × (height × density) pixels, each one the average of
    oversampling × oversampling samples. Every drawing call evaluates a shader per sample and composites it
    over what is there.
*/
class Raster
{
public:
    Raster (int unitWidth, int unitHeight, Resolution resolution)
        : unitsWide (unitWidth)
        , unitsHigh (unitHeight)
        , res (resolution)
        , width (toPixels (unitWidth, resolution) * resolution.oversampling)
        , height (toPixels (unitHeight, resolution) * resolution.oversampling)
        , pixels ((size_t) (width * height))
    {
    }

    /** Composites shader (x, y) over every sample; x and y are the sample's centre in units. */
    void paint (const std::function<Pixel (float, float)>& shader)
    {
        const auto step = 1.0f / res.samplesPerUnit();

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                over (pixels[(size_t) (y * width + x)], shader (((float) x + 0.5f) * step, ((float) y + 0.5f) * step));
    }

    /** Composites another raster of the same size over this one, shifted by (dx, dy) units rounded to
        whole samples. */
    void draw (const Raster& layer, float opacity = 1.0f, float dx = 0, float dy = 0)
    {
        if (layer.width != width || layer.height != height)
            return;

        const auto ox = (int) std::lround (dx * res.samplesPerUnit());
        const auto oy = (int) std::lround (dy * res.samplesPerUnit());

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto sx = x - ox, sy = y - oy;

                if (sx >= 0 && sy >= 0 && sx < width && sy < height)
                    over (pixels[(size_t) (y * width + x)], layer.pixels[(size_t) (sy * width + sx)] * opacity);
            }
    }

    /** Multiplies every pixel's coverage by mask (x, y), for clipping a layer. */
    void mask (const std::function<float (float, float)>& coverage)
    {
        const auto step = 1.0f / res.samplesPerUnit();

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                auto& p = pixels[(size_t) (y * width + x)];
                p = p * clamp01 (coverage (((float) x + 0.5f) * step, ((float) y + 0.5f) * step));
            }
    }

    /** Approximates a gaussian blur of the given radius (units) with three box passes. */
    void blur (float radius)
    {
        const auto box = std::max (1, (int) std::lround (radius * res.samplesPerUnit() / 1.73f));

        for (int pass = 0; pass < 3; ++pass)
        {
            boxBlur (box, true);
            boxBlur (box, false);
        }
    }

    /** Sets the colour of every pixel to c while keeping its coverage: turns a shape into its shadow or glow. */
    void tint (Pixel c)
    {
        for (auto& p : pixels)
            p = Pixel{ c.r, c.g, c.b, 1.0f } * p.a;
    }

    /** Averages each block of oversampled pixels into RGBA8 (straight alpha), row by row. */
    std::vector<uint8_t> toRGBA8() const
    {
        const auto factor = res.oversampling;
        const auto w = pixelWidth(), h = pixelHeight();
        std::vector<uint8_t> out ((size_t) (w * h * 4));
        const auto n = (float) (factor * factor);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                Pixel sum;

                for (int j = 0; j < factor; ++j)
                    for (int i = 0; i < factor; ++i)
                        sum = sum + pixels[(size_t) ((y * factor + j) * width + x * factor + i)];

                sum = sum * (1.0f / n);
                const auto a = clamp01 (sum.a);
                const auto unpremultiply = a > 0 ? 1.0f / a : 0.0f;
                auto* d = out.data() + (size_t) ((y * w + x) * 4);
                d[0] = to8 (sum.r * unpremultiply);
                d[1] = to8 (sum.g * unpremultiply);
                d[2] = to8 (sum.b * unpremultiply);
                d[3] = to8 (a);
            }

        return out;
    }

    /** The drawing's size in units, which every shape is given in. */
    int unitWidth() const { return unitsWide; }
    int unitHeight() const { return unitsHigh; }

    /** The size of the picture written, in pixels. */
    int pixelWidth() const { return width / res.oversampling; }
    int pixelHeight() const { return height / res.oversampling; }

    /** The size of the canvas in samples: a layer drawn elsewhere (text, say) is made at this size. */
    int sampleWidth() const { return width; }
    int sampleHeight() const { return height; }

    Resolution resolution() const { return res; }

    /** Antialiased coverage of a signed distance in units (negative inside), over one sample. */
    float cover (float distance) const { return clamp01 (0.5f - distance * res.samplesPerUnit()); }

    /** A picture's pixels along a side of so many units; the density must make them a whole number. */
    static int toPixels (int units, Resolution resolution)
    {
        const auto exact = (float) units * resolution.density;
        const auto whole = (int) std::lround (exact);
        assert (std::abs (exact - (float) whole) < 1.0e-3f);
        return whole;
    }

private:
    static void over (Pixel& dst, Pixel src)
    {
        const auto k = 1.0f - src.a;
        dst = { src.r + dst.r * k, src.g + dst.g * k, src.b + dst.b * k, src.a + dst.a * k };
    }

    static uint8_t to8 (float v) { return (uint8_t) std::lround (clamp01 (v) * 255.0f); }

    void boxBlur (int radius, bool horizontal)
    {
        const auto len = horizontal ? width : height;
        const auto lines = horizontal ? height : width;
        std::vector<Pixel> line ((size_t) len);
        const auto norm = 1.0f / (float) (2 * radius + 1);

        for (int l = 0; l < lines; ++l)
        {
            auto at = [&] (int i) -> Pixel&
            { return horizontal ? pixels[(size_t) (l * width + i)] : pixels[(size_t) (i * width + l)]; };

            for (int i = 0; i < len; ++i)
                line[(size_t) i] = at (i);

            Pixel sum;

            for (int i = -radius; i <= radius; ++i)
                if (i >= 0 && i < len)
                    sum = sum + line[(size_t) i];

            for (int i = 0; i < len; ++i)
            {
                at (i) = sum * norm;
                const auto leaving = i - radius, entering = i + radius + 1;

                if (leaving >= 0)
                    sum = sum + line[(size_t) leaving] * -1.0f;

                if (entering < len)
                    sum = sum + line[(size_t) entering];
            }
        }
    }

    int unitsWide, unitsHigh;
    Resolution res;
    int width, height; // in samples
    std::vector<Pixel> pixels;
};

/** Light from above and slightly in front, as on a console lit from the ceiling. */
struct Light
{
    float x = 0.0f, y = -0.55f, z = 0.83f;
};

/** Diffuse and specular shading for a surface normal (nx, ny, nz), y pointing down the screen. */
inline float shade (float nx, float ny, float nz, float ambient, float diffuse, float specular, float shininess)
{
    const Light l;
    const auto len = std::sqrt (nx * nx + ny * ny + nz * nz);
    nx /= len, ny /= len, nz /= len;
    const auto d = std::max (0.0f, nx * l.x + ny * l.y + nz * l.z);

    // Half vector between the light and a viewer straight in front.
    auto hx = l.x, hy = l.y, hz = l.z + 1.0f;
    const auto hl = std::sqrt (hx * hx + hy * hy + hz * hz);
    hx /= hl, hy /= hl, hz /= hl;
    const auto s = std::pow (std::max (0.0f, nx * hx + ny * hy + nz * hz), shininess);
    return ambient + diffuse * d + specular * s;
}
} // namespace artwork
