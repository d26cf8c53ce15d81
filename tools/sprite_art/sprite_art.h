#pragma once
// What the sprite art's drawings share: the canvas and its colours, the
// game's palette, the shape and shading helpers, the sprite tables'
// description, and the entry points through which main writes each atlas.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image_writers.h"
#include "signed_distance.h"

namespace SpriteArt {

using ImageWriters::Bytes;
using SignedDistance::boxDistance;
using SignedDistance::circleDistance;
using SignedDistance::coverage;

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

class Canvas {
public:
    Canvas(uint32_t w, uint32_t h) : width(w), height(h), pixels(size_t(w) * h * 4, 0) {}
    void set(int x, int y, Rgba c)
    {
        if (x < 0 || y < 0 || uint32_t(x) >= width || uint32_t(y) >= height)
            return;
        uint8_t* p = &pixels[(size_t(y) * width + uint32_t(x)) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
    Rgba get(int x, int y) const
    {
        if (x < 0 || y < 0 || uint32_t(x) >= width || uint32_t(y) >= height)
            return Rgba{};
        const uint8_t* p = &pixels[(size_t(y) * width + uint32_t(x)) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    }
    template <typename F>
    void fill(int x0, int y0, int w, int h, F colourAt)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                set(x, y, colourAt(x - x0, y - y0));
    }
    bool save(const std::string& path) const;

    uint32_t width;
    uint32_t height;
    Bytes pixels;
};

// --- Colours and shading ---

uint8_t toByte(float v);
Rgba whiteWithAlpha(float alpha);
// 1 at the centre, 0 at the rim, flat at both.
float smoothFalloff(float t);

// A colour in 0..255 per channel, mixed and shaded before it becomes bytes.
struct Rgbf {
    float r, g, b;
};

Rgbf mix(Rgbf a, Rgbf b, float t);
Rgbf scaled(Rgbf c, float k);
Rgba opaque(Rgbf c, float alpha = 1.0f);
// A shade of 0..255, clamped, as a byte.
uint8_t byteOf(float v);
Rgba scaled(Rgba c, float k);

// The game's palette: indigo night, lantern amber and gold, parchment, dark
// wood with brass trim.
const Rgbf INDIGO{34, 30, 78};
const Rgbf INDIGO_DEEP{18, 16, 44};
const Rgbf AMBER{238, 152, 44};
const Rgbf GOLD{252, 210, 96};
const Rgbf PARCHMENT{238, 222, 182};
const Rgbf PARCHMENT_DARK{206, 182, 134};
const Rgbf WOOD{78, 46, 26};
const Rgbf WOOD_LIGHT{112, 70, 38};
const Rgbf BRASS{196, 154, 72};
const Rgbf BRASS_LIGHT{244, 214, 136};
const Rgbf OUTLINE{26, 14, 8};

// A filled shape: `body` gives the colour inside at a depth below the edge,
// the rim of `outline` pixels is the body darkened.
template <typename Distance, typename Body>
void drawShape(Canvas& c, int x0, int y0, int w, int h, Distance distance, Body body, float outline = 2.5f)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float px = float(x) + 0.5f;
            const float py = float(y) + 0.5f;
            const float d = distance(px, py);
            const float alpha = coverage(d);
            if (alpha <= 0.0f)
                continue;
            Rgbf colour = body(px, py, -d);
            if (d > -outline)
                colour = scaled(colour, 0.35f);
            // Over what is already drawn.
            const Rgba under = c.get(x0 + x, y0 + y);
            const float keep = (1.0f - alpha) * float(under.a) / 255.0f;
            const float outAlpha = alpha + keep;
            const Rgbf below{float(under.r), float(under.g), float(under.b)};
            const Rgbf blended = outAlpha > 0.0f ? scaled(mix(below, colour, alpha / outAlpha), 1.0f) : colour;
            c.set(x0 + x, y0 + y, opaque(blended, outAlpha));
        }
}

// --- The widgets' frames, shared by every window-like atlas ---

// Distance from a point to a rounded rectangle's edge (negative inside).
float roundedBoxDistance(float x, float y, float w, float h, float radius);

// A rounded box: `shade(x, y, depth)` colours the texel (x, y) of the box
// (from its top-left corner), `depth` texels inside the edge; a dark outline of one texel, edges smoothed over a texel.
template <typename Shade>
void drawBox(Canvas& c, int x0, int y0, int w, int h, float radius, Shade shade)
{
    c.fill(x0, y0, w, h, [&](int x, int y) {
        const float d = roundedBoxDistance(float(x) + 0.5f, float(y) + 0.5f, float(w), float(h), radius);
        if (d > 0.5f)
            return Rgba{0, 0, 0, 0};
        const float depth = -d;
        const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
        const Rgbf colour = depth < 1.2f ? OUTLINE : shade(x, y, depth);
        return opaque(colour, coverage);
    });
}

// Grain along x: darker streaks that wander a little.
Rgbf woodAt(int x, int y, float light);
// A window's wooden frame with its brass trim, `frame` texels wide, in a
// window `h` tall: the colour `depth` texels inside the edge, or nothing
// inside the trim.
std::optional<Rgbf> windowFrameAt(int x, int y, int h, float depth, float frame);
// The indigo title band of a window, ending in a brass line at `bottom`.
Rgbf titleBandAt(int y, int bottom);
// The parchment window panel, 420 x 280. `band`: the indigo title band
// along the top; without it the parchment reaches the trim, for windows
// whose title ribbon sits on the frame.
void drawPanel(Canvas& c, int x0 = 0, int y0 = 0, bool band = true);

// --- The board's shapes ---
//
// The board's art (chips, cells, tiles, shadows, the glare, the distortion
// maps) and the pieces drawn like it paint every shape through coverage
// functions sampled 4 x 4 per texel, composited over what is already
// there, so that they keep soft edges.

struct Pt {
    float x, y;
};

Rgba rgb(uint32_t hex, uint8_t a = 255);
Rgba boardScaled(Rgba c, float k);
Rgba mixed(Rgba a, Rgba b, float t);
// "Over" compositing of a colour with coverage `k` onto the canvas.
void blendOver(Canvas& c, int x, int y, Rgba s, float k);

// The board's dark ink for outlines.
const Rgba INK{24, 18, 40, 255};

// Paints a region: `inside(x, y)` at sample points (region coordinates,
// texel centres at +0.5) gives coverage; `colour(x, y)` the colour there.
template <typename Inside, typename Colour>
void paint(Canvas& c, int x0, int y0, int w, int h, Inside inside, Colour colour)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(float(x) + (float(sx) + 0.5f) / 4.0f, float(y) + (float(sy) + 0.5f) / 4.0f);
            if (hits)
                blendOver(c, x0 + x, y0 + y, colour(float(x) + 0.5f, float(y) + 0.5f), float(hits) / 16.0f);
        }
}

bool insidePolygon(const std::vector<Pt>& p, float x, float y);
float segmentDistance(Pt a, Pt b, float x, float y);
// Distance from a point to a polygon's outline.
float outlineDistance(const std::vector<Pt>& p, float x, float y);
std::vector<Pt> translated(const std::vector<Pt>& p, float dx, float dy);
// A filled polygon with a dark outline of `width` texels around it.
void polygonWithOutline(Canvas& c, int x0, int y0, int size, const std::vector<Pt>& poly, Rgba fill, Rgba outline,
                        float width);

// In an 80-texel cell: a lit disc with an outline, a thick segment, and a
// soft round glow.
void drawDisc(Canvas& c, int x0, int y0, float cx, float cy, float r, Rgba fill, Rgba outline, float width);
void drawSegment(Canvas& c, int x0, int y0, Pt a, Pt b, float width, Rgba colour);
void drawGlow(Canvas& c, int x0, int y0, float cx, float cy, float r, Rgba colour);

// --- Sprite tables ---

struct MeshVertex {
    int x, y;
    Rgba color;
    float u, v;
    float px, py;
};

struct SpriteDescription {
    std::string name;
    std::vector<std::string> images;  // package "default"
    std::vector<std::optional<std::array<float, 4>>> sourceRects;
    std::optional<std::array<float, 2>> pos, size, rotCenter;
    std::optional<std::array<float, 4>> clipRect;
    std::optional<float> angle;
    bool mirrorH = false;
    bool mirrorV = false;
    std::string blendMode;
    std::optional<Rgba> color;
    unsigned meshCols = 0;
    unsigned meshRows = 0;
    std::vector<MeshVertex> meshVertices;
    // An "Animation" block: one frame per source rectangle.
    std::vector<std::array<float, 4>> frames;
    float frameDuration = 0.1f;
};

// Writes scripts/<table>_sprites.lua and its XML twin.
bool writeTable(const std::string& media, const std::string& table, const std::string& comment,
                const std::vector<SpriteDescription>& sprites);
// A sprite of one image and one source rectangle.
SpriteDescription sprite(const std::string& name, const std::string& image, std::array<float, 4> rect);

// --- Each atlas's pictures and tables ---

// pictures.cpp
Canvas drawCursor();
Canvas drawScreenBorder();
Canvas drawTestAtlas();
std::vector<SpriteDescription> testAtlasSprites();
Canvas drawBanner();
Canvas drawWater();
std::vector<SpriteDescription> bannerSprites();
std::vector<SpriteDescription> waterSprites();

// fx_atlas.cpp
Canvas drawFxAtlas();
std::vector<SpriteDescription> fxSprites();

// scene_art.cpp
Canvas drawGemSheet();
Canvas drawLoadingSky();
Canvas drawLoadingHills();
Canvas drawMenuHills();
Canvas drawLoadingLantern();
Canvas drawLoadingGlow();
Canvas drawDialogAtlas();
std::vector<SpriteDescription> loadingGemSprites();
std::vector<SpriteDescription> dialogExampleSprites();

// widgets.cpp
Canvas drawWidgetAtlas();
std::vector<SpriteDescription> widgetSprites();

// board_chips.cpp, board_cells.cpp
// A black iron bomb with its fuse; `lit` makes its core glow through cracks.
void drawBomb(Canvas& c, int x0, int y0, float r, bool lit);
Canvas drawChipsAtlas();
std::vector<SpriteDescription> chipsSprites();
bool writeBoardArt(const std::string& media);

// rules_art.cpp
bool writeRulesArt(const std::string& media);

// game_flow_art.cpp
bool writeGameFlowArt(const std::string& media);

// scene_lists.cpp
Canvas drawSceneListAtlas();
std::vector<SpriteDescription> sceneListSprites();
// The level map's atlas, drawn by map_art.cpp.
std::vector<SpriteDescription> mapSprites();

// dialog_art.cpp
bool writeDialogsArt(const std::string& media);
// The shop's sprites appended to a table's.
std::vector<SpriteDescription> withShopSprites(std::vector<SpriteDescription> list, const std::string& table);
bool writeShopArt(const std::string& media);
// The boosters' sprites appended to a table's.
std::vector<SpriteDescription> withBoosterSprites(std::vector<SpriteDescription> sprites);
bool writeBoosterArt(const std::string& media);

// tutorial_art.cpp
bool writeTutorialArt(const std::string& media);

// social_art.cpp
// The mail's gifts, listed in the map's table where the map's windows look.
std::vector<SpriteDescription> socialMapSprites();
bool writeSocialArt(const std::string& media);

// story_art.cpp
bool writeStoryArt(const std::string& media);

}  // namespace SpriteArt
