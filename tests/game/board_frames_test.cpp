// Every level of the shipped campaign is drawn inside a board frame that
// fits the cells it has: a frame wider or taller than the board shows its
// empty well as dark strips and leaves a small board sitting off-centre,
// and a square frame around a board with holes shows them as empty cells.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include <lua.hpp>
#include <pugixml.hpp>

#include "flow/main_mode.h"
#include "support/picture.h"
#include "support/save_fixture.h"

namespace {

const std::string MEDIA = std::string(LANTERRA_SOURCE_DIR) + "/media/";
constexpr int CELL = 80;
constexpr int BORDER = 30;

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "(" << r.left << ", " << r.top << ") to (" << r.right << ", " << r.bottom << ")";
}

// The level's holes (solidity 0), by play row from 1 and column.
struct Holes {
    bool at[10][9] = {};
};

Holes holesOf(const std::string& file)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    const std::string path = MEDIA + "levels/" + file + ".lua";
    EXPECT_EQ(luaL_dofile(L, path.c_str()), 0) << path;
    Holes holes;
    lua_getglobal(L, "GameField");
    lua_getfield(L, -1, "Grid");
    lua_getfield(L, -1, "Cells");
    for (int i = 1; lua_istable(L, -1); ++i) {
        lua_rawgeti(L, -1, i);
        if (lua_isnil(L, -1))
            break;
        auto field = [&](const char* key) {
            lua_getfield(L, -1, key);
            const int v = int(lua_tointeger(L, -1));
            lua_pop(L, 1);
            return v;
        };
        const int x = field("PosX"), y = field("PosY");
        if (field("Solidity") == 0 && x >= 0 && x < 9 && y >= 1 && y <= 9)
            holes.at[y][x] = true;
        lua_pop(L, 1);
    }
    lua_close(L);
    return holes;
}

// The block of the level's cells on the workspace, the board's first play
// row starting at `origin`.
Rect cellsOf(const Holes& holes, float originX, float originY)
{
    int minX = 9, maxX = -1, minY = 10, maxY = 0;
    for (int y = 1; y <= 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (!holes.at[y][x]) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    return {int(originX) + minX * CELL, int(originY) + (minY - 1) * CELL, int(originX) + (maxX + 1) * CELL,
            int(originY) + maxY * CELL};
}

// A resource name of the form "<file>_<kind>" as the lists name it.
std::string fileOf(const std::string& resource, const std::string& folder, const std::string& kind)
{
    return MEDIA + folder + resource.substr(0, resource.size() - kind.size() - 1) + "." + kind;
}

class BoardFrames : public TestSupport::SaveFolderTest {};

// The frame's picture holds the block of the cells inside its border; its
// well (the dark indigo behind the cells) lies under every cell, up to its
// corners, and under no hole: there it shows wood or nothing.
TEST_F(BoardFrames, EveryLevelsFrameFollowsItsCells)
{
    std::ifstream in(MEDIA + "scripts/main_mode.lua");
    std::stringstream text;
    text << in.rdbuf();
    writeContent("main_mode.lua", text.str());
    mFileSystem->filesOfPackage("default")["main_mode_lua"] = "main_mode.lua";
    MainMode mode("");
    ASSERT_FALSE(mode.episodes.empty());
    for (const auto& episode : mode.episodes)
        for (const auto& part : episode->parts)
            for (const auto& level : part->levels) {
                SCOPED_TRACE(level->file + " in " + level->back2);
                pugi::xml_document scene;
                ASSERT_TRUE(scene.load_file(fileOf(level->back2, "scenes/", "xml").c_str()));
                const pugi::xml_node frame = scene.select_node("//Object[@name='frame']").node();
                const pugi::xml_node board = scene.select_node("//Object[@name='#game_field']").node();
                ASSERT_TRUE(frame && board);
                TestSupport::Picture picture;
                ASSERT_TRUE(picture.read(fileOf(frame.attribute("filename").value(), "images/", "png"), true));
                const int w = int(picture.width), h = int(picture.height);
                const pugi::xml_node at = frame.child("Parameters");
                const int x = at.attribute("X").as_int(), y = at.attribute("Y").as_int();
                const Rect inside{x + BORDER, y + BORDER, x + w - BORDER, y + h - BORDER};
                const pugi::xml_node origin = board.child("Parameters");
                const int boardX = origin.attribute("X").as_int(), boardY = origin.attribute("Y").as_int();
                const Holes holes = holesOf(level->file);
                EXPECT_EQ(inside, cellsOf(holes, float(boardX), float(boardY)));
                // The picture's pixel under a workspace point: well, wood or clear.
                auto kindAt = [&](int px, int py) {
                    px -= x;
                    py -= y;
                    if (px < 0 || py < 0 || px >= w || py >= h)
                        return 'c';
                    const uint8_t* p = &picture.rgb[(size_t(py) * size_t(w) + size_t(px)) * 4];
                    if (p[3] < 16)
                        return 'c';
                    return p[2] > p[0] ? 'w' : 'o';
                };
                for (int row = 1; row <= 9; ++row)
                    for (int column = 0; column < 9; ++column) {
                        const int left = boardX + column * CELL, top = boardY + (row - 1) * CELL;
                        SCOPED_TRACE("column " + std::to_string(column) + ", row " + std::to_string(row));
                        if (holes.at[row][column]) {
                            EXPECT_NE(kindAt(left + CELL / 2, top + CELL / 2), 'w') << "a hole shows the well";
                            continue;
                        }
                        for (const auto& [dx, dy] : {std::pair{CELL / 2, CELL / 2}, {3, 3}, {CELL - 4, 3},
                                                      {3, CELL - 4}, {CELL - 4, CELL - 4}})
                            EXPECT_EQ(kindAt(left + dx, top + dy), 'w') << "at " << dx << ", " << dy;
                    }
            }
}

}  // namespace
