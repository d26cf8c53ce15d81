// The widget atlas images/widget.png, and the wood, brass and parchment
// frames that the other window atlases are drawn from.

#include <algorithm>
#include <cmath>

#include "sprite_art.h"

namespace SpriteArt {

// --- The widget atlas ---
//
// The interface's pieces in the game's palette: parchment panels framed in
// dark wood with brass trim, lantern-amber buttons, an indigo title band.
// 512 x 512:
//   window panel (0, 0, 420 x 280)
//   buttons idle, highlighted, pressed, disabled (0, 288 + 52 i, 160 x 48)
//   check box (424, 0) and tick (460, 0), 32 x 32; slider thumb (424, 40)
//   edit field (176, 288, 220 x 36), slider track (176, 332, 220 x 14),
//   slider fill (176, 352, 220 x 14), list selection bar (176, 372, 220 x 28)
//   scroll bar: track (424, 80, 20 x 200), fill (448, 80, 20 x 200), grip
//   (472, 80, 24 x 40); content row (176, 404, 220 x 32)

// Distance from a point to a rounded rectangle's edge (negative inside).
float roundedBoxDistance(float x, float y, float w, float h, float radius)
{
    const float qx = std::fabs(x - w * 0.5f) - (w * 0.5f - radius);
    const float qy = std::fabs(y - h * 0.5f) - (h * 0.5f - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Grain along x: darker streaks that wander a little.
Rgbf woodAt(int x, int y, float light)
{
    const float grain = 0.5f + 0.5f * std::sin(float(y) * 0.9f + std::sin(float(x) * 0.07f) * 2.4f);
    return scaled(mix(WOOD, WOOD_LIGHT, grain * 0.7f), light);
}

// A window's wooden frame with its brass trim, `frame` texels wide, in a
// window `h` tall: the colour `depth` texels inside the edge, or nothing
// inside the trim.
std::optional<Rgbf> windowFrameAt(int x, int y, int h, float depth, float frame)
{
    const float fy = float(y) / float(h);
    if (depth < frame) {
        // The frame's bevel: lit from the top left.
        const float bevel = depth < frame * 0.5f ? 1.15f - 0.3f * fy : 0.85f + 0.2f * fy;
        return woodAt(x, y, bevel);
    }
    if (depth < frame + 3.0f)
        return mix(BRASS_LIGHT, BRASS, (depth - frame) / 3.0f);
    if (depth < frame + 4.0f)
        return OUTLINE;
    return std::nullopt;
}

// The indigo title band of a window, ending in a brass line at `bottom`.
Rgbf titleBandAt(int y, int bottom)
{
    if (y >= bottom - 4)
        return mix(BRASS, BRASS_LIGHT, float(y - (bottom - 4)) / 3.0f);
    return mix(INDIGO, INDIGO_DEEP, float(y - 20) / float(bottom - 24));
}

// `band`: the indigo title band along the top; without it the parchment
// reaches the trim, for windows whose title ribbon sits on the frame.
void drawPanel(Canvas& c, int x0, int y0, bool band)
{
    const int w = 420;
    const int h = 280;
    const float frame = 16.0f;
    const int bandBottom = band ? 60 : 0;
    drawBox(c, x0, y0, w, h, 18.0f, [&](int x, int y, float depth) {
        if (const std::optional<Rgbf> edge = windowFrameAt(x, y, h, depth, frame))
            return *edge;
        // The title band, then the parchment with a soft shadow under the
        // trim and darker corners.
        const float inner = depth - frame - 4.0f;
        if (y < bandBottom)
            return titleBandAt(y, bandBottom);
        const float cx = float(x) / float(w) - 0.5f;
        const float cy = float(y) / float(h) - 0.5f;
        const float vignette = std::min(1.0f, (cx * cx + cy * cy) * 1.6f);
        Rgbf paper = mix(PARCHMENT, PARCHMENT_DARK, vignette);
        if (inner < 6.0f || (band && y < bandBottom + 6))
            paper = scaled(paper, 0.86f + 0.14f * std::min(inner, band ? float(y - bandBottom) : inner) / 6.0f);
        return paper;
    });
}

namespace {

void drawButton(Canvas& c, int y0, int look)
{
    // 0 idle, 1 highlighted, 2 pressed, 3 disabled.
    const int w = 160;
    const int h = 48;
    drawBox(c, 0, y0, w, h, 12.0f, [&](int x, int y, float depth) {
        const float fy = float(y) / float(h);
        if (depth < 4.0f)
            return mix(BRASS_LIGHT, BRASS, look == 2 ? 1.0f - fy : fy);
        Rgbf top = GOLD;
        Rgbf bottom = AMBER;
        if (look == 1) {
            top = mix(GOLD, Rgbf{255, 245, 200}, 0.5f);
            bottom = mix(AMBER, GOLD, 0.45f);
        } else if (look == 2) {
            top = scaled(AMBER, 0.78f);
            bottom = scaled(GOLD, 0.9f);
        } else if (look == 3) {
            top = Rgbf{150, 142, 130};
            bottom = Rgbf{112, 106, 98};
        }
        Rgbf face = mix(top, bottom, fy);
        // A gloss on the upper half, none when pressed or disabled.
        if (look < 2 && fy < 0.45f)
            face = mix(face, Rgbf{255, 250, 230}, 0.25f * (1.0f - fy / 0.45f));
        (void)x;
        return face;
    });
}

void drawCheckBox(Canvas& c)
{
    drawBox(c, 424, 0, 32, 32, 6.0f, [&](int, int y, float depth) {
        if (depth < 4.0f)
            return woodAt(0, y, 1.1f - 0.25f * float(y) / 32.0f);
        if (depth < 5.0f)
            return BRASS;
        return mix(PARCHMENT_DARK, PARCHMENT, std::min(1.0f, (depth - 5.0f) / 5.0f));
    });
    // The tick: a thick gold stroke in two parts with a dark outline.
    c.fill(460, 0, 32, 32, [](int x, int y) {
        auto segment = [](float px, float py, float ax, float ay, float bx, float by) {
            const float vx = bx - ax;
            const float vy = by - ay;
            const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
            return std::hypot(px - ax - t * vx, py - ay - t * vy);
        };
        const float px = float(x) + 0.5f;
        const float py = float(y) + 0.5f;
        const float d = std::min(segment(px, py, 7, 16, 13, 23), segment(px, py, 13, 23, 25, 8));
        if (d > 5.0f)
            return Rgba{0, 0, 0, 0};
        if (d > 3.6f)
            return opaque(OUTLINE, std::clamp(5.0f - d, 0.0f, 1.0f));
        return opaque(mix(Rgbf{255, 236, 150}, AMBER, d / 3.6f));
    });
}

void drawSliderThumb(Canvas& c)
{
    c.fill(424, 40, 32, 32, [](int x, int y) {
        const float dx = float(x) - 15.5f;
        const float dy = float(y) - 15.5f;
        const float d = std::hypot(dx, dy);
        if (d > 15.0f)
            return opaque(OUTLINE, std::clamp(16.0f - d, 0.0f, 1.0f));
        if (d > 14.0f)
            return opaque(OUTLINE);
        // A brass dome lit from the top left.
        const float light = std::clamp(0.5f - (dx + dy) / 40.0f, 0.0f, 1.0f);
        Rgbf dome = mix(scaled(BRASS, 0.7f), BRASS_LIGHT, light);
        if (std::hypot(dx + 5.0f, dy + 5.0f) < 4.0f)
            dome = mix(dome, Rgbf{255, 250, 225}, 0.6f);
        return opaque(dome);
    });
}

void drawEditField(Canvas& c)
{
    drawBox(c, 176, 288, 220, 36, 6.0f, [&](int, int y, float depth) {
        if (depth < 3.0f)
            return mix(BRASS, BRASS_LIGHT, float(y) / 36.0f);
        // The inner shadow falls from the top edge.
        const float fromTop = float(y) - 3.0f;
        const float shadow = std::clamp(1.0f - std::min(fromTop, depth - 3.0f) / 6.0f, 0.0f, 1.0f);
        return mix(PARCHMENT, scaled(PARCHMENT_DARK, 0.7f), shadow * 0.8f);
    });
}

void drawSlider(Canvas& c)
{
    drawBox(c, 176, 332, 220, 14, 7.0f, [&](int, int y, float depth) {
        if (depth < 2.0f)
            return WOOD;
        return mix(INDIGO_DEEP, INDIGO, float(y) / 14.0f);
    });
    // The fill's round caps come from the box's radius.
    drawBox(c, 176, 352, 220, 14, 7.0f, [&](int, int y, float) {
        const float fy = float(y) / 14.0f;
        return fy < 0.4f ? mix(Rgbf{255, 236, 160}, GOLD, fy / 0.4f) : mix(GOLD, AMBER, (fy - 0.4f) / 0.6f);
    });
}

void drawListSelection(Canvas& c)
{
    c.fill(176, 372, 220, 28, [](int x, int y) {
        const float fx = std::min(float(x), 219.0f - float(x)) / 24.0f;
        const float fy = std::fabs(float(y) - 13.5f) / 14.0f;
        const float alpha = std::clamp(fx, 0.0f, 1.0f) * (0.75f - 0.35f * fy);
        return opaque(mix(GOLD, AMBER, fy), alpha);
    });
}

// The scroll bar of scroll areas and lists: an upright slot, a gold fill
// whose round caps are 10 long, and a brass grip with three grooves.
void drawScrollBar(Canvas& c)
{
    drawBox(c, 424, 80, 20, 200, 10.0f, [&](int x, int, float depth) {
        if (depth < 2.0f)
            return WOOD;
        return mix(INDIGO_DEEP, INDIGO, float(x) / 20.0f);
    });
    drawBox(c, 448, 80, 20, 200, 10.0f, [&](int x, int, float) {
        const float fx = float(x) / 20.0f;
        return fx < 0.4f ? mix(Rgbf{255, 236, 160}, GOLD, fx / 0.4f) : mix(GOLD, AMBER, (fx - 0.4f) / 0.6f);
    });
    drawBox(c, 472, 80, 24, 40, 8.0f, [&](int x, int y, float depth) {
        if (depth < 3.0f)
            return mix(BRASS_LIGHT, scaled(BRASS, 0.8f), float(y) / 40.0f);
        const float light = std::clamp(0.9f - float(x) / 30.0f - float(y) / 80.0f, 0.0f, 1.0f);
        Rgbf face = mix(scaled(BRASS, 0.75f), BRASS_LIGHT, light);
        for (int groove : {14, 20, 26})
            if (y == groove && x > 5 && x < 18)
                face = scaled(WOOD, 0.9f);
            else if (y == groove + 1 && x > 5 && x < 18)
                face = mix(face, Rgbf{255, 248, 220}, 0.5f);
        return face;
    });
}

// A row of a list or of scrolled content: a parchment band, darker at its
// ends, with a brass rule under it.
void drawContentRow(Canvas& c)
{
    c.fill(176, 404, 220, 32, [](int x, int y) {
        if (y >= 29)
            return opaque(y == 29 ? BRASS_LIGHT : BRASS);
        const float edge = std::min(float(x), 219.0f - float(x)) / 30.0f;
        const Rgbf band = mix(scaled(PARCHMENT_DARK, 0.88f), PARCHMENT_DARK, std::clamp(edge, 0.0f, 1.0f));
        return opaque(mix(band, scaled(band, 0.92f), float(y) / 29.0f));
    });
}

// The window kit's title ribbon: indigo cloth with gold hems and notched
// ends, 300 x 56.
void drawTitleRibbon(Canvas& c)
{
    drawShape(
        c, 176, 444, 300, 56,
        [](float x, float y) {
            const float box = boxDistance(x, y, 150.0f, 28.0f, 148.0f, 24.0f, 4.0f);
            // The swallowtail notches at both ends.
            const float notch = 14.0f - std::fabs(y - 28.0f) - std::min(x, 300.0f - x);
            return std::max(box, notch);
        },
        [](float, float y, float depth) {
            if (depth < 5.0f)
                return mix(BRASS_LIGHT, BRASS, y / 56.0f);
            return mix(mix(INDIGO, INDIGO_DEEP, y / 56.0f), Rgbf{90, 80, 160}, std::max(0.0f, 0.3f - y / 80.0f));
        },
        2.0f);
}

// The window kit's close button: a brass disc with a dark wood cross, 40 x 40.
void drawCloseButton(Canvas& c)
{
    drawShape(
        c, 424, 290, 40, 40, [](float x, float y) { return circleDistance(x, y, 20.0f, 20.0f, 18.0f); },
        [](float x, float y, float) {
            const float cross = std::min(std::fabs((x - 20.0f) - (y - 20.0f)), std::fabs((x - 20.0f) + (y - 20.0f)));
            const bool arm = cross < 3.5f && std::hypot(x - 20.0f, y - 20.0f) < 11.0f;
            if (arm)
                return WOOD;
            return mix(BRASS_LIGHT, BRASS, y / 40.0f);
        },
        2.0f);
}

}  // namespace

Canvas drawWidgetAtlas()
{
    Canvas c(512, 512);
    drawPanel(c);
    for (int look = 0; look < 4; ++look)
        drawButton(c, 288 + 52 * look, look);
    drawCheckBox(c);
    drawSliderThumb(c);
    drawEditField(c);
    drawSlider(c);
    drawListSelection(c);
    drawScrollBar(c);
    drawContentRow(c);
    drawTitleRibbon(c);
    drawCloseButton(c);
    // The shade a modal window lays over what lies behind it: night indigo,
    // solid past the sprite's own edge so that a stretched copy stays even.
    c.fill(476, 292, 32, 32, [](int, int) { return Rgba{14, 12, 34, 255}; });
    return c;
}

std::vector<SpriteDescription> widgetSprites()
{
    return {
        sprite("Panel", "widget_png", {0, 0, 420, 280}),
        sprite("ButtonIdle", "widget_png", {0, 288, 160, 336}),
        sprite("ButtonHighlighted", "widget_png", {0, 340, 160, 388}),
        sprite("ButtonPressed", "widget_png", {0, 392, 160, 440}),
        sprite("ButtonDisabled", "widget_png", {0, 444, 160, 492}),
        sprite("CheckBox", "widget_png", {424, 0, 456, 32}),
        sprite("CheckTick", "widget_png", {460, 0, 492, 32}),
        sprite("SliderThumb", "widget_png", {424, 40, 456, 72}),
        sprite("EditField", "widget_png", {176, 288, 396, 324}),
        sprite("SliderTrack", "widget_png", {176, 332, 396, 346}),
        sprite("SliderFill", "widget_png", {176, 352, 396, 366}),
        sprite("ListSelection", "widget_png", {176, 372, 396, 400}),
        sprite("ScrollTrack", "widget_png", {424, 80, 444, 280}),
        sprite("ScrollFill", "widget_png", {448, 80, 468, 280}),
        sprite("ScrollGrip", "widget_png", {472, 80, 496, 120}),
        sprite("ContentRow", "widget_png", {176, 404, 396, 436}),
        // The row's band and its brass rule apart, for a card of any height
        // whose rule keeps its thickness.
        sprite("ContentFill", "widget_png", {176, 404, 396, 428}),
        sprite("ContentRule", "widget_png", {176, 433, 396, 436}),
        sprite("TitleRibbon", "widget_png", {176, 444, 476, 500}),
        sprite("CloseButton", "widget_png", {424, 290, 464, 330}),
        sprite("Shade", "widget_png", {484, 300, 500, 316}),
    };
}

}  // namespace SpriteArt
