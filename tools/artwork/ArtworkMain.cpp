// Draws every picture of brakkel's interface and writes them as PNG and SVG files into a resources
// folder. Run it after changing a drawing:
//
//     ninja -C build brakkel_artwork && build/tools/artwork/brakkel_artwork resources
//
// The output is deterministic: the same program always writes the same bytes.

#include "PngWriter.h"
#include "Raster.h"

#include "editor/PanelStyle.h"
#include "editor/PreviewLayout.h"
#include "editor/ShapingLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <iostream>
#include <span>

using namespace artwork;

namespace
{
constexpr float pi = 3.14159265f;

// Every toolkit picture is rendered at three times its size and averaged down, which gives clean edges
// on the thin rings and grooves that plain antialiasing smears.
constexpr int oversampling = 3;

// A picture must have at least two pixels for each pixel it covers in the window at scale 1, so that it
// stays sharp at twice that size: on a screen of two pixels a point, or with the window at double size.
// Most toolkit pictures are drawn large enough for that at one pixel a unit (a small knob's 361 units
// fill 105 at most); the push button, the fader and the plates are drawn at two pixels a unit.
constexpr Resolution onePixelAUnit{ 1.0f, oversampling };
constexpr Resolution twoPixelsAUnit{ 2.0f, oversampling };

//==============================================================================
float circleDistance (float x, float y, float cx, float cy, float r)
{
    return std::hypot (x - cx, y - cy) - r;
}

float capsuleDistance (float x, float y, float ax, float ay, float bx, float by, float r)
{
    const auto px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const auto t = clamp01 ((px * dx + py * dy) / (dx * dx + dy * dy));
    return std::hypot (px - dx * t, py - dy * t) - r;
}

float roundedRectDistance (float x, float y, float left, float top, float right, float bottom, float corner)
{
    const auto cx = (left + right) * 0.5f, cy = (top + bottom) * 0.5f;
    const auto qx = std::abs (x - cx) - ((right - left) * 0.5f - corner);
    const auto qy = std::abs (y - cy) - ((bottom - top) * 0.5f - corner);
    return std::hypot (std::max (qx, 0.0f), std::max (qy, 0.0f)) + std::min (std::max (qx, qy), 0.0f) - corner;
}

using Field = std::function<float (float, float)>;

/** Outward unit gradient of a distance field, by central differences. */
std::pair<float, float> gradient (const Field& f, float x, float y)
{
    constexpr float h = 0.05f;
    const auto gx = f (x + h, y) - f (x - h, y), gy = f (x, y + h) - f (x, y - h);
    const auto len = std::max (1.0e-6f, std::hypot (gx, gy));
    return { gx / len, gy / len };
}

/** Adds a soft shadow (or glow) of a shape: the shape filled in colour, blurred and offset. */
void castShadow (Raster& target, const Field& shape, Pixel colour, float blurRadius, float dx, float dy)
{
    Raster layer (target.unitWidth(), target.unitHeight(), target.resolution());
    layer.paint ([&] (float x, float y) { return colour * layer.cover (shape (x, y)); });
    layer.blur (blurRadius);
    target.draw (layer, 1.0f, dx, dy);
}

/** Concentric brushing of spun metal: rings of slightly varying brightness, the same at every angle. */
float spunRings (float r, int seed, float depth)
{
    return 1.0f + depth * ((noise1 (r * 2.7f, seed) - 0.5f) * 0.7f + (noise1 (r * 11.0f, seed + 1) - 0.5f) * 0.5f);
}

/** The wedge-shaped reflections that spun metal shows towards and away from a light above. */
float spunSheen (float dx, float dy)
{
    const auto r = std::max (1.0e-3f, std::hypot (dx, dy));
    return std::pow (std::abs (dy / r), 12.0f);
}

/** Shaded colour of a round body whose surface normal tilts outwards by tilt radians at this point. */
Pixel radialSurface (Pixel base, float dx, float dy, float tilt, float ambient, float diffuse, float specular,
                     float shininess)
{
    const auto r = std::max (1.0e-3f, std::hypot (dx, dy));
    const auto s = std::sin (tilt);
    return lit (base, shade (dx / r * s, dy / r * s, std::cos (tilt), ambient, diffuse, specular, shininess));
}

void save (const Raster& raster, const juce::File& file, PngFormat format = {})
{
    if (! writePng (file.getFullPathName().toStdString(), raster.pixelWidth(), raster.pixelHeight(), raster.toRGBA8(),
                    format))
        std::cerr << "could not write " << file.getFullPathName() << "\n";
}

//==============================================================================
// Knobs

/** A knob body of radius R: a rounded skirt, a narrow groove and a slightly dished top. */
void drawKnobBody (Raster& img, float c, float R, Pixel base, float ringDepth, float sheen)
{
    castShadow (
        img, [=] (float x, float y) { return circleDistance (x, y, c, c, R); }, rgb (0), R * 0.09f, 0, R * 0.07f);
    castShadow (
        img, [=] (float x, float y) { return circleDistance (x, y, c, c, R); }, rgb (0, 0.6f), 2.0f, 0, 1.5f);

    const auto edge = R * 0.1f, groove = R * 0.04f;

    img.paint (
        [=, &img] (float x, float y)
        {
            const auto dx = x - c, dy = y - c, r = std::hypot (dx, dy);
            auto cover = img.cover (r - R);

            if (cover <= 0)
                return Pixel{};

            float tilt;

            if (r > R - edge)
                tilt = 1.25f * (r - (R - edge)) / edge; // rounded outer edge
            else if (r > R - edge - groove)
                tilt = -0.9f * std::sin (pi * (r - (R - edge - groove)) / groove); // groove wall
            else
                tilt = -0.10f * r / (R - edge - groove); // shallow dish

            auto p = radialSurface (base, dx, dy, tilt, 0.55f, 0.5f, 0.35f, 24.0f);
            p = lit (p, spunRings (r, 7, ringDepth));
            p = p + rgb (0xffffff, sheen * spunSheen (dx, dy) * (r < R - edge ? 1.0f : 0.3f));
            return p * cover;
        });
}

/** A glowing orange line that marks a knob's value; it sits near the top and turns with the value. */
Raster drawPointer (int size, float fromRadius, float toRadius, float thickness)
{
    Raster img (size, size, onePixelAUnit);
    const auto c = (float) size * 0.5f;
    const Field line = [=] (float x, float y)
    { return capsuleDistance (x, y, c, c - toRadius, c, c - fromRadius, thickness * 0.5f); };

    // A dark engraved channel under the light.
    img.paint ([&] (float x, float y) { return rgb (0x050505, 0.75f) * img.cover (line (x, y) - 1.2f); });
    castShadow (img, line, rgb (0xff6a0a, 0.9f), thickness * 1.2f, 0, 0);
    castShadow (img, line, rgb (0xff9a3c, 0.8f), thickness * 0.35f, 0, 0);

    img.paint (
        [&] (float x, float y)
        {
            const auto d = line (x, y);
            const auto core = clamp01 (-d / (thickness * 0.5f));
            return mix (rgb (0xff8a26), rgb (0xfff0dc), core * core) * img.cover (d);
        });
    return img;
}

void smallKnob (const juce::File& dir)
{
    // 361-pixel artwork with its centre at 180.5; the mark ring sits at radius 112.5 outside the body.
    constexpr int size = 361;
    constexpr float c = 180.5f, R = 92.0f;

    for (auto [name, base, rings, sheen] : { std::tuple{ "smallKnobFaceDark", 0x2c2c30u, 0.10f, 0.07f },
                                             std::tuple{ "smallKnobFaceLight", 0xc4c4c0u, 0.06f, 0.10f } })
    {
        Raster face (size, size, onePixelAUnit);
        drawKnobBody (face, c, R, rgb (base), rings, sheen);
        save (face, dir.getChildFile (juce::String (name) + ".png"));
    }

    save (drawPointer (size, 52.0f, 78.0f, 7.0f), dir.getChildFile ("smallKnobPointer.png"));
}

void bigKnob (const juce::File& dir)
{
    // 800-pixel artwork centred at 400: a recessed LED well around radius 180 for the mark ring, a
    // knurled skirt and a spun top.
    constexpr int size = 800;
    constexpr float c = 400.0f, R = 160.0f, wellInner = 158.0f, wellOuter = 196.0f;

    for (auto [name, base, rings] :
         { std::tuple{ "bigKnobFaceDark", 0x2c2c30u, 0.10f }, std::tuple{ "bigKnobFaceLight", 0xc4c4c0u, 0.06f } })
    {
        Raster face (size, size, onePixelAUnit);

        // The well: a dark recessed annulus whose sloped walls pick up the light from above.
        face.paint (
            [&] (float x, float y)
            {
                const auto dx = x - c, dy = y - c, r = std::hypot (dx, dy);
                const auto cover = face.cover (r - wellOuter) * face.cover (wellInner - r);

                if (cover <= 0)
                    return Pixel{};

                const auto t = (r - wellInner) / (wellOuter - wellInner);
                const auto tilt = -0.8f * (t < 0.2f ? 1.0f - t / 0.2f : (t > 0.8f ? -(t - 0.8f) / 0.2f : 0.0f));
                return radialSurface (rgb (0x18181a), dx, dy, tilt, 0.7f, 0.45f, 0.25f, 20.0f) * cover;
            });

        castShadow (
            face, [=] (float x, float y) { return circleDistance (x, y, c, c, R); }, rgb (0), 14.0f, 0, 11.0f);

        constexpr float skirt = 20.0f, groove = 4.0f, ridges = 72.0f;

        face.paint (
            [&] (float x, float y)
            {
                const auto dx = x - c, dy = y - c, r = std::hypot (dx, dy);
                const auto cover = face.cover (r - R);

                if (cover <= 0)
                    return Pixel{};

                if (r > R - skirt)
                {
                    // Knurled grip: ridges tilt the normal sideways; the outer edge rounds off.
                    const auto a = std::atan2 (dy, dx);
                    const auto t = (r - (R - skirt)) / skirt;
                    const auto tilt = 0.35f + 0.9f * smoothstep (0.6f, 1.0f, t);
                    const auto side = 0.55f * std::sin (a * ridges);
                    const auto s = std::sin (tilt);
                    const auto nx = dx / r * s - dy / r * side, ny = dy / r * s + dx / r * side;
                    auto p = lit (base == 0x2c2c30u ? rgb (0x232326) : rgb (0xb0b0ac),
                                  shade (nx, ny, std::cos (tilt), 0.5f, 0.55f, 0.4f, 18.0f));
                    return p * cover;
                }

                const auto inner = R - skirt;
                const auto tilt = r > inner - groove ? -0.9f * std::sin (pi * (r - (inner - groove)) / groove)
                                                     : 0.12f * r / inner; // gently domed top
                auto p = radialSurface (rgb (base), dx, dy, tilt, 0.55f, 0.5f, 0.35f, 24.0f);
                p = lit (p, spunRings (r, 11, rings));
                return (p + rgb (0xffffff, 0.08f * spunSheen (dx, dy))) * cover;
            });

        save (face, dir.getChildFile (juce::String (name) + ".png"));
    }

    save (drawPointer (405, 96.0f, 130.0f, 10.0f), dir.getChildFile ("bigKnobMarker.png"));
}

void metalKnob (const juce::File& dir)
{
    // 370-pixel artwork centred at 185: a fixed knurled base of radius 128 and a spun aluminium cap of
    // radius 104 that turns with the value, so the cap is shaded the same at every angle.
    constexpr int size = 370;
    constexpr float c = 185.0f, R = 128.0f, capR = 104.0f;

    Raster face (size, size, onePixelAUnit);
    castShadow (
        face, [=] (float x, float y) { return circleDistance (x, y, c, c, R); }, rgb (0), 10.0f, 0, 8.0f);
    face.paint (
        [&] (float x, float y)
        {
            const auto dx = x - c, dy = y - c, r = std::hypot (dx, dy);
            const auto cover = face.cover (r - R);

            if (cover <= 0)
                return Pixel{};

            if (r < capR + 3.0f)
                return rgb (0x08080a) * cover; // shadowed seat under the cap

            const auto a = std::atan2 (dy, dx);
            const auto t = (r - (capR + 3.0f)) / (R - capR - 3.0f);
            const auto tilt = -0.5f + 1.8f * t;
            const auto side = 0.5f * std::sin (a * 60.0f);
            const auto s = std::sin (tilt);
            const auto nx = dx / r * s - dy / r * side, ny = dy / r * s + dx / r * side;
            return lit (rgb (0x2a2a2d), shade (nx, ny, std::cos (tilt), 0.5f, 0.6f, 0.45f, 16.0f)) * cover;
        });
    save (face, dir.getChildFile ("metalKnobFace.png"));

    Raster cap (size, size, onePixelAUnit);
    castShadow (
        cap, [=] (float x, float y) { return circleDistance (x, y, c, c, capR); }, rgb (0, 0.8f), 4.0f, 0, 0);
    cap.paint (
        [&] (float x, float y)
        {
            const auto r = std::hypot (x - c, y - c);
            const auto cover = cap.cover (r - capR);

            if (cover <= 0)
                return Pixel{};

            // Symmetric rim: a bright chamfer and a darker outer lip, identical at every angle.
            auto k = spunRings (r, 23, 0.16f);
            k *= 1.0f + 0.25f * std::exp (-std::pow ((r - (capR - 7.0f)) / 1.6f, 2.0f));
            k *= 1.0f - 0.45f * smoothstep (capR - 4.0f, capR, r);
            k *= 0.92f + 0.08f * (1.0f - r / capR); // a little brighter towards the centre
            return lit (rgb (0xb8bbbf), k) * cover;
        });
    save (cap, dir.getChildFile ("metalKnobCap.png"));

    Raster indicator (size, size, onePixelAUnit);
    indicator.paint (
        [&] (float x, float y)
        {
            using Knob = vrm::UIKit::MetalKnob;
            return rgb (0xf6f6f6) *
                   indicator.cover (capsuleDistance (x, y, c, c - Knob::indicatorTo, c, c - Knob::indicatorFrom,
                                                     Knob::indicatorWidth * 0.5f));
        });
    save (indicator, dir.getChildFile ("metalKnobIndicator.png"));
}

void marks (const juce::File& dir)
{
    // 81-pixel marks centred at 40.5; the dot is small because the knobs draw marks at a fraction of size.
    constexpr int size = 81;
    constexpr float c = 40.5f, dot = 8.5f;

    Raster off (size, size, onePixelAUnit);
    off.paint (
        [&] (float x, float y)
        {
            const auto dx = x - c, dy = y - c, r = std::hypot (dx, dy);
            // A faint lip of light under the hole, then the dark hole itself.
            const auto lip = off.cover (r - dot - 1.3f) * clamp01 (dy / dot) * 0.35f;
            return rgb (0x8a8a8a, lip) + rgb (0x0e0e0f, 0.9f) * off.cover (r - dot);
        });
    off.paint (
        [&] (float x, float y)
        {
            const auto dx = x - c, dy = y - c, r = std::hypot (dx, dy);
            return rgb (0x2e2e30, 0.6f * smoothstep (0, dot, dy + 2.0f)) * off.cover (r - dot + 2.0f);
        });
    save (off, dir.getChildFile ("markOff.png"));

    Raster on (size, size, onePixelAUnit);
    const Field disc = [&] (float x, float y) { return circleDistance (x, y, c, c, dot + 1.0f); };
    castShadow (on, disc, rgb (0xff6408, 0.85f), 11.0f, 0, 0);
    castShadow (on, disc, rgb (0xff8a1e, 0.9f), 3.5f, 0, 0);
    on.paint (
        [&] (float x, float y)
        {
            const auto r = std::hypot (x - c, y - c);
            const auto t = clamp01 (1.0f - r / dot);
            return mix (rgb (0xff8c28), rgb (0xfff3e0), t * t) * on.cover (r - dot);
        });
    save (on, dir.getChildFile ("markOn.png"));
}

//==============================================================================
// Switches and sliders

/** Shades a recessed channel described by a distance field: dark inside, walls that catch the light at
    the bottom, an inner shadow under the top edge and a thin lip of light below the channel. */
Pixel channel (const Raster& img, const Field& shape, float x, float y, Pixel base, float wall)
{
    const auto d = shape (x, y);
    const auto [gx, gy] = gradient (shape, x, y);
    const auto lip = img.cover (d - 1.4f) * (1.0f - img.cover (d)) * clamp01 (gy) * 0.28f;

    if (d > 0)
        return rgb (0xd0d0d0, lip * clamp01 (1.2f - d));

    const auto depth = -d;
    const auto tilt = depth < wall ? -0.9f * (1.0f - depth / wall) : 0.0f;
    const auto s = std::sin (tilt);
    auto p = lit (base, shade (gx * s, gy * s, std::cos (tilt), 0.6f, 0.45f, 0.2f, 12.0f));
    const auto inner = 0.55f * std::exp (-depth / (wall * 1.6f)) * clamp01 (-gy + 0.3f);
    p = lit (p, 1.0f - inner);
    return p * img.cover (d) + rgb (0xd0d0d0, lip);
}

void switchTrack (const juce::File& dir, const char* name, int w, int h, bool vertical, float a, float b, Pixel base)
{
    // The track is a pill of radius 40: across a horizontal track its centre line is at y = 45, across a
    // vertical one at x = 47.5; a and b are the ends of the centre line in this piece's coordinates.
    Raster img (w, h, onePixelAUnit);
    const Field pill = [=] (float x, float y)
    {
        return vertical ? capsuleDistance (x, y, 47.5f, a, 47.5f, b, 40.0f)
                        : capsuleDistance (x, y, a, 45.0f, b, 45.0f, 40.0f);
    };
    img.paint ([&] (float x, float y) { return channel (img, pill, x, y, base, 9.0f); });
    save (img, dir.getChildFile (juce::String (name) + ".png"));
}

void switches (const juce::File& dir)
{
    constexpr float far = 10000.0f;
    const auto dark = rgb (0x161618), light = rgb (0xaeaeaa);

    for (auto [suffix, base, middle] : { std::tuple{ "Off", dark, 76 }, std::tuple{ "On", light, 77 } })
    {
        const auto s = juce::String (suffix);
        switchTrack (dir, ("hSwitchLeft" + s).toRawUTF8(), 39, 95, false, 40.0f, far, base);
        switchTrack (dir, ("hSwitchMiddle" + s).toRawUTF8(), middle, 95, false, -far, far, base);
        switchTrack (dir, ("hSwitchRight" + s).toRawUTF8(), 39, 95, false, -far, -1.0f, base);
        switchTrack (dir, ("vSwitchTop" + s).toRawUTF8(), 95, 39, true, 40.0f, far, base);
        switchTrack (dir, ("vSwitchMiddle" + s).toRawUTF8(), 95, middle, true, -far, far, base);
        switchTrack (dir, ("vSwitchBottom" + s).toRawUTF8(), 95, 39, true, -far, -1.0f, base);
    }

    // The thumb: a brushed metal disc of radius 35 centred at (43, 43), which lands it on the track's
    // centre line at both ends of travel; the space right and below holds its shadow.
    constexpr float c = 43.0f, R = 35.0f;
    Raster thumb (95, 95, onePixelAUnit);
    castShadow (
        thumb, [=] (float x, float y) { return circleDistance (x, y, c, c, R); }, rgb (0, 0.9f), 3.5f, 0, 3.0f);
    thumb.paint (
        [&] (float x, float y)
        {
            const auto dx = x - c, dy = y - c, r = std::hypot (dx, dy);
            const auto cover = thumb.cover (r - R);

            if (cover <= 0)
                return Pixel{};

            const auto tilt = r > R - 5.0f ? 1.2f * (r - (R - 5.0f)) / 5.0f : 0.08f * r / R;
            auto p = radialSurface (rgb (0xa9acb0), dx, dy, tilt, 0.5f, 0.6f, 0.5f, 20.0f);
            p = lit (p, spunRings (r * 3.0f, 31, 0.12f));
            return (p + rgb (0xffffff, 0.18f * spunSheen (dx, dy) * (r < R - 5.0f ? 1.0f : 0.2f))) * cover;
        });
    save (thumb, dir.getChildFile ("switchThumb.png"));
}

void slider (const juce::File& dir)
{
    // The groove is 8 units tall on the 16-unit strip, with rounded ends inside the end pieces. The editor
    // draws the strip about 12 pixels tall at scale 1, so the pieces have two pixels a unit.
    constexpr float far = 10000.0f, cy = 8.0f, r = 3.6f;
    const auto groove = rgb (0x0c0c0d);

    for (auto [name, w, a, b] :
         { std::tuple{ "sliderTrackLeft", 16, 10.0f, far }, std::tuple{ "sliderTrackMiddle", 188, -far, far },
           std::tuple{ "sliderTrackRight", 16, -far, 6.0f } })
    {
        Raster img (w, 16, twoPixelsAUnit);
        const Field shape = [=] (float x, float y) { return capsuleDistance (x, y, a, cy, b, cy, r); };
        img.paint ([&] (float x, float y) { return channel (img, shape, x, y, groove, 2.5f); });
        save (img, dir.getChildFile (juce::String (name) + ".png"));
    }

    // The thumb: a fader cap with a ribbed grip either side of an engraved centre line.
    Raster thumb (83, 53, twoPixelsAUnit);
    const Field body = [] (float x, float y) { return roundedRectDistance (x, y, 6.0f, 4.0f, 77.0f, 46.0f, 7.0f); };
    castShadow (thumb, body, rgb (0, 0.85f), 3.5f, 0, 3.0f);
    thumb.paint (
        [&] (float x, float y)
        {
            const auto d = body (x, y);
            const auto cover = thumb.cover (d);

            if (cover <= 0)
                return Pixel{};

            const auto [gx, gy] = gradient (body, x, y);
            const auto bevel = 4.0f;
            const auto tilt = d > -bevel ? 1.1f * (1.0f + d / bevel) : 0.0f;
            auto nx = gx * std::sin (tilt), ny = gy * std::sin (tilt), nz = std::cos (tilt);

            // Ribs every 4 units between 9 and 33 units from the centre line.
            const auto u = std::abs (x - 41.5f);

            if (d < -bevel && u > 9.0f && u < 33.0f)
                nx += 0.6f * std::sin (2.0f * pi * (x - 41.5f) / 4.0f);

            auto p = lit (rgb (0x9fa2a6), shade (nx, ny, nz, 0.5f, 0.6f, 0.45f, 18.0f));

            // Engraved centre line with an orange fill.
            if (u < 1.6f && d < -bevel)
                p = mix (p, rgb (0xff8a26), clamp01 (1.6f - u));

            return p * cover;
        });
    save (thumb, dir.getChildFile ("sliderThumb.png"));
}

void pushButtons (const juce::File& dir)
{
    // 85-unit faces centred at 42.5: a cap of radius 29 in a bezel hole of radius 33. The editor draws
    // them 69 pixels wide at scale 1, so they have two pixels a unit.
    constexpr int size = 85;
    constexpr float c = 42.5f;

    for (auto [name, pressed] : { std::tuple{ "pushButtonUp", false }, std::tuple{ "pushButtonDown", true } })
    {
        Raster img (size, size, twoPixelsAUnit);
        const Field hole = [=] (float x, float y) { return circleDistance (x, y, c, c, 33.0f); };
        img.paint ([&] (float x, float y) { return channel (img, hole, x, y, rgb (0x0a0a0b), 4.0f); });

        if (pressed)
            castShadow (
                img, [=] (float x, float y) { return std::abs (circleDistance (x, y, c, c, 30.5f)) - 1.0f; },
                rgb (0xff7414, 0.7f), 2.0f, 0, 0);

        const auto R = pressed ? 28.5f : 29.0f, cy = pressed ? c + 0.8f : c;
        castShadow (
            img, [=] (float x, float y) { return circleDistance (x, y, c, cy, R); }, rgb (0, 0.9f),
            pressed ? 1.2f : 3.0f, 0, pressed ? 0.8f : 3.0f);
        img.paint (
            [&] (float x, float y)
            {
                const auto dx = x - c, dy = y - cy, r = std::hypot (dx, dy);
                const auto cover = img.cover (r - R);

                if (cover <= 0)
                    return Pixel{};

                const auto tilt = r > R - 5.0f ? 1.1f * (r - (R - 5.0f)) / 5.0f : (pressed ? -0.12f : 0.1f) * r / R;
                auto p = radialSurface (rgb (pressed ? 0x222225 : 0x2e2e32), dx, dy, tilt, pressed ? 0.45f : 0.55f,
                                        0.5f, pressed ? 0.2f : 0.35f, 22.0f);
                p = lit (p, spunRings (r * 2.0f, 41, 0.1f));
                return (p + rgb (0xffffff, 0.06f * spunSheen (dx, dy))) * cover;
            });
        save (img, dir.getChildFile (juce::String (name) + ".png"));
    }
}

//==============================================================================
// The plug-in's own pictures

/** The large engage button: a spun bezel, a glowing gap and a glossy domed cap with an engraved ring.

    The editor shows the 500-unit drawing 260 pixels wide at scale 1, on top of the panel's round seat,
    with the input switch just above it, and the button only reacts in its central square. So the whole
    button, its shadow and glow included, stays within `reach` of the centre and the corners stay clear.
    The picture has 1.04 pixels a unit, 520 pixels square: two for each pixel it covers at scale 1. */
void engageButton (const juce::File& file, bool lit_, Pixel glow, Pixel hot, Pixel deep)
{
    constexpr int size = 500;
    constexpr float c = 250.0f, reach = 185.0f;
    constexpr float bezelOuter = 172.0f, bezelInner = 151.0f, capR = 144.0f, ringR = 90.0f;

    Raster img (size, size, { 1.04f, 2 });
    castShadow (
        img, [=] (float x, float y) { return circleDistance (x, y, c, c, bezelOuter); }, rgb (0, 0.85f), 5.0f, 0, 4.0f);

    img.paint (
        [&] (float x, float y)
        {
            const auto dx = x - c, dy = y - c, r = std::hypot (dx, dy);
            const auto cover = img.cover (r - bezelOuter) * img.cover (bezelInner - r);

            if (cover <= 0)
                return Pixel{};

            const auto mid = (bezelOuter + bezelInner) * 0.5f, half = (bezelOuter - bezelInner) * 0.5f;
            const auto tilt = 1.2f * (r - mid) / half; // a rounded ring
            auto p = radialSurface (rgb (0x3a3a3e), dx, dy, tilt, 0.5f, 0.55f, 0.45f, 22.0f);
            p = lit (p, spunRings (r, 51, 0.14f));
            return (p + rgb (0xffffff, 0.06f * spunSheen (dx, dy))) * cover;
        });

    // The gap between bezel and cap: dark when off, the light source when on.
    img.paint (
        [&] (float x, float y)
        {
            const auto r = std::hypot (x - c, y - c);
            const auto cover = img.cover (r - bezelInner) * img.cover (capR - 1.0f - r);
            return (lit_ ? mix (glow, hot, 0.4f) : rgb (0x050505)) * cover;
        });

    if (lit_)
    {
        constexpr float gapMid = (bezelInner + capR) * 0.5f;
        Raster halo (size, size, img.resolution());
        halo.paint ([&] (float x, float y)
                    { return glow * halo.cover (std::abs (circleDistance (x, y, c, c, gapMid)) - 4.5f); });
        halo.blur (6.5f);
        img.draw (halo, 0.9f);
    }

    castShadow (
        img, [=] (float x, float y) { return circleDistance (x, y, c, c, capR); }, rgb (0, 0.7f), 4.5f, 0, 4.0f);

    img.paint (
        [&] (float x, float y)
        {
            const auto dx = x - c, dy = y - c, r = std::hypot (dx, dy);
            const auto cover = img.cover (r - capR);

            if (cover <= 0)
                return Pixel{};

            const auto edge = 9.0f;
            auto tilt = r > capR - edge ? 0.25f + 1.0f * (r - (capR - edge)) / edge : 0.25f * r / (capR - edge);

            // The engraved ring.
            const auto ringD = std::abs (r - ringR);

            if (ringD < 3.0f)
                tilt -= 0.7f * std::sin (pi * (r - (ringR - 3.0f)) / 6.0f);

            if (! lit_)
            {
                auto p = radialSurface (rgb (0x29292c), dx, dy, tilt, 0.5f, 0.5f, 0.7f, 60.0f);
                p = lit (p, spunRings (r, 61, 0.05f));
                return p * cover;
            }

            // Lit: a translucent cap glowing from inside, brightest at its centre and in the ring.
            const auto t = r / capR;
            auto p = mix (hot, deep, smoothstep (0.0f, 1.0f, t));
            p = lit (p, shade (0, 0, 1, 0.75f, 0.25f, 0, 1) * (0.9f + 0.1f * std::cos (tilt)));
            p = mix (p, rgb (0xffffff), 0.6f * std::exp (-std::pow (ringD / 1.9f, 2.0f)));
            const auto s = std::sin (tilt);
            const auto gloss =
                shade (dx / std::max (r, 1e-3f) * s, dy / std::max (r, 1e-3f) * s, std::cos (tilt), 0, 0, 0.55f, 60.0f);
            return (p + rgb (0xffffff, clamp01 (gloss))) * cover;
        });

    // A soft reflection of the room light on the upper half of the dome.
    img.paint (
        [&] (float x, float y)
        {
            const auto d = circleDistance (x, y, c, c - 52.0f, 89.0f);
            const auto inside = img.cover (circleDistance (x, y, c, c, capR - 10.0f));
            return rgb (0xffffff, 0.07f * smoothstep (15.0f, -44.0f, d) * inside);
        });

    // Nothing outside the reach: the shadow's last faint tail fades out just before it.
    img.mask ([=] (float x, float y) { return smoothstep (reach, reach - 4.0f, std::hypot (x - c, y - c)); });

    save (img, file);
}

juce::Font manrope (const char* weight, float height)
{
    const auto file =
        juce::File ("/usr/share/fonts/truetype/manrope").getChildFile ("Manrope-" + juce::String (weight) + ".ttf");
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return juce::FontOptions (juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize()))
        .withHeight (height);
}

/** Imports a JUCE image drawn at the raster's size in samples as a layer shader; x and y are in units. */
Pixel sample (const juce::Image& image, float x, float y, float samplesPerUnit)
{
    const auto c = image.getPixelAt ((int) (x * samplesPerUnit), (int) (y * samplesPerUnit));
    return Pixel{ c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), 1.0f } * c.getFloatAlpha();
}

void about (const juce::File& file)
{
    // A 100 × 300 strip beside the About text: a bar of sixteen slices, some glitched sideways, and the
    // name running up the strip. Two pixels a unit, as the plates.
    constexpr int w = 100, h = 300;
    Raster img (w, h, { 2.0f, 2 });

    img.paint (
        [&] (float x, float y)
        {
            auto p = mix (rgb (0x26262a), rgb (0x0f0f11), y / (float) h);
            return lit (p, 0.97f + 0.06f * noise1 (y * 1.9f, 3) + 0.02f * noise1 (x * 0.3f + y * 7.0f, 4));
        });

    for (int slice = 0; slice < 16; ++slice)
    {
        const auto top = 8.0f + (float) slice * 17.75f;
        const auto hot = hash1 (slice, 9) > 0.6f; // about a third of the slices are glitched
        const auto shift = hot ? (hash1 (slice, 10) - 0.5f) * 30.0f : 0.0f;
        const auto length = 18.0f + 44.0f * hash1 (slice, 11);
        img.paint (
            [&] (float x, float y)
            {
                const auto d = roundedRectDistance (x, y, 22.0f + shift, top, 22.0f + shift + length, top + 9.0f, 1.5f);
                return (hot ? rgb (0xff8a26, 0.95f) : rgb (0x6a6a70, 0.55f)) * img.cover (d);
            });
    }

    // The name is laid out by JUCE at the raster's size in samples.
    const auto k = img.resolution().samplesPerUnit();
    juce::Image text (juce::Image::ARGB, img.sampleWidth(), img.sampleHeight(), true);
    {
        juce::Graphics g (text);
        g.addTransform (juce::AffineTransform::rotation (-pi * 0.5f).translated (0, (float) h * k));
        g.setColour (juce::Colour (0xffe4e4e4));
        g.setFont (manrope ("ExtraBold", 30.0f * k));
        g.drawText ("brakkel", juce::Rectangle<float> (14.0f * k, 62.0f * k, 272.0f * k, 40.0f * k),
                    juce::Justification::centred);
    }
    img.paint ([&] (float x, float y) { return sample (text, x, y, k); });

    save (img, file, { false, true });
}

//==============================================================================
// The front plate

/** Printed text on a plate. JUCE lays the glyphs out in plate units and fills them at the size in samples
    of the plate's raster; every call returns the ink's bounds in plate units, which the section frames use
    to break their lines. */
class Lettering
{
public:
    explicit Lettering (const Raster& plate)
        : image (juce::Image::ARGB, plate.sampleWidth(), plate.sampleHeight(), true)
        , g (image)
        , scale (plate.resolution().samplesPerUnit())
    {
    }

    /** Writes text with the middle of its capitals at y; x is its left edge, centre or right edge. */
    juce::Rectangle<float> write (const juce::String& text, float x, float y, const juce::Font& font, juce::Colour ink,
                                  juce::Justification justification = juce::Justification::centred)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        const auto bounds = glyphs.getBoundingBox (0, -1, true);
        juce::GlyphArrangement capital;
        capital.addLineOfText (font, "H", 0.0f, 0.0f);
        const auto capHeight = capital.getBoundingBox (0, -1, true).getHeight();

        auto left = x - bounds.getWidth() * 0.5f;

        if (justification.testFlags (juce::Justification::left))
            left = x;
        else if (justification.testFlags (juce::Justification::right))
            left = x - bounds.getWidth();

        const auto dx = left - bounds.getX(), baseline = y + capHeight * 0.5f;
        glyphs.moveRangeOfGlyphs (0, -1, dx, baseline);

        juce::Path outlines;
        glyphs.createPath (outlines);
        g.setColour (ink);
        g.fillPath (outlines, juce::AffineTransform::scale (scale));
        return bounds.translated (dx, baseline);
    }

    juce::Image image;

private:
    juce::Graphics g;
    float scale;
};

/** A section frame: the outline of a union of rounded boxes (x, y, width, height), so a frame can turn a
    corner round a neighbour. Distances are negative inside. */
struct Frame
{
    std::vector<juce::Rectangle<float>> boxes;
    float corner = 7.0f;

    float distance (float x, float y) const
    {
        auto d = 1.0e9f;

        for (const auto& b : boxes)
            d = std::min (d, roundedRectDistance (x, y, b.getX(), b.getY(), b.getRight(), b.getBottom(), corner));

        return d;
    }
};

/** The brushed, anodised aluminium of a front plate, lit from above, darker towards its sides, with a
    bevelled top and bottom edge; `grain` picks the brushing's own pattern. */
void brushedPlate (Raster& img, int w, int h, int grain)
{
    img.paint (
        [&] (float x, float y)
        {
            auto k = 1.0f + 0.05f * (noise1 (y * 2.3f + noise1 (x * 0.004f, 5 + grain) * 3.0f, 6 + grain) - 0.5f) +
                     0.03f * (noise1 (y * 9.0f + x * 0.002f, 7 + grain) - 0.5f);
            k *= 1.0f - 0.14f * std::pow (std::abs (x / (float) w - 0.5f) * 2.0f, 3.0f); // darker towards the sides
            k *= 1.06f - 0.12f * y / (float) h;                                          // the light falls from above
            k *= y < 1.5f ? 1.6f : (y > (float) h - 2.0f ? 0.55f : 1.0f);                // bevelled top and bottom edge
            return lit (rgb (0x2a2a2e), k);
        });
}

/** The printing of the front plates: one typeface in three weights, titles in orange, what a control does
    in near white, the ends of a switch or fader in grey, at sizes that still read at half scale, the
    smallest window. */
struct PlateType
{
    static juce::Typeface::Ptr typeface (const char* weight)
    {
        juce::MemoryBlock data;
        juce::File ("/usr/share/fonts/truetype/manrope")
            .getChildFile ("Manrope-" + juce::String (weight) + ".ttf")
            .loadFileAsData (data);
        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }

    static juce::Font font (juce::Typeface::Ptr t, float height, float tracking)
    {
        return juce::Font (juce::FontOptions (t).withHeight (height).withKerningFactor (tracking));
    }

    juce::Typeface::Ptr bold = typeface ("Bold"), semiBold = typeface ("SemiBold"), extraBold = typeface ("ExtraBold");

    juce::Font titleFont = font (bold, 13.5f, 0.12f); // section titles
    juce::Font labelFont = font (bold, 15.0f, 0.05f); // what a control does
    juce::Font stateFont = font (semiBold, PanelStyle::stateTextHeight,
                                 PanelStyle::stateTextTracking); // the two ends of a switch or fader

    juce::Colour titleInk{ 0xffff8a26 }, labelInk{ 0xffe2e2e2 }, stateInk{ PanelStyle::stateInk };
};

/** Hairlines of pale ink on a plate: the section frames, broken where their titles run, and the marks that
    `extra` gives as a distance field; `clearance` fades them where they must stop short of something. */
void drawHairlines (Raster& img, const std::vector<juce::Rectangle<float>>& gaps, const std::vector<Frame>& frames,
                    const Field& extra, const Field& clearance)
{
    Raster lines (img.unitWidth(), img.unitHeight(), img.resolution());
    lines.paint (
        [&] (float x, float y)
        {
            for (const auto& gap : gaps)
                if (gap.contains (x, y))
                    return Pixel{};

            auto d = 1.0e9f;

            for (const auto& f : frames)
                d = std::min (d, std::abs (f.distance (x, y)) - 0.6f);

            d = std::min (d, extra (x, y));
            return rgb (0xc8c8c8, 0.34f * clearance (x, y)) * lines.cover (d);
        });
    img.draw (lines);
}

/** The lettering, with a faint shadow that lifts it off the brushed metal. */
void printLettering (Raster& img, const Lettering& text)
{
    Raster ink (img.unitWidth(), img.unitHeight(), img.resolution());
    ink.paint ([&] (float x, float y) { return sample (text.image, x, y, img.resolution().samplesPerUnit()); });

    Raster shadow = ink;
    shadow.tint (rgb (0));
    shadow.blur (0.9f);
    img.draw (shadow, 0.6f, 0.0f, 0.7f);
    img.draw (ink);
}

void panel (const juce::File& file)
{
    // The window's front plate: dark anodised aluminium, brushed sideways and lit from above, with the
    // name, section frames and a printed label beside every control. Plate units are the editor's base
    // units, two pixels each in the picture; the controls themselves are drawn on top by the editor, so
    // their places stay clear.
    constexpr int w = 1200, h = 368;
    Raster img (w, h, twoPixelsAUnit);
    brushedPlate (img, w, h, 0);

    //==========================================================================
    // Where the editor puts things.
    // The well fits a button of radius 100 or so: the switches above and below it need the room.
    constexpr float engageX = 139.0f, engageY = 175.0f, engageWell = 104.0f, switchColumnX = 137.0f;
    constexpr float topKnobY = 128.0f, lowKnobY = 259.0f, metalY = 258.0f;
    constexpr float randomX = 327.0f, reverseX = 471.0f, minX = 273.0f, maxX = 398.0f, repeatX = 524.0f;
    constexpr float userLengthX = 620.0f, userLengthY = 140.0f, forceX = 1121.0f;
    constexpr float mixLeft = 682.0f, mixWidth = 327.0f, mixTop = 123.0f, mixHeight = 40.0f;
    constexpr float bottomRowY = 346.0f;

    const auto inEngageRing = [=] (float x, float y) { return std::hypot (x - engageX, y - engageY) - engageWell; };

    // The engage button sits in a shallow round well.
    const Field well = inEngageRing;
    img.paint ([&] (float x, float y)
               { return well (x, y) > 4.0f ? Pixel{} : channel (img, well, x, y, rgb (0x1d1d20), 5.0f); });

    // Recessed seats for the options button and for the seed field with its dice.
    for (auto seat : { juce::Rectangle<float> (1089.0f, 90.0f, 69.0f, 30.0f),
                       juce::Rectangle<float> (1052.0f, 332.0f, 134.0f, 32.0f) })
    {
        const Field shape = [=] (float x, float y)
        { return roundedRectDistance (x, y, seat.getX(), seat.getY(), seat.getRight(), seat.getBottom(), 4.0f); };
        img.paint (
            [&] (float x, float y) {
                return seat.expanded (3.0f).contains (x, y) ? channel (img, shape, x, y, rgb (0x141416), 3.0f)
                                                            : Pixel{};
            });
    }

    //==========================================================================
    // Lettering
    const PlateType type;
    const auto &titleFont = type.titleFont, &labelFont = type.labelFont, &stateFont = type.stateFont;
    const auto &titleInk = type.titleInk, &labelInk = type.labelInk, &stateInk = type.stateInk;

    Lettering text (img);
    std::vector<juce::Rectangle<float>> gaps; // where frame lines break for their titles

    const auto title =
        [&] (const juce::String& s, float x, float y, juce::Justification j = juce::Justification::centred)
    { return text.write (s, x, y, titleFont, titleInk, j); };
    const auto label = [&] (const juce::String& s, float x, float y)
    { return text.write (s, x, y, labelFont, labelInk); };
    const auto frameTitle = [&] (const juce::String& s, float x, float y)
    { gaps.push_back (title (s, x, y, juce::Justification::left).expanded (7.0f, 3.0f)); };

    /** The two states of a horizontal switch either side of it: off on the left, on on the right. */
    const auto switchEnds = [&] (float cx, float cy, float halfWidth, const char* off, const char* on)
    {
        text.write (off, cx - halfWidth - 6.0f, cy, stateFont, stateInk, juce::Justification::right);
        text.write (on, cx + halfWidth + 6.0f, cy, stateFont, stateInk, juce::Justification::left);
    };

    // The name, top right, with the maker under it.
    const auto name = text.write ("brakkel", 1168.0f, 40.0f, PlateType::font (type.extraBold, 46.0f, 0.0f),
                                  juce::Colour (0xffececec), juce::Justification::right);

    // Beside it, the product's mark: a bar cut into sixteen slices, three of them glitched out of line.
    img.paint (
        [&] (float x, float y)
        {
            for (int i = 0; i < 16; ++i)
            {
                const auto left = name.getX() - 12.0f - (float) (16 - i) * 4.5f;

                if (x < left - 2.0f || x > left + 4.6f)
                    continue;

                const auto glitched = i == 4 || i == 10 || i == 13;
                const auto shift = glitched ? (i == 10 ? -6.0f : 5.0f) : 0.0f;
                const auto d = roundedRectDistance (x, y, left, 30.0f + shift, left + 2.6f, 50.0f + shift, 1.0f);
                return (glitched ? rgb (0xff8a26) : rgb (0x8a8a90)) * img.cover (d);
            }

            return Pixel{};
        });
    text.write ("VORRALUNE", 1167.0f, 74.0f, PlateType::font (type.semiBold, 12.0f, 0.36f), stateInk,
                juce::Justification::right);

    // Engage column: what the input does while the effect is off, the button, the slice grid.
    title ("INPUT WHEN OFF", switchColumnX, 15.0f);
    // Above the switch rather than beside it, where the engage button would hide them.
    text.write ("BLOCK", switchColumnX - 8.0f, 32.0f, stateFont, stateInk, juce::Justification::right);
    text.write ("PASS", switchColumnX + 8.0f, 32.0f, stateFont, stateInk, juce::Justification::left);
    text.write ("ENGAGE", 14.0f, 292.0f, labelFont, labelInk, juce::Justification::left);
    title ("SLICES", 64.0f, 334.0f, juce::Justification::right);
    switchEnds (switchColumnX, 334.0f, 24.0f, "1/16", "1/8T");

    // Buffer switch above the chances.
    title ("BUFFER", 360.0f, 30.0f);
    switchEnds (360.0f, 60.0f, 24.0f, "REWRITE", "PRESERVE");

    // Chances and glitch length. The chance frame's top line runs above the reach of the knobs' lit rings,
    // so its title is never under them.
    constexpr float chanceTop = 82.0f;
    frameTitle ("CHANCE", 290.0f, chanceTop);
    label ("RANDOM", randomX, topKnobY + 40.0f);
    label ("REVERSE", reverseX, topKnobY + 40.0f);
    label ("REPEAT", repeatX, lowKnobY + 40.0f);

    frameTitle ("GLITCH LENGTH", 272.0f, 206.0f);
    label ("MIN", minX, lowKnobY + 40.0f);
    label ("MAX", maxX, lowKnobY + 40.0f);

    // The right half: the user repeat length, the mix, the force button and the ten repeat lengths' chances.
    label ("USER LENGTH", userLengthX, 102.0f);
    text.write ("SAMPLES", userLengthX, userLengthY + 38.0f, stateFont, stateInk);

    frameTitle ("MIX", 684.0f, 98.0f);
    const auto dryX = mixLeft + 31.0f, wetX = mixLeft + mixWidth - 31.0f;
    text.write ("DRY", dryX, mixTop + mixHeight + 20.0f, stateFont, stateInk);
    text.write ("WET", wetX, mixTop + mixHeight + 20.0f, stateFont, stateInk);

    label ("FORCE REPEAT", forceX, 134.0f);

    frameTitle ("REPEAT LENGTHS", 598.0f, 214.0f);
    const char* lengths[] = { "3/4", "1/2", "1/4", "3/16", "1/8", "1/16", "1/32", "1/64", "1/128", "USER" };

    for (int i = 0; i < 10; ++i)
        label (lengths[i], 622.0f + 55.5f * (float) i, metalY + 36.0f);

    // The bottom row: the envelope and the repeatable random sequence.
    title ("ENVELOPE", 624.0f, 322.0f);
    switchEnds (624.0f, bottomRowY, 16.0f, "OFF", "ON");
    title ("ENVELOPE TIME", 790.0f, 322.0f);
    switchEnds (790.0f, bottomRowY, 16.0f, "SHORT", "LONG");
    title ("DETERMINISTIC", 955.0f, 322.0f);
    switchEnds (955.0f, bottomRowY, 16.0f, "NO", "YES");
    title ("SEED", 1060.0f, 322.0f, juce::Justification::left);

    //==========================================================================
    // Section frames and the mix scale, hairlines of pale ink.
    const std::vector<Frame> frames{
        { { { 276.0f, chanceTop, 296.0f, 190.0f - chanceTop },
            { 462.0f, chanceTop, 110.0f, 312.0f - chanceTop } } }, // chance
        { { { 226.0f, 206.0f, 226.0f, 106.0f } } },                // glitch length
        { { { 670.0f, 98.0f, 362.0f, 98.0f } } },                  // mix
        { { { 584.0f, 214.0f, 584.0f, 98.0f } } },                 // repeat lengths
    };

    drawHairlines (
        img, gaps, frames,
        [&] (float x, float y)
        {
            auto d = 1.0e9f;

            // The mix scale: eleven ticks under the fader's travel, the ends and middle longer.
            for (int i = 0; i <= 10; ++i)
            {
                const auto tx = dryX + (wetX - dryX) * (float) i / 10.0f;
                const auto len = (i % 5 == 0) ? 7.0f : 4.0f;
                d = std::min (
                    d, capsuleDistance (x, y, tx, mixTop + mixHeight + 1.0f, tx, mixTop + mixHeight + len, 0.6f));
            }

            // Three dots round each repeat knob at its ends of travel and its middle.
            for (int i = 0; i < 10; ++i)
                for (auto angle : { -0.75f * pi, 0.0f, 0.75f * pi })
                    d = std::min (d, circleDistance (x, y, 622.0f + 55.5f * (float) i + 29.5f * std::sin (angle),
                                                     metalY - 29.5f * std::cos (angle), 1.3f));

            return d;
        },
        // Lines stop short of the engage well.
        [&] (float x, float y) { return smoothstep (4.0f, 6.0f, inEngageRing (x, y)); });

    printLettering (img, text);
    save (img, file, { true, true });
}

/** What a strip's controls do, printed under each of them with their middle `labelY` units down. */
void labelControls (Lettering& text, const PlateType& type, std::span<const StripControl> controls, float labelY)
{
    for (const auto& control : controls)
        text.write (control.label, control.place.x, labelY, type.labelFont, type.labelInk);
}

/** A strip's plate finished and saved: its frames' hairlines, broken where the titles cross them, then its
    lettering. */
void finishStrip (Raster& img, const std::vector<juce::Rectangle<float>>& gaps, const std::vector<Frame>& frames,
                  const Lettering& text, const juce::File& file)
{
    drawHairlines (
        img, gaps, frames, [] (float, float) { return 1.0e9f; }, [] (float, float) { return 1.0f; });
    printLettering (img, text);
    save (img, file, { true, true });
}

void shapingStrip (const juce::File& file)
{
    // The plate of the strip under the front plate that shapes a beat repeat's cycles: the same brushed
    // metal with its own grain, one row of controls in two frames, what each cycle does and the filter.
    namespace L = ShapingLayout;
    constexpr int w = L::width, h = L::height;
    Raster img (w, h, twoPixelsAUnit);
    brushedPlate (img, w, h, 20);

    const PlateType type;
    Lettering text (img);
    std::vector<juce::Rectangle<float>> gaps;

    const auto frameTitle = [&] (const juce::String& s, float x, float y)
    {
        gaps.push_back (
            text.write (s, x, y, type.titleFont, type.titleInk, juce::Justification::left).expanded (7.0f, 3.0f));
    };

    constexpr float frameTop = 14.0f, frameBottom = 118.0f;
    frameTitle ("REPEAT SHAPING", 34.0f, frameTop);
    frameTitle ("FILTER", 574.0f, frameTop);
    labelControls (text, type, L::controls, L::labelY);

    const std::vector<Frame> frames{
        { { { 20.0f, frameTop, 516.0f, frameBottom - frameTop } } },  // repeat shaping
        { { { 560.0f, frameTop, 620.0f, frameBottom - frameTop } } }, // filter
    };

    finishStrip (img, gaps, frames, text, file);
}

void previewStrip (const juce::File& file)
{
    // The plate of the glitch preview strip: the same brushed metal with its own grain, one frame round
    // the Pattern switch and the lane, which sits in a recessed window as a display does.
    namespace L = PreviewLayout;
    constexpr int w = L::width, h = L::height;
    Raster img (w, h, twoPixelsAUnit);
    brushedPlate (img, w, h, 40);

    // The lane's window: the editor draws the lane into it, so only its walls show round the lane.
    const auto window = juce::Rectangle<float> (L::laneX, L::laneY, L::laneWidth, L::laneHeight).expanded (3.0f);
    const Field seat = [=] (float x, float y)
    { return roundedRectDistance (x, y, window.getX(), window.getY(), window.getRight(), window.getBottom(), 4.0f); };
    img.paint (
        [&] (float x, float y)
        { return window.expanded (3.0f).contains (x, y) ? channel (img, seat, x, y, rgb (0x141416), 3.0f) : Pixel{}; });

    const PlateType type;
    Lettering text (img);
    std::vector<juce::Rectangle<float>> gaps;
    gaps.push_back (text.write ("GLITCH PREVIEW", L::frameLeft + 14.0f, L::frameTop, type.titleFont, type.titleInk,
                                juce::Justification::left)
                        .expanded (7.0f, 3.0f));
    labelControls (text, type, L::controls, L::labelY);

    const std::vector<Frame> frames{
        { { { L::frameLeft, L::frameTop, L::frameRight - L::frameLeft, L::frameBottom - L::frameTop } } },
    };

    finishStrip (img, gaps, frames, text, file);
}

void dice (const juce::File& file)
{
    // A rounded square with three pips on the diagonal cut out of it (even-odd filling).
    const auto pip = [] (float cx, float cy)
    { return "M" + juce::String (cx - 1.5f) + " " + juce::String (cy) + "a1.5 1.5 0 1 0 3 0a1.5 1.5 0 1 0 -3 0z"; };

    const auto svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 15 15\"><path fill=\"#000000\" "
        "fill-rule=\"evenodd\" d=\"M4 0h7a4 4 0 0 1 4 4v7a4 4 0 0 1 -4 4h-7a4 4 0 0 1 -4 -4v-7a4 4 0 0 1 4 "
        "-4z" +
        pip (4.0f, 4.0f) + pip (7.5f, 7.5f) + pip (11.0f, 11.0f) + "\"/></svg>\n";
    file.replaceWithText (svg, false, false, "\n");
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: brakkel_artwork <resources folder>\n";
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto resources = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto toolkit = resources.getChildFile ("uikit");
    toolkit.createDirectory();

    smallKnob (toolkit);
    bigKnob (toolkit);
    metalKnob (toolkit);
    marks (toolkit);
    switches (toolkit);
    slider (toolkit);
    pushButtons (toolkit);

    engageButton (resources.getChildFile ("off-500.png"), false, {}, {}, {});
    engageButton (resources.getChildFile ("on-500.png"), true, rgb (0xff7410), rgb (0xffd9a0), rgb (0xe0600c));
    engageButton (resources.getChildFile ("on-latched-500.png"), true, rgb (0x14e03a), rgb (0xc8ffc0), rgb (0x0a9c22));
    about (resources.getChildFile ("about.png"));
    panel (resources.getChildFile ("panel.png"));
    shapingStrip (resources.getChildFile ("shaping.png"));
    previewStrip (resources.getChildFile ("preview.png"));
    dice (resources.getChildFile ("dice.svg"));
    return 0;
}
