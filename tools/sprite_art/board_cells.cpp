// The board's cells, tiles, shadows, glare, distortion maps and freezing
// ring, and the writing of all the board's art.

#include <algorithm>
#include <cmath>

#include "sprite_art.h"

namespace SpriteArt {

// --- Cells, tiles, shadows and the glare ---

namespace {

// A play cell: indigo glass with a bevel, in one of two shades.
void drawCell(Canvas& c, int x0, int y0, uint32_t shade)
{
    const Rgba base = rgb(shade);
    c.fill(x0, y0, 80, 80, [&](int x, int y) {
        if (x == 0 || y == 0 || x == 79 || y == 79)
            return Rgba{0, 0, 0, 0};
        const int edge = std::min(std::min(x, y), std::min(79 - x, 79 - y));
        Rgba col = base;
        if (edge <= 2)
            col = (x < y && x + y < 79) || (y < x && x + y < 79) ? boardScaled(base, 1.35f) : boardScaled(base, 0.7f);
        return Rgba{col.r, col.g, col.b, 235};
    });
}

// A glazed amber tile; `layers` 1 to 3 add brass rivets, then a wooden frame.
void drawTile(Canvas& c, int x0, int y0, int layers, int variant)
{
    drawCell(c, x0, y0, 0x231E4E);
    const float inset = layers == 3 ? 3.0f : 4.0f;
    const std::vector<Pt> outer{{inset, inset}, {80 - inset, inset}, {80 - inset, 80 - inset}, {inset, 80 - inset}};
    if (layers == 3)
        polygonWithOutline(c, x0, y0, 80, outer, rgb(0x5A3420), INK, 1.5f);
    const float in2 = layers == 3 ? 10.0f : inset;
    const std::vector<Pt> face{{in2, in2}, {80 - in2, in2}, {80 - in2, 80 - in2}, {in2, 80 - in2}};
    const Rgba glaze = layers == 1 ? rgb(0xB9782A) : rgb(0x9A5A22);
    polygonWithOutline(c, x0, y0, 80, face, glaze, Rgba{50, 24, 8, 255}, 1.5f);
    // The glaze's motif: a diamond or a ring, parchment-pale.
    const Rgba motif{236, 214, 160, 150};
    if (variant == 0) {
        const std::vector<Pt> diamond{{40, 22}, {58, 40}, {40, 58}, {22, 40}};
        paint(c, x0, y0, 80, 80, [&](float x, float y) {
            return outlineDistance(diamond, x, y) < 1.6f; }, [&](float, float) { return motif; });
    } else {
        paint(c, x0, y0, 80, 80, [](float x, float y) {
            const float d = std::hypot(x - 40, y - 40);
            return d > 13.5f && d < 16.5f; }, [&](float, float) { return motif; });
    }
    // A highlight along the top edge.
    drawSegment(c, x0, y0, {in2 + 4, in2 + 3}, {80 - in2 - 4, in2 + 3}, 1.0f, Rgba{255, 230, 170, 150});
    if (layers >= 2)
        for (Pt p : {Pt{in2 + 6, in2 + 6}, Pt{74 - in2, in2 + 6}, Pt{in2 + 6, 74 - in2}, Pt{74 - in2, 74 - in2}})
            drawDisc(c, x0, y0, p.x, p.y, 3.0f, rgb(0xC9A04A), Rgba{60, 40, 10, 255}, 1.0f);
}

// Under a hole below a cell: the board's edge casts a shadow down.
void drawShadow(Canvas& c, int x0, int y0)
{
    c.fill(x0, y0, 80, 80, [](int, int y) {
        const float k = std::max(0.0f, 1.0f - float(y) / 34.0f);
        return Rgba{6, 4, 16, toByte(0.7f * k * k)};
    });
}

// The tile glare: a strip three cells wide with a diagonal band in its
// middle; the glare's frames slide the cell-sized window across it.
void drawGlareStrip(Canvas& c, int x0, int y0)
{
    c.fill(x0, y0, 240, 80, [](int x, int y) {
        const float across = (float(x) - 120.0f + (float(y) - 40.0f) * 0.6f) / 9.0f;
        return whiteWithAlpha(0.55f * std::exp(-across * across));
    });
}

Canvas drawCellsAtlas()
{
    Canvas c(480, 160);
    drawCell(c, 0, 0, 0x201B48);
    drawCell(c, 80, 0, 0x352D6C);
    drawTile(c, 160, 0, 1, 0);
    drawTile(c, 240, 0, 1, 1);
    drawTile(c, 320, 0, 2, 0);
    drawTile(c, 400, 0, 2, 1);
    drawTile(c, 0, 80, 3, 0);
    drawTile(c, 80, 80, 3, 1);
    drawShadow(c, 160, 80);
    drawGlareStrip(c, 240, 80);
    return c;
}

std::vector<SpriteDescription> cellsSprites()
{
    const char* names[8] = {"cell_a", "cell_b", "tile1_a", "tile1_b", "tile2_a", "tile2_b", "tile3_a", "tile3_b"};
    std::vector<SpriteDescription> out;
    for (int i = 0; i < 8; ++i) {
        const float x = float(i % 6 * 80), y = float(i / 6 * 80);
        out.push_back(sprite(names[i], "cells_png", {x, y, x + 80, y + 80}));
    }
    return out;
}

std::vector<SpriteDescription> gameFieldSprites()
{
    std::vector<SpriteDescription> out;
    SpriteDescription glare = sprite("s_blind_tile", "cells_png", {240, 80, 320, 80 + 80});
    glare.blendMode = "add";
    glare.frameDuration = 0.05f;
    for (int i = 0; i <= 8; ++i) {
        const float x = 240.0f + 20.0f * float(i);
        glare.frames.push_back({x, 80, x + 80, 160});
    }
    out.push_back(glare);
    for (int column = 0; column < 9; ++column)
        out.push_back(sprite("s_p_" + std::to_string(column) + "_shadows_psd", "cells_png", {160, 80, 240, 160}));
    // The limits' icons, in the level rules' atlas.
    out.push_back(sprite("s_steps_levels_times_steps_psd", "rules_png", {208, 0, 272, 64}));
    out.push_back(sprite("s_time_levels_times_steps_psd", "rules_png", {272, 0, 336, 64}));
    return out;
}

// --- Distortion maps and the freezing ring (board_fx.png, 384 x 128) ---

// Offsets in red and green around the neutral 128, the strength in alpha.
Rgba normalTexel(float dx, float dy, float strength)
{
    return Rgba{toByte(0.5f + 0.5f * dx), toByte(0.5f + 0.5f * dy), 128, toByte(strength)};
}

Canvas drawBoardFx()
{
    Canvas c(384, 128);
    // A blast: a ring pushing outwards. The map grows to 2.1 times its size
    // as it fades, so the ring stays small and soft: at 22 texels it ends
    // 46 pixels out, and it is weak by the time it nears a corner cell's
    // frame, which a wide, strong ring bent.
    c.fill(0, 0, 128, 128, [](int x, int y) {
        const float px = float(x) - 63.5f, py = float(y) - 63.5f;
        const float d = std::hypot(px, py);
        const float band = (d - 22.0f) / 7.0f;
        const float k = 0.6f * std::exp(-band * band) * (d < 63.0f ? 1.0f : 0.0f);
        return d > 0.0f ? normalTexel(px / d * k, py / d * k, k) : normalTexel(0, 0, 0);
    });
    // Heat over a flame: wavy sideways offsets rising in a soft column.
    c.fill(128, 0, 128, 128, [](int x, int y) {
        const float px = (float(x) - 63.5f) / 63.5f, py = (float(y) - 63.5f) / 63.5f;
        const float body = std::max(0.0f, 1.0f - px * px * 2.5f - py * py);
        const float wave = std::sin(float(y) * 0.35f) * 0.8f;
        return normalTexel(wave * body, -0.4f * body, body);
    });
    // Frost: a pale icy disc with a bright rim and crystal spokes.
    c.fill(256, 0, 128, 128, [](int x, int y) {
        const float px = float(x) - 63.5f, py = float(y) - 63.5f;
        const float d = std::hypot(px, py) / 63.5f;
        if (d >= 1.0f)
            return Rgba{0, 0, 0, 0};
        const float a = std::atan2(py, px);
        const float spokes = std::pow(std::fabs(std::cos(a * 3.0f)), 24.0f) * 0.5f;
        const float rim = std::exp(-std::pow((d - 0.9f) / 0.06f, 2.0f));
        const float k = std::min(1.0f, 0.3f + 0.6f * rim + spokes * d);
        return Rgba{toByte(0.75f + 0.25f * k), toByte(0.88f + 0.12f * k), 255, toByte(k * 0.9f)};
    });
    return c;
}

std::vector<SpriteDescription> normalmapSprites()
{
    return {sprite("explosion_normalmap", "board_fx_png", {0, 0, 128, 128}),
            sprite("fire_normalmap", "board_fx_png", {128, 0, 256, 128})};
}

std::vector<SpriteDescription> freezingRingSprites()
{
    return {sprite("s_freezing_ring", "board_fx_png", {256, 0, 384, 128})};
}

}  // namespace

bool writeBoardArt(const std::string& media)
{
    return drawChipsAtlas().save(media + "/images/chips.png") && drawCellsAtlas().save(media + "/images/cells.png") &&
           drawBoardFx().save(media + "/images/board_fx.png") &&
           writeTable(media, "chips", "The chips: six cut gems, their special forms, walls and overlays.",
                      chipsSprites()) &&
           writeTable(media, "cells", "The board's cells and tiles.", cellsSprites()) &&
           writeTable(media, "game_field", "The board's glare over tiles and the shadows under its edges.",
                      gameFieldSprites()) &&
           writeTable(media, "normalmaps", "The distortion maps of blasts and torches.", normalmapSprites()) &&
           writeTable(media, "freezing_ring", "The ice's spreading ring.", freezingRingSprites());
}

}  // namespace SpriteArt
