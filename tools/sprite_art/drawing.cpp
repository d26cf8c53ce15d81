// The sprite art's shared drawing helpers: the canvas's PNG output, colour
// arithmetic, and the board's coverage-sampled shapes that other atlases
// draw with too.

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sprite_art.h"

namespace SpriteArt {

// Hands the pixel buffer to the PNG writer as RGBA rows, encodes into memory, then writes the
// file. If either step fails it prints the path and the writer's error text to stderr and returns
// false, so callers can chain saves with &&.
bool Canvas::save(const std::string& path) const
{
    ImageWriters::PngDescription png;
    png.width = width;
    png.height = height;
    png.colourType = PNG_COLOR_TYPE_RGBA;
    png.rows = pixels;
    Bytes out;
    std::string error;
    if (!ImageWriters::writePng(png, out, error) || !ImageWriters::writeFile(path, out)) {
        std::fprintf(stderr, "sprite_art: cannot write %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// Clamps to 0..1 before scaling and rounding, so 0.5 gives lround(127.5) = 128 and any
// out-of-range value pins to 0 or 255 instead of wrapping.
uint8_t toByte(float v)
{
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Rgba whiteWithAlpha(float alpha)
{
    return Rgba{255, 255, 255, toByte(alpha)};
}

// The factored form of 1 − 3t² + 2t³; t = 0.5 gives 0.25 × 2 = 0.5, and distances past the rim
// clamp to 0.
float smoothFalloff(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return (1.0f - t) * (1.0f - t) * (1.0f + 2.0f * t);  // 1 at the centre, 0 at the rim, flat at both
}

// Clamping t keeps ramps like y / 80 from overshooting either end colour when a texel lies outside
// the expected range.
Rgbf mix(Rgbf a, Rgbf b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return Rgbf{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Channels are not clamped here; a result above 255 is only capped when opaque turns it into
// bytes.
Rgbf scaled(Rgbf c, float k)
{
    return Rgbf{c.r * k, c.g * k, c.b * k};
}

// Rgbf channels are on a 0..255 scale, so each is divided back to 0..1 for toByte to clamp and
// round.
Rgba opaque(Rgbf c, float alpha)
{
    return Rgba{toByte(c.r / 255.0f), toByte(c.g / 255.0f), toByte(c.b / 255.0f), toByte(alpha)};
}

// A shade of 0..255, clamped, as a byte.
uint8_t byteOf(float v)
{
    return toByte(v / 255.0f);
}

// Alpha is kept as it is; the colour channels saturate, so 200 × 1.5 = 300 becomes 255.
Rgba scaled(Rgba c, float k)
{
    return Rgba{byteOf(float(c.r) * k), byteOf(float(c.g) * k), byteOf(float(c.b) * k), c.a};
}

// Reads the low 24 bits as red, green and blue bytes; the uint8_t casts drop the higher bits after
// each shift.
Rgba rgb(uint32_t hex, uint8_t a)
{
    return Rgba{uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex), a};
}

Rgba boardScaled(Rgba c, float k)
{
    return Rgba{toByte(c.r / 255.0f * k), toByte(c.g / 255.0f * k), toByte(c.b / 255.0f * k), c.a};
}

Rgba mixed(Rgba a, Rgba b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    auto m = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (float(y) - float(x)) * t)); };
    return Rgba{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// "Over" compositing of a colour with coverage `k` onto the canvas.
void blendOver(Canvas& c, int x, int y, Rgba s, float k)
{
    // Texels off the canvas and zero coverage are dropped, so a cell may hang over the canvas
    // edge.
    if (x < 0 || y < 0 || uint32_t(x) >= c.width || uint32_t(y) >= c.height || k <= 0.0f)
        return;
    uint8_t* p = &c.pixels[(size_t(y) * c.width + uint32_t(x)) * 4];
    const float sa = s.a / 255.0f * std::min(k, 1.0f);
    const float da = p[3] / 255.0f;
    // Straight-alpha "over": half coverage onto a half-opaque texel gives 0.5 + 0.5 × 0.5 = 0.75,
    // and the colour sums below are divided by it.
    const float oa = sa + da * (1.0f - sa);
    // Both transparent: the texel is left alone, avoiding a division by zero.
    if (oa <= 0.0f)
        return;
    const uint8_t src[3] = {s.r, s.g, s.b};
    for (int i = 0; i < 3; ++i)
        p[i] = toByte((src[i] / 255.0f * sa + p[i] / 255.0f * da * (1.0f - sa)) / oa);
    p[3] = toByte(oa);
}

// Even-odd crossing test; each vertex is paired with the one before it, the first with the last.
// Horizontal edges fail the first test, so their zero height is never divided by.
bool insidePolygon(const std::vector<Pt>& p, float x, float y)
{
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            in = !in;
    return in;
}

float segmentDistance(Pt a, Pt b, float x, float y)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    // Clamping t to 0..1 makes the ends round caps; a zero-length segment measures to a.
    const float t = len2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

// Distance from a point to a polygon's outline.
float outlineDistance(const std::vector<Pt>& p, float x, float y)
{
    float best = 1e9f;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        best = std::min(best, segmentDistance(p[j], p[i], x, y));
    return best;
}

std::vector<Pt> translated(const std::vector<Pt>& p, float dx, float dy)
{
    std::vector<Pt> out;
    for (Pt q : p)
        out.push_back({q.x + dx, q.y + dy});
    return out;
}

// A filled polygon with a dark outline of `width` texels around it.
void polygonWithOutline(Canvas& c, int x0, int y0, int size, const std::vector<Pt>& poly, Rgba fill, Rgba outline,
                        float width)
{
    // The outline pass also covers the inside; the fill pass that follows paints over it, leaving
    // only the band outside.
    paint(c, x0, y0, size, size,
          [&](float x, float y) { return insidePolygon(poly, x, y) || outlineDistance(poly, x, y) < width; },
          [&](float, float) { return outline; });
    paint(c, x0, y0, size, size, [&](float x, float y) { return insidePolygon(poly, x, y); },
          [&](float x, float y) {
              // Lit from the top left.
              const float k = 1.1f - 0.3f * std::clamp((x + y) / float(2 * size), 0.0f, 1.0f);
              // k runs from 1.1 at the top left to 0.8 at the far corner; at the centre of an 80
              // cell it is 1.1 − 0.3 × 0.5 = 0.95.
              return boardScaled(fill, k);
          });
}

void drawDisc(Canvas& c, int x0, int y0, float cx, float cy, float r, Rgba fill, Rgba outline, float width)
{
    paint(c, x0, y0, 80, 80, [&](float x, float y) { return std::hypot(x - cx, y - cy) < r + width; },
          [&](float, float) { return outline; });
    paint(c, x0, y0, 80, 80, [&](float x, float y) { return std::hypot(x - cx, y - cy) < r; },
          [&](float x, float y) {
              // The highlight sits up-left of the centre; g × 1.6 reaches full fill colour 0.875 r
              // away from it.
              const float g = std::hypot(x - (cx - r * 0.35f), y - (cy - r * 0.4f)) / (r * 1.4f);
              return mixed(Rgba{255, 255, 255, fill.a}, fill, std::clamp(g * 1.6f, 0.0f, 1.0f));
          });
}

void drawSegment(Canvas& c, int x0, int y0, Pt a, Pt b, float width, Rgba colour)
{
    paint(c, x0, y0, 80, 80, [&](float x, float y) { return segmentDistance(a, b, x, y) < width; },
          [&](float, float) { return colour; });
}

void drawGlow(Canvas& c, int x0, int y0, float cx, float cy, float r, Rgba colour)
{
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            // Sampled at texel centres over a fixed 80-texel cell; the falloff is used as coverage
            // for blendOver.
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) / r;
            if (d < 1.0f)
                blendOver(c, x0 + x, y0 + y, colour, smoothFalloff(d));
        }
}

}  // namespace SpriteArt
