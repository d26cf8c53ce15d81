// The board's chips atlas images/chips.png: six cut gems, their special
// forms, the blockers and the overlays.

#include <algorithm>
#include <cmath>

#include "sprite_art.h"

namespace SpriteArt {

// --- Gems ---

namespace {

// Pairs a cut's outline with the number of bevel sectors drawGem splits its outer ring into. The
// points lie around (0, 0), so drawGem can scale them about the centre before shifting them by 40
// into the 80 x 80 cell.
struct GemShape {
    std::vector<Pt> outline;  // around the cell centre, texels
    int facets;               // bevel sectors around the centre
};

// Places n points on a circle of radius r around the origin, starting at startDegrees and stepping
// 360 / n degrees. On the canvas y grows downwards, so -90 degrees is the top.
std::vector<Pt> regularPolygon(int n, float r, float startDegrees)
{
    std::vector<Pt> p;
    for (int i = 0; i < n; ++i) {
        // Degrees to radians. For example, n = 6 starting at 30 puts the vertices at 30, 90, 150,
        // 210, 270 and 330 degrees.
        const float a = (startDegrees + 360.0f * float(i) / float(n)) * float(M_PI) / 180.0f;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

// The six cuts: R round, G square, B rhombus, M hexagon, Y triangle, O teardrop.
GemShape gemShape(int colour)
{
    // Any colour outside 0 to 4 falls through to the teardrop. Case 0's 64-gon of radius 29 stands
    // in for a circle.
    switch (colour) {
    case 0:
        return {regularPolygon(64, 29.0f, 0.0f), 10};
    case 1:
        return {{{-25, -25}, {25, -25}, {25, 25}, {-25, 25}}, 8};
    case 2:
        return {{{0, -33}, {27, 0}, {0, 33}, {-27, 0}}, 8};
    case 3:
        // Starting at 30 degrees puts vertices at 90 and 270, so the hexagon has a point at the
        // top and at the bottom.
        return {regularPolygon(6, 30.0f, 30.0f), 6};
    case 4: {
        // The apex is at -90 degrees, 35 out. After the 5-texel shift down, the apex sits at y =
        // -30 and the base at y = 17.5 + 5 = 22.5.
        std::vector<Pt> t = regularPolygon(3, 35.0f, -90.0f);
        return {translated(t, 0.0f, 5.0f), 6};
    }
    default: {
        // A drop: a circle below, the tangents meeting at a point above.
        std::vector<Pt> p{{0.0f, -33.0f}};
        // The circle is centred 7 below the origin with radius 24, so the tip at (0, -33) is 40
        // from the centre. The tangent angle is asin(24 / 40) = 36.87 degrees. The arc runs from
        // -36.87 to 216.87 degrees, starting at (19.2, -7.4), whose radius is perpendicular to the
        // line from the tip. The result is 41 arc points after the tip.
        const float cy = 7.0f, r = 24.0f;
        for (int i = 0; i <= 40; ++i) {
            const float a = (-36.87f + (253.74f * float(i) / 40.0f)) * float(M_PI) / 180.0f;
            p.push_back({r * std::cos(a), cy + r * std::sin(a)});
        }
        return {p, 10};
    }
    }
}

// Indexed by colour 0 to 5, in the same order as the cuts in gemShape and the names in
// COLOUR_SUFFIXES. drawDestroyer also takes its six segments from here.
const uint32_t GEM_COLOURS[6] = {0xD83A34, 0x33B552, 0x3573DA, 0xA544D0, 0xF0C032, 0xEE7422};

// Where a ray from the centre at angle a leaves the outline (its length).
float rayLength(const std::vector<Pt>& p, float a)
{
    // Each edge from p[j] to p[i] is solved against the ray t·(dx, dy) = p[j] + u·(edge) by
    // Cramer's rule. Here t is the distance along the unit direction, and u (0 to 1) is the point
    // along the edge. For example, the square of half-side 25 at a = 0 gives t = 25 on its right
    // edge.
    const float dx = std::cos(a), dy = std::sin(a);
    float best = 0.0f;
    // j starts at the last vertex, so the closing edge back to the first point is tested too.
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const float ex = p[i].x - p[j].x, ey = p[i].y - p[j].y;
        const float det = dx * (-ey) - dy * (-ex);
        // A ray parallel to the edge never meets it, and its zero determinant would divide by
        // zero.
        if (std::fabs(det) < 1e-6f)
            continue;
        const float t = (p[j].x * (-ey) - p[j].y * (-ex)) / det;
        const float u = (dx * p[j].y - dy * p[j].x) / det;
        if (t > 0.0f && u >= 0.0f && u <= 1.0f)
            best = std::max(best, t);
    }
    // Stays 0 when no edge is hit ahead of the centre. drawGem floors this to 1.
    return best;
}

// A cut gem centred in an 80 x 80 cell: a flat table, bevel facets lit from
// the top left, a rim light, a specular glint and a dark outline, over a
// soft shadow.
void drawGem(Canvas& c, int x0, int y0, int colour, float scale = 1.0f)
{
    // Scales a copy of the outline about its own origin, before any shift, so a smaller gem stays
    // centred in the cell.
    GemShape shape = gemShape(colour);
    for (Pt& q : shape.outline)
        q = {q.x * scale, q.y * scale};
    const Rgba base = rgb(GEM_COLOURS[colour]);
    const std::vector<Pt> centred = translated(shape.outline, 40.0f, 40.0f);
    // The shadow is the same outline moved 2.5 right and 4 down. It is painted first, so the gem
    // covers all but its lower-right edge.
    const std::vector<Pt> shadow = translated(shape.outline, 42.5f, 44.0f);
    paint(c, x0, y0, 80, 80, [&](float x, float y) { return insidePolygon(shadow, x, y); },
          [](float, float) { return Rgba{8, 6, 20, 110}; });
    // Fills the interior plus a 1.6-texel band in a dark version of the colour. The next pass
    // repaints only the interior, which leaves the band as the outline.
    paint(c, x0, y0, 80, 80,
          [&](float x, float y) { return insidePolygon(centred, x, y) || outlineDistance(centred, x, y) < 1.6f; },
          [&](float, float) { return boardScaled(base, 0.28f); });
    paint(c, x0, y0, 80, 80, [&](float x, float y) { return insidePolygon(centred, x, y); },
          [&](float x, float y) {
              const float px = x - 40.0f, py = y - 40.0f;
              const float a = std::atan2(py, px);
              // t is the pixel's distance from the centre over the outline's distance in the same
              // direction: 0 at the centre and 1 on the outline, whatever the cut.
              const float reach = std::max(rayLength(shape.outline, a), 1.0f);
              const float t = std::hypot(px, py) / reach;
              // The light comes from the top left, as a unit vector (0.36 + 0.64 = 1).
              const float lx = -0.6f, ly = -0.8f;
              float k;
              float white = 0.0f;
              // The inner 56 percent of each radius is the flat table. The rest is split into
              // facets.
              if (t < 0.56f) {
                  // The table: a gentle slope of light and a glint.
                  k = 1.0f - 0.18f * (px * lx + py * ly) / -reach;
                  // The glint is centred 0.22 and 0.28 of the reach up and to the left, with
                  // radius 0.2 of the reach. Its whiteness falls from 0.75 at the middle to 0 at
                  // that radius.
                  const float g = std::hypot(px + 0.22f * reach, py + 0.28f * reach) / (0.2f * reach);
                  white = 0.75f * std::max(0.0f, 1.0f - g * g);
              } else {
                  // Finds which of the facets sectors holds the pixel and that sector's middle
                  // angle. lit is the cosine between that middle direction and the light, so every
                  // pixel of a facet shares one brightness.
                  const float sector = float(M_PI) * 2.0f / float(shape.facets);
                  const float index = std::floor((a + float(M_PI)) / sector);
                  const float mid = -float(M_PI) + (index + 0.5f) * sector;
                  const float lit = std::cos(mid) * lx + std::sin(mid) * ly;
                  // k runs from about 0.32 to 1.26. The +0.06 / -0.04 on alternate sectors keeps
                  // neighbouring facets apart even where the light strikes them equally.
                  k = 0.78f + 0.42f * lit + (int(index) % 2 ? 0.06f : -0.04f);
                  // The rim on the lit side catches the light.
                  if (t > 0.86f && lit > 0.2f)
                      white = 0.5f * lit * (t - 0.86f) / 0.14f;
              }
              return mixed(boardScaled(base, k), Rgba{255, 255, 255, 255}, white);
          });
}

}  // namespace

// --- Emblems on special chips ---

// A black iron bomb with its fuse; `lit` makes its core glow through cracks.
void drawBomb(Canvas& c, int x0, int y0, float r, bool lit)
{
    // The fuse is drawn twice along the same line, 3.2 wide in ink under 1.6 wide in brass, which
    // gives it an outline. The body disc comes next and covers the fuse's inner end. With r = 12
    // the fuse runs from (46, 31.6) to (51.4, 25).
    const Rgba ink{20, 16, 28, 255};
    drawSegment(c, x0, y0, {40 + r * 0.5f, 40 - r * 0.7f}, {40 + r * 0.95f, 40 - r * 1.25f}, 3.2f, ink);
    drawSegment(c, x0, y0, {40 + r * 0.5f, 40 - r * 0.7f}, {40 + r * 0.95f, 40 - r * 1.25f}, 1.6f, rgb(0xC9A04A));
    drawDisc(c, x0, y0, 40, 40, r, rgb(0x3A3448), ink, 1.8f);
    // A lit core: a glow of 0.9 r and three cracks 0.8 r long, at 0.3, 2.2 and 4.1 radians,
    // roughly a third of a turn apart.
    if (lit) {
        drawGlow(c, x0, y0, 40, 40, r * 0.9f, Rgba{255, 120, 40, 230});
        for (float a : {0.3f, 2.2f, 4.1f})
            drawSegment(c, x0, y0, {40, 40}, {40 + r * 0.8f * std::cos(a), 40 + r * 0.8f * std::sin(a)}, 1.1f,
                        Rgba{255, 200, 90, 255});
    }
    // The spark sits just past the fuse's tip, at (40 + r, 40 - 1.35 r), and is larger when lit.
    drawGlow(c, x0, y0, 40 + r * 1.0f, 40 - r * 1.35f, lit ? 11.0f : 7.0f, Rgba{255, 230, 140, 255});
}

namespace {

// A double-headed arrow along the direction (dx, dy), white with an outline.
void drawArrowBar(Canvas& c, int x0, int y0, float dx, float dy, float half, Rgba colour)
{
    // (dx, dy) is expected to be a unit vector; callers pass axis vectors or 0.7071 pairs. (nx,
    // ny) is that direction turned 90 degrees and sets each head's width.
    const Rgba ink{24, 18, 40, 255};
    const float nx = -dy, ny = dx;
    // s = ±1 picks the end. Each head's tip is half out from the centre, with a base 11 back and
    // 16 wide.
    auto head = [&](float s) {
        const Pt tip{40 + dx * half * s, 40 + dy * half * s};
        const Pt back{40 + dx * (half - 11) * s, 40 + dy * (half - 11) * s};
        return std::vector<Pt>{tip, {back.x + nx * 8, back.y + ny * 8}, {back.x - nx * 8, back.y - ny * 8}};
    };
    // The shaft stops 8 short of each tip, 3 inside the head's base, so shaft and heads join. With
    // half = 30 along x, the tips are at 10 and 70, the bases at 21 and 59, and the shaft runs
    // from 18 to 62.
    const Pt a{40 - dx * (half - 8), 40 - dy * (half - 8)}, b{40 + dx * (half - 8), 40 + dy * (half - 8)};
    // All the ink (both heads' outlines and the wide shaft) goes down before any colour. The
    // coloured shaft and heads then merge with no ink line between them.
    for (float s : {-1.0f, 1.0f}) {
        const std::vector<Pt> h = head(s);
        paint(c, x0, y0, 80, 80, [&](float x, float y) { return insidePolygon(h, x, y) || outlineDistance(h, x, y) < 1.5f; },
              [&](float, float) { return ink; });
    }
    drawSegment(c, x0, y0, a, b, 4.6f, ink);
    drawSegment(c, x0, y0, a, b, 3.0f, colour);
    for (float s : {-1.0f, 1.0f}) {
        const std::vector<Pt> h = head(s);
        paint(c, x0, y0, 80, 80, [&](float x, float y) { return insidePolygon(h, x, y); },
              [&](float, float) { return colour; });
    }
}

// A ring from 33.5 to 38.5 texels out, shaded from light at the top left to dark at the bottom
// right: the blend factor (x + y) / 160 runs from 0 at (0, 0) to 1 at (80, 80).
void drawGoldRing(Canvas& c, int x0, int y0)
{
    paint(c, x0, y0, 80, 80,
          [](float x, float y) {
              const float d = std::hypot(x - 40.0f, y - 40.0f);
              return d > 33.5f && d < 38.5f;
          },
          [](float x, float y) { return mixed(rgb(0xFFE08A), rgb(0xB07A22), (x + y) / 160.0f); });
}

// Ten points every 36 degrees, alternating the outer and inner radii, with the first outer point
// at the top. Unlike regularPolygon, the points are already centred at (40, 40).
std::vector<Pt> starPolygon(float outer, float inner)
{
    std::vector<Pt> p;
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 ? inner : outer;
        const float a = (-90.0f + 36.0f * float(i)) * float(M_PI) / 180.0f;
        p.push_back({40 + r * std::cos(a), 40 + r * std::sin(a)});
    }
    return p;
}

// Plain waves use WHITE; the super forms and the star use BOARD_GOLD.
const Rgba WHITE{250, 246, 232, 255};
const Rgba BOARD_GOLD{255, 214, 110, 255};

// Column k of a colour's row: gem, bomb, bomb stage 2, one-stage bomb,
// horizontal and vertical wave, super bomb, super vertical wave, super
// diagonal wave, star.
void drawChipKind(Canvas& c, int x0, int y0, int colour, int kind)
{
    // Kinds 6 to 8 get the gold ring under the gem. Every kind but 0 shrinks the gem to 0.92, and
    // a kind outside 0 to 9 draws the gem alone.
    const bool super = kind >= 6 && kind <= 8;
    if (super)
        drawGoldRing(c, x0, y0);
    drawGem(c, x0, y0, colour, kind == 0 ? 1.0f : 0.92f);
    switch (kind) {
    case 1:
        drawBomb(c, x0, y0, 12.0f, false);
        break;
    case 2:
        drawBomb(c, x0, y0, 12.0f, true);
        break;
    case 3:
        drawBomb(c, x0, y0, 9.0f, false);
        // A small bomb with a brass band across its middle. The band is 18 long, twice the radius
        // of 9.
        drawSegment(c, x0, y0, {31, 40}, {49, 40}, 1.4f, rgb(0xC9A04A));
        break;
    case 4:
        drawArrowBar(c, x0, y0, 1, 0, 30, WHITE);
        break;
    case 5:
        drawArrowBar(c, x0, y0, 0, 1, 30, WHITE);
        break;
    case 6:
        drawBomb(c, x0, y0, 15.0f, true);
        break;
    case 7:
        // The super vertical wave crosses a long vertical bar (half 32) with a short horizontal
        // one (half 20, so a shaft of 12 each side).
        drawArrowBar(c, x0, y0, 0, 1, 32, BOARD_GOLD);
        drawArrowBar(c, x0, y0, 1, 0, 20, BOARD_GOLD);
        break;
    case 8:
        drawArrowBar(c, x0, y0, 0.7071f, 0.7071f, 31, BOARD_GOLD);
        drawArrowBar(c, x0, y0, 0.7071f, -0.7071f, 31, BOARD_GOLD);
        break;
    case 9:
        polygonWithOutline(c, x0, y0, 80, starPolygon(19, 8), BOARD_GOLD, INK, 1.6f);
        break;
    default:
        break;
    }
}

// Pastes a drawing made in its own 80 x 80 canvas over the cell.
void pasteCell(Canvas& c, int x0, int y0, const Canvas& part, float alpha = 1.0f)
{
    // Assumes part is 80 texels wide with 4 bytes per texel, row by row. Each texel's own alpha,
    // times alpha, is passed as the blend weight, so a whole drawing can be faded as one layer
    // rather than each stroke being faded on its own.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const uint8_t* p = &part.pixels[(size_t(y) * 80 + x) * 4];
            blendOver(c, x0 + x, y0 + y, Rgba{p[0], p[1], p[2], 255}, alpha * p[3] / 255.0f);
        }
}

// Dark wood with brass trim: a crate; `reinforced` adds brass bands; a
// colour (0-5) sets a small gem into it.
void drawCrate(Canvas& c, int x0, int y0, bool reinforced, int colour)
{
    // The box is inset 6 on each side. The reinforced crate uses a darker wood.
    const std::vector<Pt> box{{6, 6}, {74, 6}, {74, 74}, {6, 74}};
    polygonWithOutline(c, x0, y0, 80, box, reinforced ? rgb(0x4A2C1A) : rgb(0x6B4226), Rgba{26, 14, 8, 255}, 1.8f);
    // Planks.
    for (int y : {23, 40, 57})
        drawSegment(c, x0, y0, {8, float(y)}, {72, float(y)}, 0.9f, Rgba{30, 16, 8, 200});
    // Plank lines at 23, 40 and 57 split the 68-high face into four boards of 17. A pale line just
    // under the top edge lights it.
    drawSegment(c, x0, y0, {9, 9}, {71, 9}, 0.9f, Rgba{160, 110, 70, 160});
    // Brass corners and rivets.
    for (Pt p : {Pt{10, 10}, Pt{70, 10}, Pt{10, 70}, Pt{70, 70}})
        drawDisc(c, x0, y0, p.x, p.y, 3.6f, rgb(0xC9A04A), Rgba{60, 40, 10, 255}, 1.0f);
    // Two diagonal brass bands, each a wide dark stroke under a narrow light one, so they read as
    // raised metal.
    if (reinforced) {
        drawSegment(c, x0, y0, {12, 12}, {68, 68}, 3.4f, rgb(0x8E6A2A));
        drawSegment(c, x0, y0, {68, 12}, {12, 68}, 3.4f, rgb(0x8E6A2A));
        drawSegment(c, x0, y0, {12, 12}, {68, 68}, 1.4f, rgb(0xE2C070));
        drawSegment(c, x0, y0, {68, 12}, {12, 68}, 1.4f, rgb(0xE2C070));
    }
    // A colour of 0 to 5 gets a dark socket of radius 17 with a brass rim. The half-size gem is
    // drawn at the origin of a blank canvas, then composited over the socket. A negative colour
    // leaves the crate plain.
    if (colour >= 0) {
        drawDisc(c, x0, y0, 40, 40, 17.0f, rgb(0x2A1A10), rgb(0xC9A04A), 2.5f);
        Canvas gem(80, 80);
        drawGem(gem, 0, 0, colour, 0.5f);
        pasteCell(c, x0, y0, gem);
    }
}

// Two steel chains crossing over the chip.
void drawChain(Canvas& c, int x0, int y0)
{
    // Two diagonals of seven links each, spaced 11 apart, for centres from about 16.7 to 63.3 on
    // each axis. Odd i swaps the ellipse's axes, so each link lies across its neighbours.
    for (int diagonal = 0; diagonal < 2; ++diagonal)
        for (int i = -3; i <= 3; ++i) {
            const float t = float(i) * 11.0f;
            const float cx = 40 + t * 0.7071f, cy = 40 + (diagonal ? -t : t) * 0.7071f;
            const bool across = i % 2 != 0;
            const float ax = across ? 4.0f : 8.0f, ay = across ? 8.0f : 4.0f;
            // u and v turn the pixel into the link's frame, along and across its diagonal. The
            // link is the outer ellipse minus the hole. grow widens the outer ellipse and narrows
            // the hole, and the 0.5 floor keeps the hole's radii positive. With ax = 8, grow 0
            // gives 8 and 5.4, while grow 1.2 gives 9.2 and 4.2.
            auto ring = [&](float x, float y, float grow) {
                // The link's ellipse, turned 45 degrees.
                const float u = ((x - cx) + (diagonal ? -(y - cy) : (y - cy))) * 0.7071f;
                const float v = ((diagonal ? (x - cx) : -(x - cx)) + (y - cy)) * 0.7071f;
                const float d = std::hypot(u / (ax + grow), v / (ay + grow));
                const float hole = std::hypot(u / std::max(ax - 2.6f - grow, 0.5f), v / std::max(ay - 2.6f - grow, 0.5f));
                return d < 1.0f && hole > 1.0f;
            };
            // Each link's dark outline is painted before its steel, but after the earlier links. A
            // later link therefore lies over an earlier one with a dark edge.
            paint(c, x0, y0, 80, 80, [&](float x, float y) { return ring(x, y, 1.2f); },
                  [](float, float) { return Rgba{22, 20, 30, 255}; });
            paint(c, x0, y0, 80, 80, [&](float x, float y) { return ring(x, y, 0.0f); },
                  [&](float x, float y) { return mixed(rgb(0xE8E4DA), rgb(0x77707E), (x - cx + y - cy + 10) / 20.0f); });
        }
}

// The falling goal: a paper lantern glowing amber between dark wooden caps.
void drawLantern(Canvas& c, int x0, int y0)
{
    // The glow goes first, behind everything, and then the hanging string from y = 3 to 12.
    drawGlow(c, x0, y0, 40, 42, 38, Rgba{255, 190, 90, 150});
    drawSegment(c, x0, y0, {40, 3}, {40, 12}, 1.3f, INK);
    // A dark ellipse of 27.5 × 26.5 under a paper one of 26 × 25 leaves a thin dark edge.
    paint(c, x0, y0, 80, 80, [](float x, float y) { return std::hypot((x - 40) / 27.5f, (y - 42) / 26.5f) < 1.0f; },
          [](float, float) { return Rgba{60, 20, 10, 255}; });
    paint(c, x0, y0, 80, 80, [](float x, float y) { return std::hypot((x - 40) / 26.0f, (y - 42) / 25.0f) < 1.0f; },
          [](float x, float y) {
              // The paper's bright centre is set at (38, 40), up and left of the body's centre
              // (40, 42), so the lantern looks lit from inside and above.
              const float d = std::hypot((x - 38) / 26.0f, (y - 40) / 25.0f);
              Rgba col = mixed(rgb(0xFFE7A0), rgb(0xD2461E), d * 1.1f);
              // Paper ribs.
              const float rib = std::fabs(std::fmod(y - 42 + 100.0f, 8.0f) - 4.0f);
              return rib < 0.7f ? boardScaled(col, 0.78f) : col;
          });
    // Caps 8 high centred on y = 14 and 66, each with a brass line near its top. A red tassel
    // hangs from 70 to 77.
    for (float y : {14.0f, 66.0f}) {
        const std::vector<Pt> cap{{26, y - 4}, {54, y - 4}, {54, y + 4}, {26, y + 4}};
        polygonWithOutline(c, x0, y0, 80, cap, rgb(0x5A3420), INK, 1.3f);
        drawSegment(c, x0, y0, {28, y - 2}, {52, y - 2}, 0.8f, rgb(0xC9A04A));
    }
    drawSegment(c, x0, y0, {40, 70}, {40, 77}, 1.2f, rgb(0xE04A2A));
}

// The colour destroyer: a glass orb of the six colours in a brass rim.
void drawDestroyer(Canvas& c, int x0, int y0)
{
    // A brass disc of radius 31 framing glass of radius 27.
    drawDisc(c, x0, y0, 40, 40, 31.0f, rgb(0xC9A04A), INK, 2.0f);
    paint(c, x0, y0, 80, 80, [](float x, float y) { return std::hypot(x - 40, y - 40) < 27.0f; },
          [](float x, float y) {
              // a is moved into 0 to 2π. The swirl adds up to 1.6 radians at the rim, and % 6
              // wraps angles past 2π back to the first colour. Each colour fills a 60-degree
              // sector.
              const float a = std::atan2(y - 40, x - 40) + float(M_PI);
              const float d = std::hypot(x - 40, y - 40) / 27.0f;
              // A swirl: the segments bend towards the centre.
              const float swirl = a + d * 1.6f;
              const int index = int(std::floor(swirl / (float(M_PI) / 3.0f))) % 6;
              // Pales the middle: 55 percent towards cream at the centre, fading to none from 0.55
              // of the radius out.
              return mixed(rgb(GEM_COLOURS[index]), rgb(0xFFF6DC), std::max(0.0f, 0.55f - d));
          });
    drawGlow(c, x0, y0, 31, 30, 11, Rgba{255, 255, 255, 200});
}

// The frame around a selected chip.
void drawSelection(Canvas& c, int x0, int y0)
{
    // The frame is the band between a square at 1..79 and one at 6..74, shaded by (x + y) / 160.
    // Its corner studs at 4 sit within that band.
    const std::vector<Pt> outer{{1, 1}, {79, 1}, {79, 79}, {1, 79}};
    const std::vector<Pt> inner{{6, 6}, {74, 6}, {74, 74}, {6, 74}};
    drawGlow(c, x0, y0, 40, 40, 52, Rgba{255, 200, 90, 70});
    paint(c, x0, y0, 80, 80, [&](float x, float y) { return insidePolygon(outer, x, y) && !insidePolygon(inner, x, y); },
          [](float x, float y) { return mixed(rgb(0xFFEAA0), rgb(0xC98A2E), (x + y) / 160.0f); });
    for (Pt p : {Pt{4, 4}, Pt{76, 4}, Pt{4, 76}, Pt{76, 76}})
        drawDisc(c, x0, y0, p.x, p.y, 3.5f, BOARD_GOLD, Rgba{90, 60, 10, 255}, 1.0f);
}

// The glint that sweeps the chips.
void drawGlint(Canvas& c, int x0, int y0)
{
    // Adds white along the x = y diagonal with a Gaussian 8 wide, faded by a radial factor that
    // reaches 0 at 36 from the centre. The peak is 0.55 where both meet at the centre.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const float across = (float(x) - float(y)) / 8.0f;
            const float fromCentre = std::hypot(float(x) - 40.0f, float(y) - 40.0f) / 36.0f;
            const float k = std::exp(-across * across) * std::max(0.0f, 1.0f - fromCentre * fromCentre);
            blendOver(c, x0 + x, y0 + y, Rgba{255, 255, 240, 255}, 0.55f * k);
        }
    drawGlow(c, x0, y0, 30, 30, 12, Rgba{255, 255, 255, 255});
}

// A wide orange glow under a narrower pale core.
void drawDetonateGlow(Canvas& c, int x0, int y0)
{
    drawGlow(c, x0, y0, 40, 40, 40, Rgba{255, 90, 30, 230});
    drawGlow(c, x0, y0, 40, 40, 20, Rgba{255, 220, 120, 200});
}

// A ring from 30 to 35 texels out.
void drawHintMark(Canvas& c, int x0, int y0)
{
    paint(c, x0, y0, 80, 80,
          [](float x, float y) {
              const float d = std::hypot(x - 40, y - 40);
              return d > 30.0f && d < 35.0f;
          },
          [](float, float) { return Rgba{255, 236, 170, 220}; });
}

// --- Living blockers ---

// A dark charge bound in chain, with a brass counter plate below its middle
// (the scene writes the count on it).
void drawChainBomb(Canvas& c, int x0, int y0)
{
    // A large lit bomb (r = 25). The chain is drawn on its own canvas and pasted at 0.85, so the
    // bomb shows slightly through. The plate comes last, over the chain.
    drawBomb(c, x0, y0, 25.0f, true);
    Canvas chain(80, 80);
    drawChain(chain, 0, 0);
    pasteCell(c, x0, y0, chain, 0.85f);
    const std::vector<Pt> plate{{24, 48}, {56, 48}, {56, 70}, {24, 70}};
    polygonWithOutline(c, x0, y0, 80, plate, rgb(0xE6D3A3), rgb(0x8E6A2A), 2.0f);
    drawSegment(c, x0, y0, {27, 51}, {53, 51}, 0.8f, Rgba{255, 250, 225, 200});
}

// A mossy spring: a stone basin with green water and moss over its rim.
void drawGenerator(Canvas& c, int x0, int y0)
{
    // An ink ellipse of 32 × 24 under stone of 30 × 22 on the same centre leaves a rim line. The
    // stone is shaded by a blend along x + y.
    drawGlow(c, x0, y0, 40, 42, 36, Rgba{120, 220, 110, 90});
    paint(c, x0, y0, 80, 80, [](float x, float y) { return std::hypot((x - 40) / 32.0f, (y - 46) / 24.0f) < 1.0f; },
          [](float, float) { return INK; });
    paint(c, x0, y0, 80, 80, [](float x, float y) { return std::hypot((x - 40) / 30.0f, (y - 46) / 22.0f) < 1.0f; },
          [](float x, float y) { return mixed(rgb(0x8A8496), rgb(0x3E3848), (x - 10 + y - 24) / 90.0f); });
    // The water is 21 × 12, 4 texels above the basin's centre, brightest up and left at (36, 39).
    paint(c, x0, y0, 80, 80, [](float x, float y) { return std::hypot((x - 40) / 21.0f, (y - 42) / 12.0f) < 1.0f; },
          [](float x, float y) {
              const float d = std::hypot((x - 36) / 21.0f, (y - 39) / 12.0f);
              return mixed(rgb(0xB8F0A0), rgb(0x2E7A44), d);
          });
    // Moss tufts on the rim and a rising bubble.
    for (Pt p : {Pt{14, 40}, Pt{24, 62}, Pt{52, 64}, Pt{66, 44}, Pt{40, 26}})
        drawDisc(c, x0, y0, p.x, p.y, 5.5f, rgb(0x4E9A3A), Rgba{20, 50, 20, 255}, 1.2f);
    drawDisc(c, x0, y0, 46, 20, 4.0f, Rgba{200, 255, 210, 200}, Rgba{40, 90, 60, 255}, 1.0f);
}

// A clump of moss with a few pale sprouts.
void drawStuff(Canvas& c, int x0, int y0)
{
    // Six overlapping dark discs make the clump; each later disc covers the outlines of those
    // beneath it. Three lighter discs go on top, then two pale sprouts.
    for (Pt p : {Pt{30, 48}, Pt{50, 48}, Pt{40, 34}, Pt{26, 34}, Pt{54, 34}, Pt{40, 54}})
        drawDisc(c, x0, y0, p.x, p.y, 13.0f, rgb(0x4E8A36), Rgba{18, 40, 16, 255}, 1.6f);
    for (Pt p : {Pt{34, 40}, Pt{46, 44}, Pt{40, 30}})
        drawDisc(c, x0, y0, p.x, p.y, 6.0f, rgb(0x86C060), Rgba{40, 80, 30, 255}, 1.0f);
    for (Pt p : {Pt{30, 24}, Pt{50, 26}})
        drawDisc(c, x0, y0, p.x, p.y, 2.5f, rgb(0xF0E6B0), Rgba{70, 60, 30, 255}, 0.8f);
}

// Ice: a pale blue crystal block, or frost over a chip in three stages
// (thin rime, cracked crust, solid block).
void drawIce(Canvas& c, int x0, int y0, int stage)
{
    // Stage 0 is the free-standing crystal block, which is opaque and gets inner cracks and a
    // glow. Stages 1 to 3 are frost over a chip. Stage 1 sits 4 in from the edge, the rest 6.
    const float inset = stage == 1 ? 4.0f : 6.0f;
    // Each stage plainly thicker than the one before: the solid block all but
    // hides its chip, so that a player tells it from the cracked crust.
    const float alpha = stage == 0 ? 1.0f : stage == 1 ? 0.35f : stage == 2 ? 0.55f : 0.88f;
    // A square with 6-texel corners cut off, giving an octagon.
    const std::vector<Pt> block{{inset + 6, inset}, {80 - inset - 6, inset}, {80 - inset, inset + 6},
                                {80 - inset, 80 - inset - 6}, {80 - inset - 6, 80 - inset}, {inset + 6, 80 - inset},
                                {inset, 80 - inset - 6}, {inset, inset + 6}};
    paint(c, x0, y0, 80, 80, [&](float x, float y) { return insidePolygon(block, x, y); },
          [&](float x, float y) {
              Rgba col = mixed(rgb(0xE8F6FF), rgb(0x5A8CC8), (x + y) / 160.0f);
              col.a = toByte(alpha);
              return col;
          });
    paint(c, x0, y0, 80, 80, [&](float x, float y) { return outlineDistance(block, x, y) < 1.4f; },
          [&](float, float) { return Rgba{230, 248, 255, toByte(std::min(1.0f, alpha + 0.3f))}; });
    // Facet glints along the top left.
    drawSegment(c, x0, y0, {inset + 8, inset + 4}, {40, inset + 4}, 1.2f, Rgba{255, 255, 255, 200});
    drawSegment(c, x0, y0, {inset + 4, inset + 8}, {inset + 4, 36}, 1.2f, Rgba{255, 255, 255, 160});
    if (stage == 0) {
        for (float a : {0.6f, 2.4f, 4.0f})
            drawSegment(c, x0, y0, {40, 40}, {40 + 24 * std::cos(a), 40 + 24 * std::sin(a)}, 1.1f,
                        Rgba{40, 90, 160, 200});
        drawGlow(c, x0, y0, 40, 40, 18, Rgba{255, 255, 255, 200});
    }
    // Cracks fan from (36, 38) on stages 2 and 3. Stage 3 adds a fourth crack and an inner rim 5
    // further in, with 5-texel corners.
    if (stage == 2 || stage == 3) {
        const Rgba crack{40, 80, 140, 220};
        drawSegment(c, x0, y0, {14, 22}, {36, 38}, 1.0f, crack);
        drawSegment(c, x0, y0, {36, 38}, {30, 62}, 1.0f, crack);
        drawSegment(c, x0, y0, {36, 38}, {64, 30}, 1.0f, crack);
    }
    if (stage == 3) {
        drawSegment(c, x0, y0, {48, 52}, {68, 66}, 1.0f, Rgba{40, 80, 140, 220});
        // A second rim inside the first: the block's thickness.
        const float in = inset + 5.0f;
        const std::vector<Pt> inner{{in + 5, in}, {80 - in - 5, in}, {80 - in, in + 5}, {80 - in, 80 - in - 5},
                                    {80 - in - 5, 80 - in}, {in + 5, 80 - in}, {in, 80 - in - 5}, {in, in + 5}};
        paint(c, x0, y0, 80, 80, [&](float x, float y) { return outlineDistance(inner, x, y) < 1.0f; },
              [&](float, float) { return Rgba{245, 252, 255, 170}; });
    }
}

// A gem of one colour in a glass bubble.
void drawChipUp(Canvas& c, int x0, int y0, int colour)
{
    // The gem is drawn at 0.8 scale. The bubble's tint rises with d³, from 0.1 alpha at the centre
    // to 0.55 at radius 35, so the gem stays clear and the edge is misty.
    drawGem(c, x0, y0, colour, 0.8f);
    paint(c, x0, y0, 80, 80, [](float x, float y) { return std::hypot(x - 40, y - 40) < 35.0f; },
          [](float x, float y) {
              const float d = std::hypot(x - 40, y - 40) / 35.0f;
              return Rgba{200, 230, 255, toByte(0.1f + 0.45f * d * d * d)};
          });
    // A bright rim between 34 and 36, and a highlight up and left at (27, 24).
    paint(c, x0, y0, 80, 80, [](float x, float y) { const float d = std::hypot(x - 40, y - 40); return d > 34.0f && d < 36.0f; },
          [](float, float) { return Rgba{230, 245, 255, 230}; });
    drawGlow(c, x0, y0, 27, 24, 9, Rgba{255, 255, 255, 220});
}

// The rising chip's up arrow, gold with an outline, at the cell's top right.
void drawUpArrow(Canvas& c, int x0, int y0)
{
    // A seven-point arrow: the head spans 50 to 74 with its tip at (62, 6), and the shaft runs
    // from x 57 to 67 down to y 32.
    const std::vector<Pt> arrow{{62, 6}, {74, 20}, {67, 20}, {67, 32}, {57, 32}, {57, 20}, {50, 20}};
    polygonWithOutline(c, x0, y0, 80, arrow, rgb(0xF2C95A), INK, 1.6f);
}

}  // namespace

// The atlas is a 10 × 10 grid of 80-texel cells. Each drawing's column and row must match the
// rectangles chipsSprites gives its name. Rows 0 to 5 hold colour × kind. Row 6 holds nine extras,
// row 7 the six gem crates, row 8 the blockers with ice stages 0 to 3 in columns 3 to 6, and row 9
// the bubbled chips.
Canvas drawChipsAtlas()
{
    Canvas c(800, 800);
    for (int colour = 0; colour < 6; ++colour)
        for (int kind = 0; kind < 10; ++kind)
            drawChipKind(c, kind * 80, colour * 80, colour, kind);
    drawDestroyer(c, 0, 480);
    drawCrate(c, 80, 480, false, -1);
    drawCrate(c, 160, 480, true, -1);
    drawChain(c, 240, 480);
    drawLantern(c, 320, 480);
    drawSelection(c, 400, 480);
    drawGlint(c, 480, 480);
    drawDetonateGlow(c, 560, 480);
    drawHintMark(c, 640, 480);
    for (int colour = 0; colour < 6; ++colour)
        drawCrate(c, colour * 80, 560, false, colour);
    drawChainBomb(c, 0, 640);
    drawGenerator(c, 80, 640);
    drawStuff(c, 160, 640);
    for (int stage = 0; stage < 4; ++stage)
        drawIce(c, 240 + stage * 80, 640, stage);
    drawUpArrow(c, 560, 640);
    for (int colour = 0; colour < 6; ++colour)
        drawChipUp(c, colour * 80, 720, colour);
    return c;
}

namespace {

// Indexed by colour, in the same order as GEM_COLOURS and gemShape's cuts.
const char* const COLOUR_SUFFIXES[6] = {"_R", "_G", "_B", "_M", "_Y", "_O"};

}  // namespace

std::vector<SpriteDescription> chipsSprites()
{
    const char* kinds[10] = {"gem", "bomb", "bomb2", "simple_bomb", "wave_hor", "wave_ver", "super_bomb",
                             "super_wave_ver", "super_wave_dside", "star"};
    std::vector<SpriteDescription> out;
    // Returns the cell's left, top, right and bottom in texels. For example, column 4, row 2 gives
    // {320, 160, 400, 240}.
    auto cell = [](int column, int row) {
        return std::array<float, 4>{float(column * 80), float(row * 80), float(column * 80 + 80), float(row * 80 + 80)};
    };
    // Names join kind and colour, such as "wave_hor_B" for colour 2, kind 4. "chips_png" refers to
    // the atlas that writeBoardArt saves as images/chips.png.
    for (int colour = 0; colour < 6; ++colour)
        for (int kind = 0; kind < 10; ++kind)
            out.push_back(sprite(std::string(kinds[kind]) + COLOUR_SUFFIXES[colour], "chips_png", cell(kind, colour)));
    const char* extras[9] = {"destroy_color", "wall", "dwall", "chain", "lantern", "selection", "glint", "detonate",
                             "hint_mark"};
    for (int i = 0; i < 9; ++i)
        out.push_back(sprite(extras[i], "chips_png", cell(i, 6)));
    for (int colour = 0; colour < 6; ++colour)
        out.push_back(sprite(std::string("cwall") + COLOUR_SUFFIXES[colour], "chips_png", cell(colour, 7)));
    // The order follows row 8 of drawChipsAtlas: ice is stage 0 and ice1 to ice3 are the frost
    // stages. Column 7 is up_arrow.
    const char* blockers[8] = {"chain_bomb", "generator", "stuff", "ice", "ice1", "ice2", "ice3", "up_arrow"};
    for (int i = 0; i < 8; ++i)
        out.push_back(sprite(blockers[i], "chips_png", cell(i, 8)));
    for (int colour = 0; colour < 6; ++colour)
        out.push_back(sprite(std::string("chip_up") + COLOUR_SUFFIXES[colour], "chips_png", cell(colour, 9)));
    return out;
}

}  // namespace SpriteArt
