// The dialog windows' own pieces, the shops' pieces and the boosters of the
// level start window: coins and stars are drawn once for all three.

#include <algorithm>
#include <cmath>

#include "sprite_art.h"

namespace SpriteArt {

// --- The dialog windows' own pieces ---

namespace {

// A coin seen face on in an 80-texel cell: rim, milled edge, a raised
// lantern mark and a gloss; `gold` picks the metal.
void drawCoin(Canvas& c, int x0, int y0, bool gold)
{
    const Rgbf light = gold ? Rgbf{255, 236, 150} : Rgbf{246, 248, 252};
    const Rgbf mid = gold ? GOLD : Rgbf{196, 202, 214};
    const Rgbf dark = gold ? AMBER : Rgbf{120, 126, 142};
    paint(c, x0, y0, 80, 80, [](float x, float y) { return std::hypot(x - 40.0f, y - 40.0f) < 33.0f; },
          [&](float x, float y) {
              const float d = std::hypot(x - 40.0f, y - 40.0f);
              if (d > 31.0f)
                  return opaque(OUTLINE);
              // Milled rim, lit from the upper left.
              const float lit = 0.5f - 0.5f * ((x - 40.0f) + (y - 40.0f)) / (d + 0.001f) * 0.7f;
              if (d > 25.0f) {
                  const float mill = 0.85f + 0.15f * std::sin(std::atan2(y - 40.0f, x - 40.0f) * 36.0f);
                  return opaque(scaled(mix(dark, light, lit), mill));
              }
              if (d > 23.5f)
                  return opaque(dark);
              // The face: a lantern shape raised on it.
              const float fx = x - 40.0f;
              const float fy = y - 40.0f;
              const bool body = (fx * fx) / (11.0f * 11.0f) + (fy * fy) / (13.0f * 13.0f) < 1.0f;
              const bool cap = std::fabs(fx) < 7.0f && fy > -18.0f && fy < -12.0f;
              const bool foot = std::fabs(fx) < 7.0f && fy > 12.0f && fy < 17.0f;
              Rgbf face = mix(mid, light, std::clamp(0.6f - fy / 40.0f - fx / 60.0f, 0.0f, 1.0f));
              if (body || cap || foot)
                  face = mix(dark, mid, std::clamp(0.3f - fx / 30.0f - fy / 30.0f, 0.0f, 1.0f));
              return opaque(face);
          });
    drawGlow(c, x0, y0, 30.0f, 27.0f, 12.0f, Rgba{255, 255, 255, 150});
}

// A five-pointed star in an 80-texel cell, gold with an amber outline.
void drawStarIcon(Canvas& c, int x0, int y0)
{
    std::vector<Pt> star;
    for (int i = 0; i < 10; ++i) {
        const float a = -float(M_PI) / 2.0f + float(i) * float(M_PI) / 5.0f;
        const float r = i % 2 == 0 ? 34.0f : 15.0f;
        star.push_back({40.0f + r * std::cos(a), 42.0f + r * std::sin(a)});
    }
    polygonWithOutline(c, x0, y0, 80, star, Rgba{252, 210, 96, 255}, Rgba{120, 60, 12, 255}, 2.5f);
    drawGlow(c, x0, y0, 33.0f, 30.0f, 14.0f, Rgba{255, 250, 220, 140});
}

Canvas drawDialogsAtlas()
{
    Canvas c(512, 384);
    drawPanel(c, 0, 0, false);
    drawCoin(c, 0, 288, false);
    drawCoin(c, 88, 288, true);
    drawStarIcon(c, 176, 288);
    return c;
}

std::vector<SpriteDescription> dialogsSprites()
{
    return {
        sprite("ParchmentPanel", "dialogs_png", {0, 0, 420, 280}),
        sprite("SilverCoin", "dialogs_png", {0, 288, 80, 368}),
        sprite("GoldCoin", "dialogs_png", {88, 288, 168, 368}),
        sprite("StarIcon", "dialogs_png", {176, 288, 256, 368}),
    };
}

}  // namespace

bool writeDialogsArt(const std::string& media)
{
    return drawDialogsAtlas().save(media + "/images/dialogs.png") &&
           writeTable(media, "dialogs",
                      "The dialog windows' pieces: the parchment panel under a title ribbon, the silver and gold "
                      "coins and the star.",
                      withShopSprites(dialogsSprites(), "dialogs"));
}

// --- The shops' pieces ---

namespace {

// shop.png, 512 x 192: the currency shop's heaps of one to six stars (80 x 80
// at 80 i, 0), the button icons gold, silver and star (80 x 80 at 0, 88 and
// 176, 88), the extra time's clock (264, 88, 80 x 80) and the offer bubble's
// tails (352, 88, 40 x 64 and 400, 88, 64 x 40).

// One star of a heap about (cx, cy) with radius r, inside an 80-texel cell.
void drawHeapStar(Canvas& c, int x0, int y0, float cx, float cy, float r)
{
    std::vector<Pt> star;
    for (int i = 0; i < 10; ++i) {
        const float a = -float(M_PI) / 2.0f + float(i) * float(M_PI) / 5.0f;
        const float radius = i % 2 == 0 ? r : r * 0.45f;
        star.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    polygonWithOutline(c, x0, y0, 80, star, Rgba{252, 210, 96, 255}, Rgba{120, 60, 12, 255}, 2.0f);
}

// `count` stars piled from the bottom row up, larger heaps of smaller stars,
// with a lantern glow behind the pile.
void drawStarHeap(Canvas& c, int x0, int y0, int count)
{
    drawGlow(c, x0, y0, 40.0f, 44.0f, 36.0f, Rgba{252, 190, 80, 110});
    // Rows from the bottom: how many stars each holds.
    static const std::vector<std::vector<int>> rows = {{1}, {2}, {2, 1}, {3, 1}, {3, 2}, {3, 2, 1}};
    const std::vector<int>& pile = rows[static_cast<size_t>(count - 1)];
    const float r = count == 1 ? 30.0f : count <= 3 ? 19.0f : 15.5f;
    float y = 76.0f - r;
    float topX = 40.0f, topY = y;
    for (const int n : pile) {
        const float step = r * 1.6f;
        const float left = 40.0f - step * float(n - 1) / 2.0f;
        for (int i = 0; i < n; ++i)
            drawHeapStar(c, x0, y0, left + step * float(i), y, r);
        topX = left;
        topY = y;
        y -= r * 1.35f;
    }
    // The glint sits on the top row's first star, not in the air above a
    // low heap.
    drawGlow(c, x0, y0, topX - r * 0.3f, topY - r * 0.5f, 10.0f, Rgba{255, 250, 220, 120});
}

// A brass-rimmed clock face with its hands and an amber plus for the extra
// seconds.
void drawExtraTime(Canvas& c, int x0, int y0)
{
    drawShape(c, x0, y0, 80, 80, [](float x, float y) { return circleDistance(x, y, 36.0f, 42.0f, 30.0f); },
              [](float x, float y, float depth) {
                  if (depth < 6.0f)
                      return mix(BRASS_LIGHT, BRASS, y / 80.0f);
                  return mix(PARCHMENT, PARCHMENT_DARK, std::hypot(x - 30.0f, y - 36.0f) / 34.0f);
              },
              2.0f);
    drawShape(c, x0, y0, 80, 80,
              [](float x, float y) {
                  return std::min(segmentDistance(Pt{36.0f, 42.0f}, Pt{36.0f, 22.0f}, x, y) - 2.2f,
                                  segmentDistance(Pt{36.0f, 42.0f}, Pt{50.0f, 48.0f}, x, y) - 2.2f);
              },
              [](float, float, float) { return INDIGO; }, 0.8f);
    drawShape(c, x0, y0, 80, 80,
              [](float x, float y) {
                  return std::min(boxDistance(x, y, 62.0f, 18.0f, 12.0f, 4.5f, 1.5f),
                                  boxDistance(x, y, 62.0f, 18.0f, 4.5f, 12.0f, 1.5f));
              },
              [](float, float y, float) { return mix(GOLD, AMBER, y / 30.0f); }, 1.8f);
}

// The tail of the offer's speech bubble, pointing left (40 x 64) or down
// (64 x 40): parchment in the panel's dark wood and brass; its base hides
// under the panel's rim.
void drawBubbleTail(Canvas& c, int x0, int y0, bool down)
{
    const int w = down ? 64 : 40;
    const int h = down ? 40 : 64;
    const std::vector<Pt> tip = down ? std::vector<Pt>{{8, 0}, {56, 0}, {32, 38}}
                                     : std::vector<Pt>{{40, 8}, {40, 56}, {2, 32}};
    drawShape(c, x0, y0, w, h,
              [&](float x, float y) {
                  const float d = outlineDistance(tip, x, y);
                  return insidePolygon(tip, x, y) ? -d : d;
              },
              [&](float x, float y, float depth) {
                  if (depth < 4.5f)
                      return woodAt(int(x), int(y), 1.0f);
                  if (depth < 6.5f)
                      return mix(BRASS_LIGHT, BRASS, (depth - 4.5f) / 2.0f);
                  return PARCHMENT;
              },
              1.5f);
}

Canvas drawShopAtlas()
{
    Canvas c(512, 192);
    for (int n = 1; n <= 6; ++n)
        drawStarHeap(c, 80 * (n - 1), 0, n);
    drawCoin(c, 0, 88, true);
    drawCoin(c, 88, 88, false);
    drawStarIcon(c, 176, 88);
    drawExtraTime(c, 264, 88);
    drawBubbleTail(c, 352, 88, false);
    drawBubbleTail(c, 400, 88, true);
    return c;
}

// The shop's sprites that join a table of their own name.
std::vector<SpriteDescription> shopSprites(const std::string& table)
{
    std::vector<SpriteDescription> out;
    if (table == "map")
        for (int n = 1; n <= 6; ++n)
            out.push_back(sprite("s_star_valuta_sale_" + std::to_string(n), "shop_png",
                                 {80.0f * float(n - 1), 0, 80.0f * float(n), 80}));
    if (table == "targets") {
        out.push_back(sprite("s_Layer_3_panel_valuta_psd", "shop_png", {0, 88, 80, 168}));
        out.push_back(sprite("s_Layer_4_panel_valuta_psd", "shop_png", {88, 88, 168, 168}));
        out.push_back(sprite("s_Layer_5_panel_valuta_psd", "shop_png", {176, 88, 256, 168}));
    }
    if (table == "ui")
        out.push_back(sprite("s_plus_15_time_icon_select_ui_p_psd", "shop_png", {264, 88, 344, 168}));
    if (table == "dialogs") {
        out.push_back(sprite("BubbleTailLeft", "shop_png", {352, 88, 392, 152}));
        out.push_back(sprite("BubbleTailDown", "shop_png", {400, 88, 464, 128}));
    }
    return out;
}

}  // namespace

// A table's own sprites followed by the shop's.
std::vector<SpriteDescription> withShopSprites(std::vector<SpriteDescription> list, const std::string& table)
{
    for (SpriteDescription& s : shopSprites(table))
        list.push_back(std::move(s));
    return list;
}

bool writeShopArt(const std::string& media)
{
    return drawShopAtlas().save(media + "/images/shop.png");
}

// --- The boosters of the level start window ---

namespace {

// A block figure of `rows` (5 x 7 cells of `cell` texels) with its top left
// at (x, y) in an 80-texel cell: gold lit from above with a dark outline.
void drawBlockFigure(Canvas& c, int x0, int y0, const char* rows, float x, float y, float cell)
{
    auto distance = [&](float px, float py) {
        float d = 1e9f;
        for (int i = 0; i < 35; ++i)
            if (rows[i] == '1')
                d = std::min(d, boxDistance(px, py, x + (float(i % 5) + 0.5f) * cell, y + (float(i / 5) + 0.5f) * cell,
                                            cell * 0.55f, cell * 0.55f, cell * 0.3f));
        return d;
    };
    drawShape(c, x0, y0, 80, 80, [&](float px, float py) { return distance(px, py) - 1.6f; },
              [](float, float, float) { return OUTLINE; }, 0.0f);
    drawShape(c, x0, y0, 80, 80, distance,
              [&](float, float py, float) { return mix(Rgbf{255, 246, 200}, GOLD, (py - y) / (7.0f * cell)); }, 0.0f);
}

const char* const PLUS_ROWS = "00000001000010011111001000010000000";
const char* const FIVE_ROWS = "11111100001111000001000011000101110";

// The colour booster: an orb whose face bursts in the six chip colours
// from a white heart.
void drawColourOrb(Canvas& c, int x0, int y0)
{
    const Rgbf colours[] = {{214, 58, 52}, {236, 150, 40}, {246, 216, 70}, {70, 170, 80}, {60, 120, 220}, {150, 70, 190}};
    drawShape(c, x0, y0, 80, 80, [](float x, float y) { return circleDistance(x, y, 40.0f, 41.0f, 31.0f); },
              [&](float x, float y, float depth) {
                  const float a = std::atan2(y - 41.0f, x - 40.0f) + float(M_PI);
                  const int k = int(a / (2.0f * float(M_PI)) * 6.0f) % 6;
                  const float r = std::hypot(x - 40.0f, y - 41.0f) / 31.0f;
                  Rgbf body = mix(Rgbf{255, 252, 236}, colours[k], std::clamp(r * 1.8f - 0.2f, 0.0f, 1.0f));
                  body = scaled(body, 1.05f - 0.35f * std::clamp((x + y - 50.0f) / 90.0f, 0.0f, 1.0f));
                  return depth < 4.0f ? scaled(body, 0.75f) : body;
              });
    drawGlow(c, x0, y0, 30.0f, 28.0f, 12.0f, Rgba{255, 255, 255, 190});
    drawGlow(c, x0, y0, 40.0f, 41.0f, 10.0f, Rgba{255, 250, 220, 200});
}

// The moves booster: a gold footprint with "+5".
void drawFootprintPlus(Canvas& c, int x0, int y0)
{
    drawShape(c, x0, y0, 80, 80, [](float x, float y) { return boxDistance(x, y, 28.0f, 46.0f, 13.0f, 22.0f, 12.0f); },
              [](float, float y, float) { return mix(BRASS_LIGHT, AMBER, y / 80.0f); }, 2.2f);
    for (int toe = 0; toe < 4; ++toe)
        drawShape(c, x0, y0, 80, 80,
                  [&](float x, float y) {
                      return circleDistance(x, y, 17.0f + 7.5f * float(toe), 17.0f - (toe == 0 ? 0.0f : 2.0f), 4.6f);
                  },
                  [](float, float y, float) { return mix(BRASS_LIGHT, AMBER, y / 80.0f); }, 1.6f);
    drawBlockFigure(c, x0, y0, PLUS_ROWS, 40.0f, 40.0f, 3.6f);
    drawBlockFigure(c, x0, y0, FIVE_ROWS, 58.0f, 40.0f, 3.6f);
}

// An hourglass of brass caps and glass bulbs with amber sand, `size`
// texels high about (cx, cy).
void drawHourglass(Canvas& c, int x0, int y0, float cx, float cy, float size)
{
    const float half = size / 2.0f;
    drawShape(c, x0, y0, 80, 80,
              [&](float x, float y) {
                  const float waist = size * 0.07f + size * 0.27f * std::fabs(y - cy) / (half * 0.85f);
                  return std::max(std::fabs(x - cx) - waist, std::fabs(y - cy) - half * 0.85f);
              },
              [&](float, float y, float depth) {
                  const bool sand = y > cy + half * 0.35f || (y < cy - half * 0.1f && y > cy - half * 0.45f && depth > 2.0f);
                  return sand ? mix(GOLD, AMBER, (y - cy + half) / size) : mix(Rgbf{206, 224, 244}, INDIGO, 0.3f);
              },
              1.6f);
    for (int cap = 0; cap < 2; ++cap)
        drawShape(c, x0, y0, 80, 80,
                  [&](float x, float y) {
                      return boxDistance(x, y, cx, cap ? cy + half * 0.9f : cy - half * 0.9f, size * 0.38f, size * 0.07f, 2.0f);
                  },
                  [&](float, float y, float) { return mix(BRASS_LIGHT, BRASS, (y - cy + half) / size); }, 1.4f);
}

// The time booster: an hourglass with a "+".
void drawHourglassPlus(Canvas& c, int x0, int y0)
{
    drawHourglass(c, x0, y0, 32.0f, 40.0f, 60.0f);
    drawBlockFigure(c, x0, y0, PLUS_ROWS, 47.0f, 40.0f, 5.0f);
}

// The bomb booster: a lit bomb throwing sparks.
void drawLitBomb(Canvas& c, int x0, int y0)
{
    drawBomb(c, x0, y0, 24.0f, true);
    for (float a : {-2.2f, -1.4f, -0.5f})
        drawSegment(c, x0, y0, {40 + 24.0f * 0.95f + 5.0f * std::cos(a), 40 - 24.0f * 1.25f + 5.0f * std::sin(a)},
                    {40 + 24.0f * 0.95f + 11.0f * std::cos(a), 40 - 24.0f * 1.25f + 11.0f * std::sin(a)}, 1.2f,
                    Rgba{255, 220, 120, 255});
}

// A slot's socket: a dark wood disc in a brass ring.
void drawSocket(Canvas& c, int x0, int y0)
{
    drawShape(c, x0, y0, 80, 80, [](float x, float y) { return circleDistance(x, y, 40.0f, 40.0f, 38.0f); },
              [](float x, float y, float depth) {
                  if (depth < 6.0f)
                      return mix(BRASS_LIGHT, BRASS, (x + y) / 160.0f);
                  return mix(WOOD_LIGHT, scaled(WOOD, 0.7f), (x + y) / 160.0f);
              },
              2.0f);
}

// An armed slot's ring: a gold glow with a check mark at its lower right.
void drawArmedRing(Canvas& c, int x0, int y0)
{
    drawShape(c, x0, y0, 80, 80,
              [](float x, float y) { return std::fabs(circleDistance(x, y, 40.0f, 40.0f, 35.0f)) - 3.5f; },
              [](float, float y, float) { return mix(Rgbf{255, 244, 190}, GOLD, y / 80.0f); }, 1.4f);
    drawShape(c, x0, y0, 80, 80, [](float x, float y) { return circleDistance(x, y, 64.0f, 64.0f, 13.0f); },
              [](float, float y, float) { return mix(Rgbf{120, 200, 110}, Rgbf{50, 130, 60}, (y - 50.0f) / 28.0f); },
              1.8f);
    drawShape(c, x0, y0, 80, 80,
              [](float x, float y) {
                  return std::min(segmentDistance(Pt{57.0f, 64.0f}, Pt{62.0f, 70.0f}, x, y),
                                  segmentDistance(Pt{62.0f, 70.0f}, Pt{71.0f, 57.0f}, x, y)) - 2.2f;
              },
              [](float, float, float) { return Rgbf{250, 250, 240}; }, 0.0f);
}

Canvas drawBoosterAtlas()
{
    Canvas c(480, 160);
    drawColourOrb(c, 0, 0);
    drawFootprintPlus(c, 80, 0);
    drawHourglassPlus(c, 160, 0);
    drawLitBomb(c, 240, 0);
    drawCoin(c, 320, 0, false);
    drawCoin(c, 400, 0, true);
    drawSocket(c, 0, 80);
    drawArmedRing(c, 80, 80);
    drawHourglass(c, 160, 80, 40.0f, 40.0f, 64.0f);
    return c;
}

// The boosters' sprites join "ui_sprites": the slot faces and the bubble's
// icons are the same drawings.
std::vector<SpriteDescription> boosterSprites()
{
    const char* const names[][2] = {
        {"s_bonus_minus_tsvet_ui_p_psd", "s_bonus_minus_tsvet_pass_window_bonus_aktiv_psd"},
        {"s_bonus_plus_step_ui_p_psd", "s_bonus_plus_step_pass_window_bonus_aktiv_psd"},
        {"s_bonus_plus_time_ui_p_psd", "s_bonus_plus_time_pass_window_bonus_aktiv_psd"},
        {"s_bonus_plus_bonus_ui_p_psd", "s_bonus_plus_bonus_pass_window_bonus_aktiv_psd"},
    };
    std::vector<SpriteDescription> out;
    for (int i = 0; i < 4; ++i)
        for (const char* name : names[i])
            out.push_back(sprite(name, "boosters_png", {80.0f * float(i), 0, 80.0f * float(i + 1), 80}));
    out.push_back(sprite("s_bonus_valuta_silver_ui_p_psd", "boosters_png", {320, 0, 400, 80}));
    out.push_back(sprite("s_bonus_valuta_gold_ui_p_psd", "boosters_png", {400, 0, 480, 80}));
    out.push_back(sprite("BoosterSocket", "boosters_png", {0, 80, 80, 160}));
    out.push_back(sprite("BoosterArmed", "boosters_png", {80, 80, 160, 160}));
    out.push_back(sprite("TimeLimitIcon", "boosters_png", {160, 80, 240, 160}));
    return out;
}

}  // namespace

std::vector<SpriteDescription> withBoosterSprites(std::vector<SpriteDescription> sprites)
{
    for (SpriteDescription& s : boosterSprites())
        sprites.push_back(std::move(s));
    return sprites;
}

bool writeBoosterArt(const std::string& media)
{
    return drawBoosterAtlas().save(media + "/images/boosters.png");
}

}  // namespace SpriteArt
