// The shapes of the campaign's boards: each level script is run as the game
// runs it, and its cells are read as the board reads them (a cell without
// "Solidity" is a cell, one of solidity 0 or less a hole).

#include <lua.hpp>

#include <cstdio>

#include "level_art.h"

namespace LevelArt {

namespace {

int intField(lua_State* L, int table, const char* key, int fallback)
{
    lua_getfield(L, table, key);
    const int value = lua_isnumber(L, -1) ? int(lua_tointeger(L, -1)) : fallback;
    lua_pop(L, 1);
    return value;
}

std::string stringField(lua_State* L, int table, const char* key)
{
    lua_getfield(L, table, key);
    std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return value;
}

// Calls `visit` with the stack index of each element of the array at `list`
// up to the first that is not a table, or until `visit` returns false.
template <typename Visit>
void forEachTable(lua_State* L, int list, Visit visit)
{
    for (int i = 1; lua_istable(L, list); ++i) {
        lua_rawgeti(L, list, i);
        const bool more = lua_istable(L, -1) && visit(lua_gettop(L));
        lua_pop(L, 1);
        if (!more)
            return;
    }
}

bool runScript(lua_State* L, const std::string& path)
{
    if (luaL_dofile(L, path.c_str()) == 0)
        return true;
    std::fprintf(stderr, "level_art: %s\n", lua_tostring(L, -1));
    lua_pop(L, 1);
    return false;
}

// The cells of the level script at `path`.
bool readShape(const std::string& path, FrameShape& shape)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    bool ok = runScript(L, path);
    for (auto& row : shape.cells)
        for (bool& cell : row)
            cell = true;
    if (ok) {
        lua_getglobal(L, "GameField");
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "Grid");
            if (lua_istable(L, -1)) {
                lua_getfield(L, -1, "Cells");
                forEachTable(L, lua_gettop(L), [&](int entry) {
                    const int column = intField(L, entry, "PosX", 0);
                    const int row = intField(L, entry, "PosY", 0);
                    if (column >= 0 && column < CELLS && row >= 1 && row <= CELLS)
                        shape.cells[row - 1][column] = intField(L, entry, "Solidity", 1) > 0;
                    return true;
                });
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        } else {
            std::fprintf(stderr, "level_art: %s sets no GameField\n", path.c_str());
            ok = false;
        }
        lua_pop(L, 1);
    }
    lua_close(L);
    // A board whose rows leave more room below than above goes down by half
    // the difference, and the other way up.
    if (ok && shape.columns() > 0)
        shape.drop = float((CELLS - (shape.top() + shape.rows() - 1)) - (shape.top() - 1)) * float(CELL) / 2.0f;
    return ok;
}

}  // namespace

int FrameShape::left() const
{
    for (int c = 0; c < CELLS; ++c)
        for (int r = 1; r <= CELLS; ++r)
            if (has(c, r))
                return c;
    return 0;
}

int FrameShape::top() const
{
    for (int r = 1; r <= CELLS; ++r)
        for (int c = 0; c < CELLS; ++c)
            if (has(c, r))
                return r;
    return 1;
}

int FrameShape::columns() const
{
    int last = -1;
    for (int c = 0; c < CELLS; ++c)
        for (int r = 1; r <= CELLS; ++r)
            if (has(c, r))
                last = c;
    return last < 0 ? 0 : last - left() + 1;
}

int FrameShape::rows() const
{
    int last = 0;
    for (int r = 1; r <= CELLS; ++r)
        for (int c = 0; c < CELLS; ++c)
            if (has(c, r))
                last = r;
    return last == 0 ? 0 : last - top() + 1;
}

bool FrameShape::operator==(const FrameShape& other) const
{
    for (int r = 1; r <= CELLS; ++r)
        for (int c = 0; c < CELLS; ++c)
            if (has(c, r) != other.has(c, r))
                return false;
    return true;
}

bool readCampaign(const std::string& media, std::vector<CampaignLevel>& levels)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    bool ok = runScript(L, media + "/scripts/main_mode.lua");
    lua_getglobal(L, "episodes");
    forEachTable(L, lua_gettop(L), [&](int episode) {
        lua_getfield(L, episode, "parts");
        forEachTable(L, lua_gettop(L), [&](int part) {
            lua_getfield(L, part, "levels");
            std::string back2;
            forEachTable(L, lua_gettop(L), [&](int entry) {
                CampaignLevel level;
                level.file = stringField(L, entry, "file");
                const std::string own = stringField(L, entry, "back2");
                back2 = own.empty() ? back2 : own;
                level.back2 = back2;
                ok = ok && readShape(media + "/levels/" + level.file + ".lua", level.shape);
                levels.push_back(level);
                return ok;
            });
            lua_pop(L, 1);
            return ok;
        });
        lua_pop(L, 1);
        return ok;
    });
    lua_pop(L, 1);
    lua_close(L);
    return ok;
}

std::vector<FrameShape> frameShapes(const std::vector<CampaignLevel>& levels)
{
    std::vector<FrameShape> shapes(1);
    for (auto& row : shapes[0].cells)
        for (bool& cell : row)
            cell = true;
    for (const CampaignLevel& level : levels) {
        bool known = false;
        for (const FrameShape& shape : shapes)
            known = known || shape == level.shape;
        if (!known) {
            shapes.push_back(level.shape);
            shapes.back().name = level.file;
        }
    }
    return shapes;
}

}  // namespace LevelArt
