#pragma once
// What the level screen's pictures and scenes share: the workspace's and
// the board's layout, the palette, and where each piece lies in the atlas.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace LevelArt {

constexpr float PI = 3.14159265f;
constexpr int WORKSPACE_WIDTH = 1726;
constexpr int WORKSPACE_HEIGHT = 970;
constexpr int CELL = 80;
constexpr int CELLS = 9;
constexpr int BOARD = CELL * CELLS;
constexpr int FRAME_BORDER = 30;
// Windows down to 4:3 show the workspace's middle 1290 units (x 218 to
// 1508): the board sits right of the middle and the panels' column left of
// it, both inside that.
constexpr int BOARD_X = 733;  // the first play row's top-left corner
constexpr int BOARD_Y = (WORKSPACE_HEIGHT - BOARD) / 2;
constexpr float BOARD_CENTRE_X = BOARD_X + BOARD / 2.0f;

// A board frame: the block of cells a level has (columns from 0, rows from
// 1, as the level scripts count them), framed tight, so that no well of
// missing cells shows inside the frame. `drop` moves the whole board down,
// in units, to centre a short board on the screen. The first shape is the
// full board of "level_field_xml"; the others are "level_field_<name>_xml"
// with the picture "level_frame_<name>_png".
struct FrameShape {
    const char* name;
    int left, top, columns, rows;
    float drop;
};
const FrameShape FRAME_SHAPES[] = {
    {"", 0, 1, CELLS, CELLS, 0.0f},
    // Five columns and six rows in the middle; the half row it lacks at
    // the bottom goes above and below alike.
    {"5x6", 2, 2, 5, 6, CELL / 2.0f},
    // Seven columns: the outer two are holes from top to bottom.
    {"7x9", 1, 1, 7, CELLS, 0.0f},
};
// The backgrounds are painted at half size and drawn twice as large.
constexpr int BACK_WIDTH = WORKSPACE_WIDTH / 2 + 1;
constexpr int BACK_HEIGHT = WORKSPACE_HEIGHT / 2 + 1;

struct Rgb {
    float r, g, b;
};

inline Rgb hex(uint32_t v)
{
    return {float((v >> 16) & 0xFF) / 255.0f, float((v >> 8) & 0xFF) / 255.0f, float(v & 0xFF) / 255.0f};
}

// The palette.
const Rgb NIGHT_TOP = hex(0x151336);
const Rgb NIGHT_MID = hex(0x2C2A6B);
const Rgb DUSK_GLOW = hex(0xE59A4A);
const Rgb AMBER = hex(0xF2B64C);
const Rgb GOLD = hex(0xFFD77A);
const Rgb WOOD_DARK = hex(0x3B2414);
const Rgb WOOD = hex(0x6B4423);
const Rgb BRASS = hex(0xC9A04A);
const Rgb PARCHMENT = hex(0xF1E2BE);
const Rgb INK = hex(0x3A210E);

// Straight RGBA in floats of 0..1.
class Canvas {
public:
    Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 0.0f) {}

    // Paints `c` with coverage `a` over what is there.
    void blend(int x, int y, Rgb c, float a)
    {
        if (x < 0 || y < 0 || x >= width || y >= height || a <= 0.0f)
            return;
        a = std::min(a, 1.0f);
        float* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
        const float outA = a + p[3] * (1.0f - a);
        if (outA <= 0.0f)
            return;
        const float k = a / outA;
        p[0] = p[0] + (c.r - p[0]) * k;
        p[1] = p[1] + (c.g - p[1]) * k;
        p[2] = p[2] + (c.b - p[2]) * k;
        p[3] = outA;
    }
    // Adds light (for glows over an opaque picture).
    void add(int x, int y, Rgb c, float a)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        float* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
        p[0] = std::min(1.0f, p[0] + c.r * a);
        p[1] = std::min(1.0f, p[1] + c.g * a);
        p[2] = std::min(1.0f, p[2] + c.b * a);
        p[3] = std::max(p[3], std::min(1.0f, a));
    }
    // Every pixel of the box: colour and coverage from the point.
    void shade(int x0, int y0, int w, int h, const std::function<bool(float, float, Rgb&, float&)>& at)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                Rgb c{};
                float a = 0.0f;
                if (at(float(x) + 0.5f, float(y) + 0.5f, c, a))
                    blend(x, y, c, a);
            }
    }
    // A soft round light.
    void glow(float cx, float cy, float r, Rgb c, float strength)
    {
        for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
            for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x) {
                const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) / r;
                if (d < 1.0f)
                    add(x, y, c, strength * (1.0f - d) * (1.0f - d));
            }
    }
    bool save(const std::string& path) const;


    int width;
    int height;
    std::vector<float> pixels;
};

// --- The atlas of small pieces ---

struct Piece {
    const char* name;
    int x, y, w, h;
};

const Piece FIREFLY = {"Firefly", 0, 0, 32, 32};
const Piece HARBOUR_LIGHT = {"HarbourLight", 32, 0, 64, 64};
const Piece MENU_BUTTON = {"MenuButton", 96, 0, 96, 96};
const Piece MENU_BUTTON_HIGH = {"MenuButtonHighlighted", 192, 0, 96, 96};
const Piece BANNER = {"Banner", 0, 96, 600, 128};
const Piece WARNING = {"WarningBanner", 0, 232, 400, 84};
const Piece BURST = {"Burst", 600, 96, 256, 256};

// A fixed pseudo-random value in 0..1 for an integer.
float noise1(int n);

// The pictures: the two backgrounds at half size, the board's frame and the
// atlas with its sprite table.
Canvas paintMeadow();
Canvas paintHarbour();
Canvas paintFrame(const FrameShape& shape);
Canvas paintAtlas();
std::string spriteTable();

// The scenes and the interface script.
std::string meadowScene();
std::string harbourScene();
std::string fieldScene(const FrameShape& shape);
std::string moveWarningScene();
// A banner with a text that pops in over the board, holds and fades; the
// marker "init" plays it once.
std::string effectScene(const std::string& resource, const std::string& comment, const std::string& textKey,
                        const std::string& sound, bool burst, int holdFrames,
                        int popFrames = 12);
std::string interfaceScript();

}  // namespace LevelArt
