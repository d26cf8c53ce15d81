// What the board draws stays on the board: the cells and the chips flying
// in at a level's start, a wave chip's beams and the chips a blast pushes
// are cut at the edge of the board's cells, so the sky above the frame and
// the frame's wood stay as they are while they play.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "e2e/game_driver_support.h"

using namespace TestSupport;
using namespace GameDriverTest;

namespace {

// Plain chips that make no line anywhere, but for the chips `fixed` (a Lua
// table of rows of columns) names.
std::string plainLevel(const std::string& fixed)
{
    return R"(
local colours = { "R", "G", "B", "Y", "M" }
local fixed = )" + fixed + R"(
GameField = {
    LevelLimit = 20,
    LevelLimitType = 0,
    stars = { 100, 200, 300 },
    AvailableChips = { "Simple_R", "Simple_G", "Simple_B", "Simple_Y", "Simple_M" },
    Grid = { Cells = {} },
    Chips = {},
}
for row = 1, 9 do
    for column = 0, 8 do
        local name = fixed[row] and fixed[row][column] or "Simple_" .. colours[(column + 2 * row) % 5 + 1]
        table.insert(GameField.Chips, { Type = name, PosX = column, PosY = row })
    end
end
)";
}

// A vertical wave in the top row and a swap of columns 3's top two chips
// that lines it up with two reds.
const std::string WAVE_LEVEL =
    plainLevel(R"({ [1] = { [2] = "Simple_R", [3] = "Simple_G", [4] = "WaveVer_R" }, [2] = { [3] = "Simple_R" } })");

// A bomb in column 2 and a swap (2 4 2 5) that sets it off in row 5, two
// cells from the board's left edge: its blast pushes the chips of column 0
// towards the frame.
const std::string BOMB_LEVEL = plainLevel(
    R"({ [4] = { [2] = "Bomb_R" }, [5] = { [3] = "Simple_R", [4] = "Simple_R", [5] = "Simple_G" } })");

// Pixels of the workspace rectangle, as far as the frame shows it, that
// differ between two frames of the same size by more than a faint tint in
// some channel (the workspace fitted to the frame's height, as at 4:3).
int changed(const Picture& a, const Picture& b, const float (&r)[4])
{
    const float scale = float(a.height) / 970.0f;
    const float offsetX = (float(a.width) - 1726.0f * scale) / 2.0f;
    int n = 0;
    const uint32_t x0 = uint32_t(std::max(0.0f, offsetX + r[0] * scale));
    const uint32_t x1 = std::min(a.width, uint32_t(std::max(0.0f, offsetX + r[2] * scale)));
    const uint32_t y1 = std::min(a.height, uint32_t(r[3] * scale));
    for (uint32_t y = uint32_t(r[1] * scale); y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x) {
            const size_t at = (size_t(y) * a.width + x) * 3;
            for (int k = 0; k < 3; ++k)
                if (std::abs(int(a.rgb[at + k]) - int(b.rgb[at + k])) > 12) {
                    ++n;
                    break;
                }
        }
    return n;
}

}  // namespace

TEST(GameDriver, TheEntrysCellsAndAWavesBeamsStayInsideTheBoard)
{
    GameSandbox sandbox(std::map<std::string, std::string>{{"scripts/main_mode.lua", ONE_LEVEL_CATALOGUE},
                                                           {"levels/level_1.lua", WAVE_LEVEL}});
    writeProfileAtLesson(sandbox, 2);
    std::string script = "until MainMenu\nlevel 0 0 0\nuntil GameLevel\nwait 0.3\nshot fly1.png\nwait 0.3\n"
                         "shot fly2.png\nwait 4\nshot still.png\nswap 3 1 3 2\n";
    // A lone special chip waits a second before it goes off.
    script += "wait 0.3\n";
    constexpr int WAVE_SHOTS = 16;
    for (int i = 1; i <= WAVE_SHOTS; ++i)
        script += "wait 0.05\nshot wave" + std::to_string(i) + ".png\n";
    const DriverRun run = drive(sandbox, script + "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    Picture still;
    ASSERT_TRUE(still.read(sandbox.file("still.png")));
    // The sky above the frame (whose top edge stands at 95), over the whole
    // board and the room left of it that the cells fly in from; a few of
    // its stars twinkle.
    constexpr float SKY[4] = {480, 0, 1560, 90};
    constexpr int TWINKLES = 60;
    // Inside the board: the cells' rows, and the wave's column (4).
    constexpr float BOARD[4] = {733, 125, 1453, 845};
    constexpr float COLUMN[4] = {733 + 4 * 80, 125, 733 + 5 * 80, 845};
    for (const char* name : {"fly1.png", "fly2.png"}) {
        SCOPED_TRACE(name);
        Picture frame;
        ASSERT_TRUE(frame.read(sandbox.file(name)));
        EXPECT_GT(changed(frame, still, BOARD), 10000) << "the cells are flying in";
        EXPECT_LT(changed(frame, still, SKY), TWINKLES);
    }
    const auto beam = [](uint8_t r, uint8_t g, uint8_t b) { return b > 200 && g > 180 && b >= r; };
    float brightest = 0.0f;
    for (int i = 1; i <= WAVE_SHOTS; ++i) {
        SCOPED_TRACE(i);
        Picture frame;
        ASSERT_TRUE(frame.read(sandbox.file("wave" + std::to_string(i) + ".png")));
        brightest = std::max(brightest, share(frame, COLUMN[0], COLUMN[1], COLUMN[2], COLUMN[3], beam));
        EXPECT_LT(changed(frame, still, SKY), TWINKLES);
    }
    EXPECT_GT(brightest, 0.02f) << "the wave's beams light its column";
}

TEST(GameDriver, TheEntrysChipsAndABlastsPushesStayInsideTheBoard)
{
    GameSandbox sandbox(std::map<std::string, std::string>{{"scripts/main_mode.lua", ONE_LEVEL_CATALOGUE},
                                                           {"levels/level_1.lua", BOMB_LEVEL}});
    writeProfileAtLesson(sandbox, 2);
    // The chips fly in once the cells have, from beyond the board's corners
    // or from above it, over about a second.
    std::string script = "until MainMenu\nlevel 0 0 0\nuntil GameLevel\nwait 1\n";
    constexpr int ENTRY_SHOTS = 15, PUSH_SHOTS = 12;
    for (int i = 1; i <= ENTRY_SHOTS; ++i)
        script += "wait 0.1\nshot entry" + std::to_string(i) + ".png\n";
    script += "wait 3\nshot still.png\nboard\nswap 2 4 2 5\n";
    for (int i = 1; i <= PUSH_SHOTS; ++i)
        script += "wait 0.05\nshot push" + std::to_string(i) + ".png\n";
    const DriverRun run = drive(sandbox, script + "wait 2\nboard\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const std::vector<std::string> lines = splitLines(run.out);
    ASSERT_EQ(boardRows(lines, 0).size(), 9u);
    EXPECT_NE(boardRows(lines, 0)[3].find("Bomb_R"), std::string::npos);
    EXPECT_EQ(boardRows(lines, 1)[3].find("Bomb_R"), std::string::npos) << "the bomb went off";

    Picture still;
    ASSERT_TRUE(still.read(sandbox.file("still.png")));
    // The sky above the frame, and the frame's wood on its four sides (the
    // cells stand from 733 to 1453 and from 125 to 845); the blast shakes
    // the frame, so the wood is told by its colour there, not by a change.
    constexpr float SKY[4] = {480, 0, 1560, 90};
    constexpr float WOOD[4][4] = {
        {705, 125, 728, 845}, {1458, 125, 1481, 845}, {733, 97, 1453, 120}, {733, 850, 1453, 873}};
    constexpr float BOARD[4] = {733, 125, 1453, 845};
    constexpr int TWINKLES = 60;
    const auto wood = [](uint8_t r, uint8_t g, uint8_t b) { return r > g && g > b && r > 50 && r < 230; };
    int flying = 0;
    for (int i = 1; i <= ENTRY_SHOTS + PUSH_SHOTS; ++i) {
        const std::string name =
            i <= ENTRY_SHOTS ? "entry" + std::to_string(i) : "push" + std::to_string(i - ENTRY_SHOTS);
        SCOPED_TRACE(name);
        Picture frame;
        ASSERT_TRUE(frame.read(sandbox.file(name + ".png")));
        if (i <= ENTRY_SHOTS && changed(frame, still, BOARD) > 10000)
            ++flying;
        EXPECT_LT(changed(frame, still, SKY), TWINKLES);
        for (const auto& side : WOOD)
            EXPECT_GT(share(frame, side[0], side[1], side[2], side[3], wood), 0.85f);
    }
    EXPECT_GT(flying, 3) << "the chips were seen flying in";
}
