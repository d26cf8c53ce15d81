// Every level of the shipped campaign is drawn inside a board frame that
// fits the cells it has: a frame wider or taller than the board shows its
// empty well as dark strips and leaves a small board sitting off-centre.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include <lua.hpp>
#include <pugixml.hpp>

#include "flow/main_mode.h"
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

// The level's cells (solidity not 0) on the workspace, the board's first
// play row starting at `origin`.
Rect cellsOf(const std::string& file, float originX, float originY)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    const std::string path = MEDIA + "levels/" + file + ".lua";
    EXPECT_EQ(luaL_dofile(L, path.c_str()), 0) << path;
    bool hole[10][9] = {};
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
            hole[y][x] = true;
        lua_pop(L, 1);
    }
    lua_close(L);
    int minX = 9, maxX = -1, minY = 10, maxY = 0;
    for (int y = 1; y <= 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (!hole[y][x]) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    return {int(originX) + minX * CELL, int(originY) + (minY - 1) * CELL, int(originX) + (maxX + 1) * CELL,
            int(originY) + maxY * CELL};
}

// A PNG's size from its header.
std::pair<int, int> pictureSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    auto be = [&](int at) { return int(header[at]) << 24 | int(header[at + 1]) << 16 | int(header[at + 2]) << 8 | header[at + 3]; };
    return {be(16), be(20)};
}

// A resource name of the form "<file>_<kind>" as the lists name it.
std::string fileOf(const std::string& resource, const std::string& folder, const std::string& kind)
{
    return MEDIA + folder + resource.substr(0, resource.size() - kind.size() - 1) + "." + kind;
}

class BoardFrames : public TestSupport::SaveFolderTest {};

TEST_F(BoardFrames, EveryLevelsFrameHoldsExactlyTheBlockOfItsCells)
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
                const auto [w, h] = pictureSize(fileOf(frame.attribute("filename").value(), "images/", "png"));
                const pugi::xml_node at = frame.child("Parameters");
                const int x = at.attribute("X").as_int(), y = at.attribute("Y").as_int();
                const Rect inside{x + BORDER, y + BORDER, x + w - BORDER, y + h - BORDER};
                const pugi::xml_node origin = board.child("Parameters");
                EXPECT_EQ(inside, cellsOf(level->file, origin.attribute("X").as_float(), origin.attribute("Y").as_float()));
            }
}

}  // namespace
