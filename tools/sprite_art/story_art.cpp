// The pictures of the second story, after the first road's last level:
// the lamp posts that light up one by one along the road, the frozen pass
// far away under snow, and the parchment plate its captions stand on.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sprite_art.h"

namespace SpriteArt {

namespace {

// The atlas: the two lamp posts side by side, the plate under them.
constexpr int LAMP_W = 64, LAMP_H = 192;
constexpr int PLATE_W = 1040, PLATE_H = 112;
constexpr int PLATE_Y = LAMP_H + 8;

// A lamp post: dark wood post with brass bands on a stepped foot, a brass
// lamp head under a little roof, its glass dark or lit from within.
void drawLampPost(Canvas& c, int x0, bool lit)
{
    const Rgbf glassDark{40, 42, 86};
    auto box = [&](float cx, float cy, float hw, float hh, float r, Rgbf top, Rgbf bottom, float outline) {
        drawShape(
            c, x0, 0, LAMP_W, LAMP_H, [=](float x, float y) { return boxDistance(x, y, cx, cy, hw, hh, r); },
            [=](float x, float y, float) {
                // Lit from the upper left: the left half a shade lighter.
                const Rgbf shade = mix(top, bottom, std::clamp((y - (cy - hh)) / (2 * hh), 0.0f, 1.0f));
                return x < cx - hw * 0.3f ? scaled(shade, 1.12f) : shade;
            },
            outline);
    };
    // The post and its foot.
    box(32, 124, 5, 58, 2, WOOD_LIGHT, WOOD, 1.4f);
    box(32, 184, 13, 6, 2, WOOD_LIGHT, WOOD, 1.4f);
    box(32, 176, 9, 4, 1.5f, BRASS_LIGHT, BRASS, 1.0f);
    for (float band : {92.0f, 150.0f})
        box(32, band, 7, 2.5f, 1, BRASS_LIGHT, BRASS, 0.8f);
    // The lamp head: brass frame, glass, the roof and its finial.
    box(32, 46, 15, 22, 3, BRASS_LIGHT, scaled(BRASS, 0.8f), 1.4f);
    drawShape(
        c, x0, 0, LAMP_W, LAMP_H, [](float x, float y) { return boxDistance(x, y, 32, 46, 10, 17, 2); },
        [&](float x, float y, float) {
            if (!lit) {
                // Cold glass with one pale reflection down its left side.
                const float gleam = std::clamp(1.0f - std::fabs(x - 26.0f) / 2.5f, 0.0f, 1.0f) *
                                    std::clamp((y - 32.0f) / 10.0f, 0.0f, 1.0f);
                return mix(glassDark, Rgbf{120, 126, 180}, 0.5f * gleam);
            }
            // The flame's light: gold at its heart, amber towards the frame.
            const float r = std::hypot((x - 32.0f) / 10.0f, (y - 50.0f) / 17.0f);
            return mix(Rgbf{255, 244, 190}, AMBER, std::clamp(r, 0.0f, 1.0f));
        },
        1.0f);
    // The frame's middle bar across the glass.
    box(32, 46, 1.2f, 17, 0.5f, BRASS, scaled(BRASS, 0.8f), 0.0f);
    drawShape(
        c, x0, 0, LAMP_W, LAMP_H,
        [](float x, float y) {
            // A low roof: a triangle from 20 to 30 on a base 40 wide.
            const float half = 20.0f * std::clamp((y - 12.0f) / 12.0f, 0.0f, 1.0f);
            const float side = std::fabs(x - 32.0f) - half;
            const float top = 12.0f - y;
            const float bottom = y - 25.0f;
            return std::max({side * 0.77f, top, bottom});
        },
        [&](float x, float, float) { return x < 32 ? WOOD_LIGHT : WOOD; }, 1.4f);
    drawShape(
        c, x0, 0, LAMP_W, LAMP_H, [](float x, float y) { return circleDistance(x, y, 32, 9, 4); },
        [&](float, float, float) { return BRASS_LIGHT; }, 1.0f);
}

// The caption's plate: parchment stretched between two dark wooden rods
// with brass caps, its edges a shade darker.
void drawCaptionPlate(Canvas& c)
{
    const float rod = 22.0f;
    drawShape(
        c, 0, PLATE_Y, PLATE_W, PLATE_H,
        [&](float x, float y) { return boxDistance(x, y, PLATE_W / 2.0f, PLATE_H / 2.0f, PLATE_W / 2.0f - rod, 44, 4); },
        [&](float x, float y, float depth) {
            // Fibres across the sheet, and the edge browned by age.
            const float fibre = 0.015f * std::sin(y * 0.9f + std::sin(x * 0.05f) * 3.0f);
            const Rgbf sheet = scaled(PARCHMENT, 1.0f + fibre);
            return mix(PARCHMENT_DARK, sheet, std::clamp(depth / 12.0f, 0.0f, 1.0f));
        },
        2.0f);
    for (float cx : {rod, PLATE_W - rod}) {
        drawShape(
            c, 0, PLATE_Y, PLATE_W, PLATE_H,
            [=](float x, float y) { return boxDistance(x, y, cx, PLATE_H / 2.0f, 11, 50, 5); },
            [=](float x, float, float) {
                // Round: light down the middle, dark at both sides.
                const float t = std::fabs(x - cx + 3.0f) / 11.0f;
                return mix(WOOD_LIGHT, scaled(WOOD, 0.7f), std::clamp(t, 0.0f, 1.0f));
            },
            1.6f);
        for (float cy : {7.0f, PLATE_H - 7.0f})
            drawShape(
                c, 0, PLATE_Y, PLATE_W, PLATE_H,
                [=](float x, float y) { return boxDistance(x, y, cx, cy, 14, 6, 3); },
                [=](float, float y, float) { return y < cy ? BRASS_LIGHT : BRASS; }, 1.2f);
    }
}

// The frozen pass: a range of peaks under snow, moonlit from the left, a
// notch between the two highest where the road would cross.
constexpr int PEAKS_W = 1728, PEAKS_H = 520;

struct Peak {
    float x, height, slope;
};

const Peak PEAKS[] = {{120, 250, 0.9f}, {420, 330, 0.85f}, {700, 430, 1.0f}, {1050, 470, 0.95f},
                      {1340, 320, 0.8f}, {1620, 380, 0.9f}};

// The peak whose slopes stand highest at x: the one whose faces the point
// lies on.
const Peak& dominantPeak(float x)
{
    const Peak* best = &PEAKS[0];
    for (const Peak& p : PEAKS)
        if (p.height - std::fabs(x - p.x) * p.slope > best->height - std::fabs(x - best->x) * best->slope)
            best = &p;
    return *best;
}

float peakRidge(float x)
{
    const Peak& p = dominantPeak(x);
    float h = std::max(90.0f, p.height - std::fabs(x - p.x) * p.slope);
    // Broken rock along the crest.
    h += 6.0f * std::sin(x * 0.043f) + 3.0f * std::sin(x * 0.117f + 1.3f) + 1.5f * std::sin(x * 0.31f);
    return float(PEAKS_H) - h;
}

Canvas drawPeaks()
{
    Canvas c(PEAKS_W, PEAKS_H);
    c.fill(0, 0, PEAKS_W, PEAKS_H, [&](int x, int y) {
        // The foot's last row stays clear: the picture's top edge samples it,
        // and opaque rock there drew a dark line across the sky.
        if (y == PEAKS_H - 1)
            return Rgba{0, 0, 0, 0};
        const float fx = float(x) + 0.5f;
        const float fy = float(y) + 0.5f;
        const float slope = peakRidge(fx + 0.5f) - peakRidge(fx - 0.5f);
        const float crest = peakRidge(fx);
        const float d = (crest - fy) / std::sqrt(1.0f + slope * slope);
        const float alpha = coverage(d);
        if (alpha <= 0.0f)
            return Rgba{0, 0, 0, 0};
        const float depth = -d;
        const float altitude = float(PEAKS_H) - fy;
        // Each peak's ridge runs down from its top, leaning a little to the
        // right as it falls; the face left of it is turned to the moon.
        const Peak& peak = dominantPeak(fx);
        const float ridgeX = peak.x + 0.22f * (peak.height - altitude) + 6.0f * std::sin(altitude * 0.05f);
        // The faces part clearly high up and melt into one shadow towards
        // the foot, so that the valleys between peaks leave no hard seam.
        const float fade = std::clamp((altitude - 60.0f) / (peak.height - 60.0f), 0.0f, 1.0f);
        const float lit = std::clamp((ridgeX - fx) / 1.5f + 0.5f, 0.0f, 1.0f) * fade + 0.5f * (1.0f - fade);
        // Rock: cold indigo, darker towards the foot.
        const Rgbf rock = mix(Rgbf{70, 74, 128}, Rgbf{26, 26, 62}, std::clamp(fy / float(PEAKS_H), 0.0f, 1.0f));
        const Rgbf rockLit = scaled(rock, 1.3f);
        // Snow above a wavering snow line, and a thin frost along every crest.
        const float crestAltitude = float(PEAKS_H) - crest;
        const float snowDepth = std::max(0.0f, crestAltitude - 140.0f) * 0.45f + 5.0f +
                                12.0f * std::sin(fx * 0.029f) + 6.0f * std::sin(fx * 0.077f + 1.0f);
        // Measured straight down: the distance along the normal swings with
        // every bump of the crest far below it.
        const float snow = std::clamp((snowDepth - (fy - crest)) / 2.0f, 0.0f, 1.0f);
        const Rgbf snowShade{150, 162, 214};
        const Rgbf snowLit{232, 238, 255};
        Rgbf colour = mix(mix(rock, rockLit, lit), mix(snowShade, snowLit, lit), snow);
        // The outline along the crest.
        if (depth < 1.6f)
            colour = Rgbf{22, 20, 48};
        return opaque(colour, alpha);
    });
    return c;
}

Canvas drawStoryAtlas()
{
    Canvas c(PLATE_W, PLATE_Y + PLATE_H);
    drawLampPost(c, 0, false);
    drawLampPost(c, LAMP_W, true);
    drawCaptionPlate(c);
    return c;
}

std::vector<SpriteDescription> storySprites()
{
    return {sprite("LampDark", "story_png", {0, 0, LAMP_W, LAMP_H}),
            sprite("LampLit", "story_png", {LAMP_W, 0, 2 * LAMP_W, LAMP_H}),
            sprite("CaptionPlate", "story_png", {0, PLATE_Y, PLATE_W, PLATE_Y + PLATE_H}),
            sprite("Peaks", "story_peaks_png", {0, 0, PEAKS_W, PEAKS_H})};
}

}  // namespace

bool writeStoryArt(const std::string& media)
{
    return drawStoryAtlas().save(media + "/images/story.png") &&
           drawPeaks().save(media + "/images/story_peaks.png") &&
           writeTable(media, "story",
                      "The second story's pieces: a lamp post dark and lit, the captions' parchment plate and the "
                      "frozen peaks.",
                      storySprites());
}

}  // namespace SpriteArt
