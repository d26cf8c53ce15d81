/*
 * Walks the Lua table on top of the stack with lua_next, calling visit once per element.
 */
#include "lua_array.h"

#include <lua.hpp>

#include "lua_script_2.h"

void forEachElement(VQ::LuaScript2& script, const std::function<void()>& visit)
{
    lua_State* state = script.state();
    if (!lua_istable(state, -1))
        return;
    // A nil key starts lua_next, and the table then sits at -2.
    lua_pushnil(state);
    while (lua_next(state, -2) != 0) {
        visit();
        lua_pop(state, 1);
    }
}
