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

// A board frame: the cells a level has, framed along their outline, so
// that no well of missing cells shows inside the frame. `cells[r][c]` is the
// cell of column c and play row r + 1 (the level scripts count rows from 1).
// `drop` moves the whole board down, in units, to centre a board whose
// rows leave more room below than above. The full board is
// "level_field_xml" with the picture "level_frame_png"; any other shape is
// named after the first campaign level that has it: "level_field_<file>_xml"
// with "level_frame_<file>_png".
struct FrameShape {
    std::string name;  // empty for the full board
    bool cells[CELLS][CELLS] = {};
    float drop = 0.0f;

    // Column c, play row r (from 1); false off the board.
    bool has(int c, int r) const { return c >= 0 && c < CELLS && r >= 1 && r <= CELLS && cells[r - 1][c]; }
    // The block the cells span: first column and row, and how many of each.
    int left() const;
    int top() const;
    int columns() const;
    int rows() const;
    bool operator==(const FrameShape& other) const;
    std::string sceneName() const { return name.empty() ? "level_field" : "level_field_" + name; }
    std::string pictureName() const { return name.empty() ? "level_frame" : "level_frame_" + name; }
};

// What the frames are made from: every campaign level's cells, read from
// scripts/main_mode.lua and the level scripts as the game reads them.
struct CampaignLevel {
    std::string file;
    std::string back2;  // as the campaign resolves it (carried over within a part)
    FrameShape shape;
};
// False, with the reason on the standard error, when a script cannot be run.
bool readCampaign(const std::string& media, std::vector<CampaignLevel>& levels);
// The full board first, then each other shape once, named after its first
// level.
std::vector<FrameShape> frameShapes(const std::vector<CampaignLevel>& levels);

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
