// The level screen's pictures: the meadow and the harbour behind the board,
// the board's carved frame, and the atlas of small pieces with its sprite
// table.

#include <png.h>

#include <cstdio>
#include <sstream>

#include "image_writers.h"
#include "level_art.h"
#include "signed_distance.h"

namespace LevelArt {

using SignedDistance::boxDistance;
using SignedDistance::coverage;

namespace {

Rgb mix(Rgb a, Rgb b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scale(Rgb c, float k)
{
    return {c.r * k, c.g * k, c.b * k};
}

}  // namespace

bool Canvas::save(const std::string& path) const
{
    ImageWriters::Bytes rows(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        rows[i] = uint8_t(std::lround(std::clamp(pixels[i], 0.0f, 1.0f) * 255.0f));
    ImageWriters::PngDescription png;
    png.width = uint32_t(width);
    png.height = uint32_t(height);
    png.colourType = PNG_COLOR_TYPE_RGBA;
    png.rows = rows;
    ImageWriters::Bytes out;
    std::string error;
    if (!ImageWriters::writePng(png, out, error) || !ImageWriters::writeFile(path, out)) {
        std::fprintf(stderr, "level_art: cannot write %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;}

// A fixed pseudo-random value in 0..1 for an integer.
float noise1(int n)
{
    uint32_t v = uint32_t(n) * 747796405u + 2891336453u;
    v = ((v >> ((v >> 28u) + 4u)) ^ v) * 277803737u;
    return float((v >> 22u) ^ v) / 4294967295.0f;
}

namespace {

// Smooth value noise over x.
float smoothNoise(float x, int seed)
{
    const int i = int(std::floor(x));
    const float f = x - float(i);
    const float t = f * f * (3.0f - 2.0f * f);
    return noise1(i * 31 + seed) * (1.0f - t) + noise1((i + 1) * 31 + seed) * t;
}

float hillHeight(float x, float base, float amplitude, float period, int seed)
{
    return base - amplitude * (0.6f * smoothNoise(x / period, seed) + 0.4f * smoothNoise(x / (period * 0.37f), seed + 7));
}

// Sky gradient from the top colour to the horizon's glow, with stars.
void paintSky(Canvas& c, float horizon, Rgb glow, int starSeed)
{
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const float t = float(y) / horizon;
            Rgb col = t < 0.55f ? mix(NIGHT_TOP, NIGHT_MID, t / 0.55f) : mix(NIGHT_MID, glow, (t - 0.55f) / 0.45f);
            c.blend(x, y, col, 1.0f);
        }
    for (int i = 0; i < 140; ++i) {
        const float x = noise1(i * 3 + starSeed) * float(c.width);
        const float y = noise1(i * 3 + starSeed + 1) * horizon * 0.6f;
        const float b = 0.35f + 0.65f * noise1(i * 3 + starSeed + 2);
        c.glow(x, y, 1.6f + b, hex(0xFFF4D6), 0.8f * b);
    }
}

// A lantern on a post: wood, brass cap, amber glass and its halo.
void paintLanternPost(Canvas& c, float x, float ground, float h)
{
    c.shade(int(x - 3), int(ground - h), 6, int(h), [&](float px, float, Rgb& col, float& a) {
        col = mix(WOOD_DARK, WOOD, (px - (x - 3)) / 6.0f);
        a = 1.0f;
        return true;
    });
    const float ly = ground - h - 10;
    c.shade(int(x - 9), int(ly - 12), 18, 24, [&](float px, float py, Rgb& col, float& a) {
        const float d = boxDistance(px, py, x, ly, 7, 10, 3);
        a = coverage(d);
        col = d > -1.6f ? scale(BRASS, 0.45f) : mix(GOLD, AMBER, std::fabs(px - x) / 7.0f);
        return a > 0.0f;
    });
    c.glow(x, ly, 46, AMBER, 0.45f);
    c.glow(x, ly, 14, GOLD, 0.6f);
}

}  // namespace

// The meadow at dusk: hills in three layers, a path of lanterns.
Canvas paintMeadow()
{
    Canvas c(BACK_WIDTH, BACK_HEIGHT);
    const float horizon = float(BACK_HEIGHT) * 0.62f;
    paintSky(c, horizon, DUSK_GLOW, 11);
    c.glow(float(BACK_WIDTH) * 0.78f, horizon * 0.42f, 26, hex(0xFFF1C9), 0.9f);
    const Rgb layers[3] = {hex(0x3A3470), hex(0x2A2D52), hex(0x1C2638)};
    const float bases[3] = {horizon + 10, horizon + 60, horizon + 140};
    for (int l = 0; l < 3; ++l)
        for (int x = 0; x < c.width; ++x) {
            const float top = hillHeight(float(x), bases[l], 40.0f + 20.0f * float(l), 140.0f - 30.0f * float(l), l * 5);
            for (int y = int(top); y < c.height; ++y) {
                const float depth = (float(y) - top) / 200.0f;
                Rgb col = scale(layers[l], 1.0f - 0.35f * std::min(depth, 1.0f));
                if (float(y) - top < 2.0f)
                    col = mix(col, DUSK_GLOW, 0.35f - 0.1f * float(l));
                c.blend(x, y, col, std::min(1.0f, float(y) - top + 1.0f));
            }
        }
    // Grass tufts along the front hill.
    for (int i = 0; i < 220; ++i) {
        const float x = noise1(i + 900) * float(c.width);
        const float top = hillHeight(x, bases[2], 80.0f, 80.0f, 10);
        const float h = 6 + 10 * noise1(i + 1900);
        for (int k = 0; k < int(h); ++k)
            c.blend(int(x + float(k) * 0.2f * (noise1(i) - 0.5f)), int(top - float(k) + 4), hex(0x24324A), 0.9f);
    }
    for (int i = 0; i < 5; ++i) {
        const float x = 70.0f + float(i) * 180.0f + 30.0f * noise1(i + 50);
        const float ground = hillHeight(x, bases[1], 60.0f, 110.0f, 5) + 8;
        paintLanternPost(c, x, ground, 46 + 8 * noise1(i + 70));
    }
    return c;
}

// The harbour at night: the town on the far shore, a lighthouse, piers and
// boats over dark water with the lights' reflections.
Canvas paintHarbour()
{
    Canvas c(BACK_WIDTH, BACK_HEIGHT);
    const float horizon = float(BACK_HEIGHT) * 0.55f;
    paintSky(c, horizon, hex(0x4A3C78), 23);
    c.glow(float(BACK_WIDTH) * 0.2f, horizon * 0.35f, 22, hex(0xEDEBFF), 0.85f);
    // The far shore with houses.
    for (int x = 0; x < c.width; ++x) {
        const float top = horizon - 18 - 14 * smoothNoise(float(x) / 90.0f, 3);
        for (int y = int(top); y < int(horizon) + 1; ++y)
            c.blend(x, y, hex(0x1E1D3F), 1.0f);
    }
    for (int i = 0; i < 26; ++i) {
        const float x = noise1(i + 300) * float(c.width);
        const float w = 14 + 14 * noise1(i + 400);
        const float h = 16 + 20 * noise1(i + 500);
        c.shade(int(x), int(horizon - h - 10), int(w), int(h) + 11, [&](float, float, Rgb& col, float& a) {
            col = hex(0x24224A);
            a = 1.0f;
            return true;
        });
        if (noise1(i + 600) > 0.3f)
            c.glow(x + w / 2, horizon - h * 0.5f - 10, 5, AMBER, 0.9f);
    }
    // The lighthouse on the right, past the board's frame and the panels: a
    // 4:3 screen, which shows the workspace's middle 1293 units (to 0.875 of
    // the width), hides it whole, and 16:10 and wider show it whole; between
    // the frame and a 4:3 screen's edge only a sliver of it showed.
    const float lx = float(c.width) * 0.92f;
    c.shade(int(lx - 16), int(horizon - 150), 32, 150, [&](float px, float py, Rgb& col, float& a) {
        const float half = 10.0f + 6.0f * (py - (horizon - 150)) / 150.0f;
        const float d = std::fabs(px - lx) - half;
        a = coverage(d);
        const bool band = int((py - (horizon - 150)) / 22.0f) % 2 == 1;
        col = band ? hex(0x8C2F2F) : PARCHMENT;
        col = scale(col, 0.55f + 0.45f * (1.0f - (px - lx + half) / (2.0f * half)));
        return a > 0.0f;
    });
    c.glow(lx, horizon - 158, 40, GOLD, 0.55f);
    c.glow(lx, horizon - 158, 12, hex(0xFFF6D8), 0.9f);
    // Water: bands of indigo with the lights' reflections.
    for (int y = int(horizon); y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const float t = (float(y) - horizon) / (float(c.height) - horizon);
            const float ripple = 0.5f + 0.5f * std::sin(float(x) * 0.05f + float(y) * 0.7f + 3.0f * smoothNoise(float(x) / 40.0f, y));
            Rgb col = mix(hex(0x2A2860), hex(0x0F1026), t);
            col = mix(col, hex(0x4C4A8A), 0.12f * ripple);
            c.blend(x, y, col, 1.0f);
        }
    for (int i = 0; i < 26; ++i) {
        const float x = noise1(i + 300) * float(c.width) + 10;
        for (int k = 0; k < 14; ++k)
            c.glow(x + 6 * std::sin(float(k)), horizon + 6 + float(k) * 5, 4, AMBER, 0.25f * (1.0f - float(k) / 14.0f));
    }
    // A pier with posts in the front.
    const float pierY = float(c.height) - 70;
    c.shade(0, int(pierY), int(float(c.width) * 0.45f), 14, [&](float, float py, Rgb& col, float& a) {
        col = mix(WOOD, WOOD_DARK, (py - pierY) / 14.0f);
        a = 1.0f;
        return true;
    });
    for (int i = 0; i < 6; ++i) {
        const float px = 20.0f + float(i) * 62.0f;
        c.shade(int(px), int(pierY), 9, 80, [&](float, float, Rgb& col, float& a) {
            col = WOOD_DARK;
            a = 1.0f;
            return true;
        });
    }
    // Two moored boats.
    for (int b = 0; b < 2; ++b) {
        const float bx = float(c.width) * (0.55f + 0.18f * float(b));
        const float by = horizon + 70 + 40 * float(b);
        c.shade(int(bx - 60), int(by - 70), 120, 90, [&](float px, float py, Rgb& col, float& a) {
            const float hull = std::max(std::fabs(px - bx) - 50.0f + (py - by) * 0.8f, std::fabs(py - (by + 8)) - 9.0f);
            const float mast = std::max(std::fabs(px - bx) - 1.5f, std::fabs(py - (by - 32)) - 32.0f);
            const float d = std::min(hull, mast);
            a = coverage(d);
            col = hull < mast ? mix(hex(0x3B2414), hex(0x1A0F08), (py - by) / 18.0f) : WOOD_DARK;
            return a > 0.0f;
        });
    }
    return c;
}

// The carved frame: dark wood with a bevel, brass corner caps and an inset
// well behind the cells, sized to the shape's block of cells.
namespace {

// The frame's outer edge follows the cells and the holes that lie between
// two cells in a row or a column: wood fills such a hole rather than leave
// a slit the background shows through.
FrameShape outlineOf(const FrameShape& shape)
{
    FrameShape outline = shape;
    for (int r = 1; r <= CELLS; ++r)
        for (int c = 0; c < CELLS; ++c)
            if ((shape.has(c - 1, r) && shape.has(c + 1, r)) || (shape.has(c, r - 1) && shape.has(c, r + 1)))
                outline.cells[r - 1][c] = true;
    return outline;
}

// Signed distance (negative inside) from a board point, in units from the
// first play row's top-left corner, to the edge of the shape's cells: exact
// up to two cells from the edge, which is as far as the frame reaches.
float cellsDistance(const FrameShape& shape, float x, float y)
{
    const int cx = int(std::floor(x / float(CELL)));
    const int cy = int(std::floor(y / float(CELL))) + 1;
    const bool inside = shape.has(cx, cy);
    float best = 2.0f * float(CELL);
    for (int r = cy - 2; r <= cy + 2; ++r)
        for (int c = cx - 2; c <= cx + 2; ++c) {
            if (shape.has(c, r) == inside)
                continue;
            const float dx = std::max({float(c * CELL) - x, x - float((c + 1) * CELL), 0.0f});
            const float dy = std::max({float((r - 1) * CELL) - y, y - float(r * CELL), 0.0f});
            best = std::min(best, std::hypot(dx, dy));
        }
    return inside ? -best : best;
}

// A corner where the outline turns outward: the board point and the
// direction (each of x and y +1 or -1) into its one cell.
struct Corner {
    float x, y;
    float ix, iy;
};

std::vector<Corner> convexCorners(const FrameShape& shape)
{
    std::vector<Corner> corners;
    for (int j = 1; j <= CELLS + 1; ++j)
        for (int i = 0; i <= CELLS; ++i) {
            // The cells around the point at column edge i, the top of row j.
            const bool around[4] = {shape.has(i - 1, j - 1), shape.has(i, j - 1), shape.has(i - 1, j), shape.has(i, j)};
            int count = 0, which = 0;
            for (int k = 0; k < 4; ++k)
                if (around[k]) {
                    ++count;
                    which = k;
                }
            if (count == 1)
                corners.push_back({float(i * CELL), float((j - 1) * CELL), which % 2 == 1 ? 1.0f : -1.0f,
                                   which >= 2 ? 1.0f : -1.0f});
        }
    return corners;
}

// The well reaches this far past the cells, its outward corners rounded.
constexpr float WELL_OVERHANG = 2.0f;
constexpr float WELL_ROUNDING = 8.0f;

float wellDistance(const FrameShape& shape, const std::vector<Corner>& corners, float x, float y)
{
    float d = cellsDistance(shape, x, y) - WELL_OVERHANG;
    for (const Corner& k : corners) {
        // Outward of the rounding's centre, the edge is the arc about it.
        const float ox = (k.x + (WELL_ROUNDING - WELL_OVERHANG) * k.ix - x) * k.ix;
        const float oy = (k.y + (WELL_ROUNDING - WELL_OVERHANG) * k.iy - y) * k.iy;
        if (ox >= 0.0f && oy >= 0.0f && ox < float(FRAME_BORDER) && oy < float(FRAME_BORDER))
            d = std::max(d, std::hypot(ox, oy) - WELL_ROUNDING);
    }
    return d;
}

}  // namespace

Canvas paintFrame(const FrameShape& shape)
{
    const int width = shape.columns() * CELL + 2 * FRAME_BORDER;
    const int height = shape.rows() * CELL + 2 * FRAME_BORDER;
    Canvas c(width, height);
    // The picture's top-left corner on the board.
    const float originX = float(shape.left() * CELL - FRAME_BORDER);
    const float originY = float((shape.top() - 1) * CELL - FRAME_BORDER);
    const FrameShape outline = outlineOf(shape);
    const std::vector<Corner> wellCorners = convexCorners(shape);
    // The outer edge keeps a pixel clear of the picture's border.
    auto outerAt = [&](float x, float y) { return cellsDistance(outline, x, y) - float(FRAME_BORDER - 1); };
    auto innerAt = [&](float x, float y) { return wellDistance(shape, wellCorners, x, y); };
    auto depthAt = [&](float x, float y) { return std::min(-outerAt(x, y), innerAt(x, y)); };
    c.shade(0, 0, width, height, [&](float px, float py, Rgb& col, float& a) {
        const float x = px + originX, y = py + originY;
        const float outer = outerAt(x, y);
        a = coverage(outer);
        if (a <= 0.0f)
            return false;
        const float inner = innerAt(x, y);
        // The well: deep indigo, darker at its rim.
        const Rgb well = mix(hex(0x1B1A3A), hex(0x0E0D22), std::clamp((inner + 30.0f) / 30.0f, 0.0f, 1.0f));
        const float inWell = coverage(inner);
        if (inWell >= 1.0f) {
            col = well;
            a *= 0.92f;
            return true;
        }
        // The wood's grain runs along its side: across the way its depth
        // grows. The light comes from the top left: a bevel whose depth
        // grows down or right faces it.
        const float depth = std::min(-outer, inner);
        const float gx = depthAt(x + 1.0f, y) - depthAt(x - 1.0f, y);
        const float gy = depthAt(x, y + 1.0f) - depthAt(x, y - 1.0f);
        const bool horizontal = std::fabs(gy) > std::fabs(gx);
        const float along = horizontal ? px : py;
        const float across = horizontal ? py : px;
        const float grain = 0.5f + 0.5f * std::sin(across * 0.9f + 3.0f * std::sin(along * 0.021f + across * 0.13f));
        col = mix(WOOD_DARK, WOOD, 0.35f + 0.45f * grain);
        const float bevel = std::clamp(depth / 10.0f, 0.0f, 1.0f);
        const float facing = (gx + gy) / std::max(std::hypot(gx, gy), 1e-4f);
        const float light = 1.0f + 0.18f * std::clamp(facing * 3.0f, -1.0f, 1.0f);
        col = scale(col, 0.7f + 0.3f * bevel * light);
        // A brass trim line in the middle of the border.
        if (std::fabs(depth - FRAME_BORDER / 2.0f + 2.0f) < 1.6f)
            col = mix(col, BRASS, 0.85f);
        if (-outer < 2.0f || inner < 2.0f)
            col = scale(col, 0.4f);
        col = mix(col, well, inWell);
        a *= 1.0f - 0.08f * inWell;
        return true;
    });
    // Brass caps on the outline's outward corners.
    for (const Corner& k : convexCorners(outline)) {
        const float capX = k.x - 8.0f * k.ix - originX;
        const float capY = k.y - 8.0f * k.iy - originY;
        c.shade(int(capX - 18), int(capY - 18), 36, 36, [&](float x, float y, Rgb& col, float& a) {
            const float d = std::hypot(x - capX, y - capY) - 15.0f;
            a = coverage(d);
            const float shine = std::clamp(1.0f - std::hypot(x - capX + 5, y - capY + 5) / 14.0f, 0.0f, 1.0f);
            col = d > -2.2f ? scale(BRASS, 0.4f) : mix(BRASS, GOLD, shine);
            return a > 0.0f;
        });
    }
    return c;
}

// --- The atlas of small pieces ---

namespace {

const std::vector<Piece> PIECES = {FIREFLY, HARBOUR_LIGHT, MENU_BUTTON, MENU_BUTTON_HIGH, BANNER, WARNING, BURST};

void paintMenuButton(Canvas& c, const Piece& p, bool lit)
{
    const float cx = float(p.x) + float(p.w) / 2.0f;
    const float cy = float(p.y) + float(p.h) / 2.0f;
    c.shade(p.x, p.y, p.w, p.h, [&](float x, float y, Rgb& col, float& a) {
        const float r = std::hypot(x - cx, y - cy);
        const float d = r - 44.0f;
        a = coverage(d);
        if (a <= 0.0f)
            return false;
        if (r > 36.0f) {
            // Brass ring, shaded from the top left.
            const float shine = std::clamp(1.0f - std::hypot(x - cx + 18, y - cy + 18) / 60.0f, 0.0f, 1.0f);
            col = mix(scale(BRASS, 0.7f), GOLD, shine);
        } else {
            col = mix(lit ? hex(0x8A5A2C) : WOOD, WOOD_DARK, (y - cy + 36.0f) / 72.0f);
        }
        if (d > -2.0f || std::fabs(r - 36.0f) < 1.2f)
            col = scale(col, 0.35f);
        // Three parchment bars.
        for (int i = -1; i <= 1; ++i) {
            const float bar = boxDistance(x, y, cx, cy + float(i) * 13.0f, 18, 3.5f, 3.5f);
            if (bar < 0.5f)
                col = mix(col, lit ? GOLD : PARCHMENT, coverage(bar));
        }
        return true;
    });
}

void paintRibbon(Canvas& c, const Piece& p, Rgb body)
{
    const float cx = float(p.x) + float(p.w) / 2.0f;
    const float cy = float(p.y) + float(p.h) / 2.0f;
    const float hw = float(p.w) / 2.0f - 4.0f;
    const float hh = float(p.h) / 2.0f - 6.0f;
    c.shade(p.x, p.y, p.w, p.h, [&](float x, float y, Rgb& col, float& a) {
        // Swallow-tailed ends.
        const float notch = hh - std::fabs(y - cy);
        const float ends = std::fabs(x - cx) - (hw - notch * 0.35f);
        const float d = std::max(boxDistance(x, y, cx, cy, hw, hh, 10), ends);
        a = coverage(d);
        if (a <= 0.0f)
            return false;
        col = mix(scale(body, 1.15f), scale(body, 0.75f), (y - cy + hh) / (2.0f * hh));
        if (d > -3.0f)
            col = scale(BRASS, 0.5f);
        else if (d > -6.0f)
            col = BRASS;
        return true;
    });
}

}  // namespace

Canvas paintAtlas()
{
    Canvas c(856, 352);
    c.glow(16, 16, 16, GOLD, 1.0f);
    c.glow(16, 16, 5, hex(0xFFFBE8), 1.0f);
    c.glow(64, 32, 32, AMBER, 0.9f);
    c.glow(64, 32, 9, hex(0xFFF3D0), 1.0f);
    paintMenuButton(c, MENU_BUTTON, false);
    paintMenuButton(c, MENU_BUTTON_HIGH, true);
    paintRibbon(c, BANNER, hex(0x2E2A6E));
    paintRibbon(c, WARNING, hex(0x8C2F2F));
    // A golden burst of rays.
    const float bx = float(BURST.x) + 128.0f;
    const float by = float(BURST.y) + 128.0f;
    c.shade(BURST.x, BURST.y, BURST.w, BURST.h, [&](float x, float y, Rgb& col, float& a) {
        const float r = std::hypot(x - bx, y - by) / 128.0f;
        if (r >= 1.0f)
            return false;
        const float angle = std::atan2(y - by, x - bx);
        const float ray = std::pow(std::fabs(std::cos(angle * 6.0f)), 6.0f);
        a = (1.0f - r) * (0.25f + 0.75f * ray);
        col = mix(hex(0xFFF3D0), GOLD, r);
        return true;
    });
    return c;
}

std::string spriteTable()
{
    std::ostringstream out;
    out << "-- The level screen's small pieces: a firefly, a harbour light, the menu button's faces, the\n"
           "-- effect banner, the move warning banner and the win burst.\n"
           "-- Written by tools/level_art.\n\n";
    for (const Piece& p : PIECES)
        out << p.name << " = {\n    Image0 = \"level_art_png\",\n    Package0 = \"default\",\n    SrcRect0 = { " << p.x
            << ", " << p.y << ", " << p.x + p.w << ", " << p.y + p.h << " },\n}\n\n";
    return out.str();
}

}  // namespace LevelArt
