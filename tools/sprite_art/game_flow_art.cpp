// The game's own cursor, the screen borders, the logo cards and the main
// menu's backdrop table.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sprite_art.h"
#include "word_shape.h"

namespace SpriteArt {

// --- The game's own cursor, the screen borders and the logo cards ---

namespace {

// The game's cursor, tip at (2, 2): an amber arrow lit gold towards its
// upper edge, a dark wood outline and a soft shadow to the lower right.
Canvas drawGameCursor()
{
    Canvas c(64, 64);
    auto arrow = [](float x, float y) {
        // A triangle from the tip, with a short tail; negative inside.
        const float px = x - 2.0f;
        const float py = y - 2.0f;
        const float head = std::max({-px, -py + px * 0.35f - 0.0f, px * 0.92f + py * 0.55f - 22.0f, -1.0f + 0.0f * py});
        const float left = -px;
        const float diag = px - py * 0.78f;
        const float bottom = py + px * 0.6f - 28.0f;
        const float arrowHead = std::max({left, diag, bottom});
        const float tx = px - py * 0.38f;
        const float tail = std::max({std::fabs(tx - 5.0f) - 3.2f, py - 34.0f, 18.0f - py});
        (void)head;
        return std::min(arrowHead, tail);
    };
    // The shadow first, offset and soft.
    c.fill(0, 0, 64, 64, [&](int x, int y) {
        const float d = arrow(float(x) - 2.5f, float(y) - 3.0f);
        const float a = std::clamp(0.5f - d / 3.0f, 0.0f, 1.0f) * 0.45f;
        return Rgba{10, 6, 24, toByte(a)};
    });
    drawShape(
        c, 0, 0, 64, 64, [&](float x, float y) { return arrow(x, y); },
        [&](float x, float y, float depth) {
            const float t = std::clamp((y + x * 0.3f) / 40.0f, 0.0f, 1.0f);
            Rgbf body = mix(GOLD, AMBER, t);
            if (depth < 4.5f && x < y * 0.6f + 6.0f)
                body = mix(body, Rgbf{255, 246, 214}, 0.55f);
            return body;
        },
        2.0f);
    return c;
}

// The screen's borders: a dark wood strip with a brass trim along its inner
// edge, one upright (left) and one lying (top), 24 texels across.
Canvas drawScreenBorders()
{
    Canvas c(256, 288);
    auto strip = [](int along, int across) {
        const float grain = 0.5f + 0.5f * std::sin(float(along) * 0.11f + std::sin(float(across) * 0.9f) * 1.7f);
        Rgbf wood = mix(WOOD, WOOD_LIGHT, grain * 0.6f);
        if (across < 2)
            return opaque(OUTLINE);
        if (across >= 18 && across < 22)
            return opaque(mix(BRASS_LIGHT, BRASS, float(across - 18) / 3.0f));
        if (across >= 22)
            return opaque(OUTLINE);
        // Lit from the top left.
        return opaque(scaled(wood, 1.1f - 0.02f * float(across)));
    };
    c.fill(0, 0, 24, 256, [&](int x, int y) { return strip(y, x); });
    c.fill(0, 264, 256, 24, [&](int x, int y) { return strip(x, y); });
    return c;
}

// A word in the game's typeface, centred on cx with its baseline at
// `baseline`: gold lit from above, a dark outline and a drop shadow. The
// letters are the same face as every title and button, so the cards read
// as part of the game.
bool drawWord(Canvas& c, const std::string& word, float cx, float baseline, int pixelSize)
{
    WordShape shape;
    if (!shape.set(word, pixelSize, float(pixelSize) * 0.04f))
        return false;
    // The card is drawn across the whole screen, and a 4:3 screen shows
    // only its middle three quarters (texels 109 to 755): the word keeps
    // inside that with room to spare.
    if (shape.width - 2 * WordShape::PAD > 560) {
        std::fprintf(stderr, "sprite_art: \"%s\" is %d texels wide, more than a 4:3 screen shows of the card\n",
                     word.c_str(), shape.width - 2 * WordShape::PAD);
        return false;
    }
    const float ox = std::round(cx - float(shape.width) / 2.0f);
    const float oy = std::round(baseline - shape.baseline);
    // DejaVu's capitals stand 0.73 of the size above the baseline.
    const float capTop = baseline - float(pixelSize) * 0.73f;
    const float capHeight = baseline - capTop;
    auto distance = [&](float x, float y) { return shape.distance(x - ox, y - oy); };
    const int top = int(oy);
    c.fill(0, top, int(c.width), shape.height, [&](int x, int y) {
        const Rgba under = c.get(x, y + top);
        const float d = distance(float(x) + 0.5f - 4.0f, float(y + top) + 0.5f - 5.0f);
        const float a = std::clamp(0.5f - d / 4.0f, 0.0f, 1.0f) * 0.6f;
        return opaque(mix(Rgbf{float(under.r), float(under.g), float(under.b)}, Rgbf{6, 4, 18}, a));
    });
    drawShape(
        c, 0, top, int(c.width), shape.height, [&](float x, float y) { return distance(x, y + float(top)); },
        [&](float, float y, float depth) {
            const float t = std::clamp((y + float(top) - capTop) / capHeight, 0.0f, 1.0f);
            Rgbf body = mix(Rgbf{255, 236, 170}, AMBER, t);
            if (depth < capHeight * 0.05f)
                body = mix(body, Rgbf{255, 250, 230}, 0.35f);
            return body;
        },
        capHeight * 0.045f);
    return true;
}

// The night behind both cards: deep indigo with a glow low in the middle
// and a scatter of stars.
Canvas drawCardNight(Rgbf glow)
{
    Canvas c(864, 486);
    c.fill(0, 0, 864, 486, [&](int x, int y) {
        const float t = float(y) / 485.0f;
        Rgbf sky = mix(INDIGO_DEEP, INDIGO, t);
        const float d = std::hypot((float(x) - 432.0f) / 432.0f, (float(y) - 300.0f) / 260.0f);
        sky = mix(sky, glow, std::clamp(1.0f - d, 0.0f, 1.0f) * 0.45f);
        // Stars from a hash of the texel.
        const uint32_t h = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u);
        if (h % 997u == 0 && y < 300)
            sky = mix(sky, Rgbf{255, 244, 214}, 0.8f);
        return opaque(sky);
    });
    return c;
}

// The studio card: a lantern glowing over the studio's name.
Canvas drawLogoStudio(bool& ok)
{
    Canvas c = drawCardNight(AMBER);
    // The lantern: a brass cap, an amber glass body, a dark frame.
    drawShape(
        c, 392, 90, 80, 40, [](float x, float y) { return boxDistance(x, y, 40.0f, 24.0f, 26.0f, 12.0f, 8.0f); },
        [](float, float y, float) { return mix(BRASS_LIGHT, BRASS, y / 40.0f); });
    drawShape(
        c, 372, 120, 120, 150, [](float x, float y) { return boxDistance(x, y, 60.0f, 75.0f, 46.0f, 66.0f, 22.0f); },
        [](float x, float y, float depth) {
            const float d = std::hypot(x - 60.0f, y - 80.0f) / 70.0f;
            Rgbf glass = mix(Rgbf{255, 244, 200}, AMBER, std::clamp(d, 0.0f, 1.0f));
            if (depth < 6.0f)
                glass = mix(WOOD_LIGHT, WOOD, depth / 6.0f);
            return glass;
        },
        3.0f);
    drawShape(
        c, 412, 60, 40, 40, [](float x, float y) { return std::fabs(circleDistance(x, y, 20.0f, 26.0f, 13.0f)) - 3.0f; },
        [](float, float, float) { return BRASS; }, 1.5f);
    ok = drawWord(c, "CARROWMERE", 432.0f, 370.0f, 64) && ok;
    return c;
}

// The title card: the game's name over a row of the board's gems.
Canvas drawLogoTitle(bool& ok)
{
    Canvas c = drawCardNight(Rgbf{120, 80, 160});
    ok = drawWord(c, "LANTERRA", 432.0f, 230.0f, 90) && ok;
    const Rgbf gems[6] = {{214, 58, 58}, {70, 180, 90}, {70, 120, 220}, {170, 80, 200}, {240, 200, 60}, {240, 130, 40}};
    for (int i = 0; i < 6; ++i) {
        const float cx = 432.0f + (float(i) - 2.5f) * 64.0f;
        drawShape(
            c, int(cx) - 24, 300, 48, 48, [](float x, float y) { return circleDistance(x, y, 24.0f, 24.0f, 19.0f); },
            [&](float x, float y, float) {
                const float glint = std::hypot(x - 17.0f, y - 16.0f) / 22.0f;
                return mix(Rgbf{255, 250, 235}, gems[i], std::clamp(glint, 0.0f, 1.0f) * 0.9f + 0.1f);
            },
            2.0f);
    }
    return c;
}

std::vector<SpriteDescription> otherSprites()
{
    SpriteDescription cursor = sprite("s_cursor", "other_png", {0, 0, 40, 44});
    cursor.rotCenter = std::array<float, 2>{2, 2};
    return {cursor};
}

std::vector<SpriteDescription> screenBordersSprites()
{
    return {sprite("screen_leftborder", "screen_borders_png", {0, 0, 24, 256}),
            sprite("screen_topborder", "screen_borders_png", {0, 264, 256, 288})};
}

std::vector<SpriteDescription> logoSprites()
{
    return {sprite("Studio", "logo_studio_png", {0, 0, 864, 486}), sprite("Title", "logo_title_png", {0, 0, 864, 486})};
}

// The main menu's backdrop, from the loading screen's pictures (the hills
// drawn again at the screen's size). The menu's sky stops where the hills
// have turned solid (its top 56 rows): below, every pixel it drew was drawn
// over, and the water that ripples there is redrawn every frame.
std::vector<SpriteDescription> menuSprites()
{
    return {sprite("Sky", "loading_sky_png", {0, 0, 16, 64}), sprite("SkyAboveHills", "loading_sky_png", {0, 0, 16, 56}),
            sprite("Hills", "menu_hills_png", {0, 0, 1728, 436}),
            sprite("Lantern", "loading_lantern_png", {0, 0, 128, 224})};
}

}  // namespace

bool writeGameFlowArt(const std::string& media)
{
    bool lettered = true;
    const Canvas studio = drawLogoStudio(lettered);
    const Canvas title = drawLogoTitle(lettered);
    return lettered && drawGameCursor().save(media + "/images/other.png") &&
           drawScreenBorders().save(media + "/images/screen_borders.png") &&
           studio.save(media + "/images/logo_studio.png") && title.save(media + "/images/logo_title.png") &&
           writeTable(media, "other", "Small pieces of the game's screens: the game's own mouse cursor.",
                      otherSprites()) &&
           writeTable(media, "screen_borders", "The wood and brass strips along the screen's left and top edges.",
                      screenBordersSprites()) &&
           writeTable(media, "logo", "The logo cards shown at start-up: the studio, then the game's title.",
                      logoSprites()) &&
           writeTable(media, "menu", "The main menu's backdrop: the dusk sky, the hills and the lantern.",
                      menuSprites());
}

}  // namespace SpriteArt
