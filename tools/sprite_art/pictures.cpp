// The first sprite art: the arrow cursor, the screen border, the test atlas
// that shows the sprite description keys, and the cloth banner and water
// strip drawn as meshes.

#include <algorithm>
#include <cmath>

#include "sprite_art.h"

namespace SpriteArt {

// --- Pictures ---

// An arrow cursor, tip at (0, 0): white with a black outline.
Canvas drawCursor()
{
    Canvas c(32, 32);
    auto inside = [](int x, int y) {
        const bool head = y < 20 && x <= y * 11 / 16;
        const bool tail = y >= 12 && y < 28 && x >= 5 + (y - 12) / 3 && x <= 9 + (y - 12) / 3 && x <= 13;
        return head || tail;
    };
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (!inside(x, y))
                continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            c.set(x, y, edge ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255});
        }
    return c;
}

// A 48 x 48 frame in three bands of 16: corners with a round gem, edges with
// a bevelled bar, a transparent middle.
Canvas drawScreenBorder()
{
    Canvas c(48, 48);
    auto bevel = [](int d) {
        const uint8_t v = uint8_t(120 + d * 8);
        return Rgba{uint8_t(v + 40), uint8_t(v + 10), uint8_t(v / 2), 255};
    };
    c.fill(16, 0, 16, 16, [&](int, int y) { return bevel(15 - std::abs(7 - y) * 2); });
    c.fill(16, 32, 16, 16, [&](int, int y) { return bevel(15 - std::abs(8 - y) * 2); });
    c.fill(0, 16, 16, 16, [&](int x, int) { return bevel(15 - std::abs(7 - x) * 2); });
    c.fill(32, 16, 16, 16, [&](int x, int) { return bevel(15 - std::abs(8 - x) * 2); });
    for (int cy : {0, 32})
        for (int cx : {0, 32})
            c.fill(cx, cy, 16, 16, [](int x, int y) {
                const float d = std::hypot(float(x) - 7.5f, float(y) - 7.5f);
                if (d > 7.5f)
                    return Rgba{90, 60, 20, 255};
                const uint8_t glow = uint8_t(255 - d * 20);
                return Rgba{uint8_t(40 + glow / 4), uint8_t(glow / 2), glow, 255};
            });
    return c;
}

// Four 64 x 64 cells, each with a shape that shows mirroring and rotation:
// red with a right-pointing arrow, green with an L, blue checker with a
// corner mark, yellow with a ring.
Canvas drawTestAtlas()
{
    Canvas c(128, 128);
    c.fill(0, 0, 64, 64, [](int x, int y) {
        const bool arrow = (x >= 8 && x < 40 && y >= 26 && y < 38) || (x >= 40 && x < 56 && std::abs(y - 32) < 56 - x);
        return arrow ? Rgba{255, 255, 255, 255} : Rgba{200, 30, 30, 255};
    });
    c.fill(64, 0, 64, 64, [](int x, int y) {
        const bool ell = (x >= 12 && x < 22 && y >= 8 && y < 56) || (x >= 12 && x < 48 && y >= 46 && y < 56);
        return ell ? Rgba{255, 255, 255, 255} : Rgba{30, 170, 60, 255};
    });
    c.fill(0, 64, 64, 64, [](int x, int y) {
        if (x < 12 && y < 12)
            return Rgba{255, 255, 255, 255};
        return ((x / 8) + (y / 8)) % 2 ? Rgba{40, 60, 200, 255} : Rgba{90, 120, 240, 255};
    });
    c.fill(64, 64, 64, 64, [](int x, int y) {
        const float d = std::hypot(float(x) - 31.5f, float(y) - 31.5f);
        if (d > 30.0f)
            return Rgba{0, 0, 0, 0};
        return d > 18.0f ? Rgba{240, 210, 40, 255} : Rgba{240, 210, 40, 96};
    });
    return c;
}

std::vector<SpriteDescription> testAtlasSprites()
{
    std::vector<SpriteDescription> out;
    out.push_back(sprite("Arrow", "test_atlas_png", {0, 0, 64, 64}));

    SpriteDescription mirrored = sprite("ArrowMirrored", "test_atlas_png", {0, 0, 64, 64});
    mirrored.mirrorH = true;
    mirrored.pos = std::array<float, 2>{100, 20};
    out.push_back(mirrored);

    SpriteDescription turned = sprite("EllTurned", "test_atlas_png", {64, 0, 128, 64});
    turned.angle = 30.0f;
    turned.size = std::array<float, 2>{96, 96};
    turned.rotCenter = std::array<float, 2>{16, 80};
    turned.blendMode = "add";
    turned.color = Rgba{255, 200, 160, 220};
    out.push_back(turned);

    SpriteDescription clipped = sprite("CheckerClipped", "test_atlas_png", {0, 64, 64, 128});
    clipped.clipRect = std::array<float, 4>{8, 8, 40, 56};
    clipped.mirrorV = true;
    out.push_back(clipped);

    SpriteDescription ring;
    ring.name = "RingTwoTextures";
    ring.images = {"test_atlas_png", "screen_border_png"};
    ring.sourceRects = {std::array<float, 4>{64, 64, 128, 128}};
    ring.blendMode = "color";
    out.push_back(ring);

    SpriteDescription wave = sprite("WaveMesh", "test_atlas_png", {0, 0, 128, 128});
    wave.meshCols = 2;
    wave.meshRows = 2;
    wave.size = std::array<float, 2>{128, 128};
    for (int y = 0; y <= 2; ++y)
        for (int x = 0; x <= 2; ++x) {
            const float bend = (x == 1) ? 10.0f : 0.0f;
            const uint8_t shade = uint8_t(255 - 40 * y);
            wave.meshVertices.push_back(
                {x, y, Rgba{shade, shade, 255, 255}, float(x * 64), float(y * 64), float(x * 64), float(y * 64) + bend});
        }
    out.push_back(wave);
    return out;
}

// A 256 x 128 cloth banner that hangs from its top edge: indigo cloth
// shaded in soft vertical folds, a brass-gold hem with a dark outline, a
// lantern emblem glowing amber that fills the cloth's height, a gold star
// on each side of it, and a swallowtail cut into the bottom edge. The
// menu hangs it large: an emblem any smaller left the cloth bare. The
// cloth keeps a clear texel from every side of the picture: drawn as a
// stretched mesh, an edge samples the opposite one, and an outline there
// would show as a faint line along the banner's foot.
Canvas drawBanner()
{
    constexpr int EMBLEM_X = 128, EMBLEM_Y = 54;  // the emblem's centre texel
    constexpr float BODY_RX = 22.0f, BODY_RY = 28.0f;
    constexpr int STAR_DX = 66;  // the stars' distance from the emblem's centre
    constexpr float STAR_R = 17.0f;
    Canvas c(256, 128);
    const Rgba cloth{46, 44, 118, 255};
    const Rgba brass{214, 168, 72, 255};
    const Rgba outline{30, 20, 16, 255};
    // The notch's edge rises 28 from the corners to the middle.
    const float slope = 28.0f / 127.0f;
    const float across = std::sqrt(1.0f + slope * slope);
    // How far a point lies inside the notch's slanting cut.
    const auto cutAt = [&](float px, float py) {
        const float foot = 127.0f - (28.0f - std::fabs(px - 128.0f) * slope);
        return (foot - py) / across;
    };
    // How far inside the cloth's edge: its sides and top, and the cut.
    const auto edgeAt = [&](float px, float py) {
        return std::min({px - 1.0f, 255.0f - px, py - 1.0f, cutAt(px, py)});
    };
    // How far inside a five-pointed star a point (dx, dy) from its centre
    // lies (negative outside): folded into the half of a point it falls
    // in, against that point's straight edge.
    const auto inStar = [&](float dx, float dy) {
        constexpr float FIFTH = 6.2831853f / 5.0f;
        const float r = std::hypot(dx, dy);
        float phi = std::fmod(std::fabs(std::atan2(dx, -dy)), FIFTH);
        if (phi > FIFTH / 2.0f)
            phi = FIFTH - phi;
        const float ax = STAR_R, ay = 0.0f;
        const float bx = 0.45f * STAR_R * std::cos(FIFTH / 2.0f), by = 0.45f * STAR_R * std::sin(FIFTH / 2.0f);
        // The edge's normal towards the centre.
        float nx = by - ay, ny = ax - bx;
        if (nx * -ax + ny * -ay < 0.0f) {
            nx = -nx;
            ny = -ny;
        }
        const float length = std::hypot(nx, ny);
        return ((r * std::cos(phi) - ax) * nx + (r * std::sin(phi) - ay) * ny) / length;
    };
    // The cloth's colour at a point `edge` inside its edge.
    const auto colourAt = [&](float px, float py, float edge) {
        const float fold = 0.85f + 0.15f * std::cos(px / 256.0f * 6.2831853f * 3.0f);
        const float light = 1.05f - 0.25f * py / 128.0f;
        Rgba p = scaled(cloth, fold * light);
        if (edge < 2.0f)
            p = outline;
        else if (edge < 8.0f)
            p = scaled(brass, 0.8f + 0.05f * edge * fold);
        else if (edge < 9.0f)
            p = scaled(outline, 1.6f);
        // The emblem: a rounded lantern body with ribs, its cap and its
        // foot, a glow around it, centred on its texel.
        const float dx = px - (float(EMBLEM_X) + 0.5f);
        const float dy = py - (float(EMBLEM_Y) + 0.5f);
        const float body = std::hypot(dx / BODY_RX, dy / BODY_RY);
        const float glow = std::max(0.0f, 1.0f - std::hypot(dx, dy) / 72.0f);
        if (edge >= 9.0f) {
            p = Rgba{byteOf(float(p.r) + 200.0f * glow * glow), byteOf(float(p.g) + 130.0f * glow * glow),
                     byteOf(float(p.b) + 30.0f * glow * glow), 255};
            if (body <= 1.0f) {
                // Ribs down the middle and each side of it, lit brighter
                // than the panes between them.
                const float across = std::fabs(dx) / (BODY_RX * std::sqrt(std::max(0.0f, 1.0f - dy * dy /
                                                                                        (BODY_RY * BODY_RY))) + 1e-3f);
                const bool rib = std::fabs(across - 0.45f) < 0.07f || std::fabs(dx) < 1.2f;
                p = body > 0.9f ? outline : scaled(Rgba{255, 196, 90, 255}, 1.0f - 0.35f * body);
                if (rib && body <= 0.9f)
                    p = scaled(Rgba{255, 232, 160, 255}, 1.0f - 0.2f * body);
            } else if (std::abs(dx) < 12.0f && dy > -BODY_RY - 8.0f && dy < -BODY_RY + 3.0f) {
                p = std::abs(dx) > 10.0f || dy < -BODY_RY - 6.0f ? outline : brass;
            } else if (std::abs(dx) < 4.0f && dy > -BODY_RY - 15.0f && dy <= -BODY_RY - 8.0f) {
                p = std::abs(dx) > 2.5f ? outline : brass;
            } else if (std::abs(dx) < 14.0f && dy > BODY_RY - 4.0f && dy < BODY_RY + 5.0f) {
                p = std::abs(dx) > 12.0f || dy > BODY_RY + 3.0f ? outline : brass;
            }
            for (const int side : {-1, 1}) {
                const float inside = inStar(dx - float(side * STAR_DX), dy + 4.0f);
                if (inside > 0.0f)
                    p = inside < 1.2f ? outline : scaled(brass, 1.05f - 0.02f * inside);
            }
        }
        return p;
    };
    // The sides and top run along texel boundaries, where one sample at the
    // centre is exact. The cut slants across texels and the emblem's outline
    // curves across them: there the texels are sampled 4 x 4, or the mesh,
    // which stretches the picture, shows their steps.
    constexpr int SAMPLES = 4;
    const float reach = 9.0f + std::sqrt(0.5f);  // the bands' depth and half a texel's diagonal
    // The emblem's body, cap and foot, and the stars, with room to spare.
    const auto nearEmblem = [](int x, int y) {
        const bool lantern = std::abs(x - EMBLEM_X) <= 26 && y >= EMBLEM_Y - 46 && y <= EMBLEM_Y + 36;
        const bool star = std::abs(std::abs(x - EMBLEM_X) - STAR_DX) <= 20 && std::abs(y - EMBLEM_Y + 4) <= 20;
        return lantern || star;
    };
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x) {
            const float px = float(x) + 0.5f;
            const float py = float(y) + 0.5f;
            if (cutAt(px, py) >= reach && !nearEmblem(x, y)) {
                const float edge = edgeAt(px, py);
                if (edge > 0.0f)
                    c.set(x, y, colourAt(px, py, edge));
                continue;
            }
            float r = 0.0f, g = 0.0f, b = 0.0f;
            int hits = 0;
            for (int sy = 0; sy < SAMPLES; ++sy)
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    const float qx = float(x) + (float(sx) + 0.5f) / SAMPLES;
                    const float qy = float(y) + (float(sy) + 0.5f) / SAMPLES;
                    const float edge = edgeAt(qx, qy);
                    if (edge <= 0.0f)
                        continue;
                    const Rgba q = colourAt(qx, qy, edge);
                    r += q.r;
                    g += q.g;
                    b += q.b;
                    ++hits;
                }
            if (hits)
                c.set(x, y, Rgba{byteOf(r / float(hits)), byteOf(g / float(hits)), byteOf(b / float(hits)),
                                 byteOf(255.0f * float(hits) / float(SAMPLES * SAMPLES))});
        }
    return c;
}

// A 256 x 64 strip of night water: indigo deepening downwards, a pale rim
// along the surface, and amber glints of lantern light on the ripples.
Canvas drawWater()
{
    Canvas c(256, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) {
            const float depth = float(y) / 63.0f;
            Rgba p{byteOf(44 - 26 * depth), byteOf(72 - 46 * depth), byteOf(150 - 78 * depth), 255};
            if (y < 2)
                p = Rgba{150, 170, 220, 255};
            // Soft horizontal swells, lit amber where they crest.
            const float swell = std::sin(float(x) * 0.045f + std::sin(float(y) * 0.9f) * 2.0f) *
                                std::sin(float(y) * 1.3f + float(x) * 0.011f);
            const float crest = std::max(0.0f, swell - 0.7f) / 0.3f * (1.0f - 0.7f * depth);
            if (y > 3)
                p = Rgba{byteOf(float(p.r) + 170.0f * crest), byteOf(float(p.g) + 110.0f * crest),
                         byteOf(float(p.b) + 10.0f * crest), 255};
            c.set(x, y, p);
        }
    return c;
}

// The cloth and water of the menu and map screens, drawn as meshes.
std::vector<SpriteDescription> bannerSprites()
{
    return {sprite("Banner", "banner_png", {0, 0, 256, 128})};
}

// The water's surface rows alone make the mesh that ripples: the deep rows
// below them lie still, so that a frame redraws a band, not the whole strip.
// The two share rows 16 to 20, which the swell slides over each other.
std::vector<SpriteDescription> waterSprites()
{
    return {sprite("Water", "water_png", {0, 0, 256, 64}), sprite("WaterSurface", "water_png", {0, 0, 256, 21}),
            sprite("WaterDeep", "water_png", {0, 16, 256, 64})};
}

}  // namespace SpriteArt
