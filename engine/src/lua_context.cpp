#include "lua_context.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "fatal_error.h"
#include "file_system.h"
#include "log_system.h"
#include "platform/console_output.h"
#include "script_watchdog.h"
#include "utils.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace VQ {

namespace {

// Elements 1..count of the table at `index`, all numeric, or nothing written.
bool readFloats(lua_State* state, int index, float* const* outputs, int count)
{
    if (!lua_istable(state, index))
        return false;
    LuaStackGuard guard(state);
    float values[8];
    for (int i = 0; i < count; ++i) {
        lua_rawgeti(state, index, i + 1);
        if (!lua_isnumber(state, -1))
            return false;
        values[i] = float(lua_tonumber(state, -1));
        lua_pop(state, 1);
    }
    for (int i = 0; i < count; ++i)
        *outputs[i] = values[i];
    return true;
}

// Registry keys of the running script's budget: the instructions left and
// the script's name for the error.
char gBudgetLeftKey;
char gBudgetNameKey;

// Checked every BUDGET_STEP instructions.
constexpr int BUDGET_STEP = 1000;

std::atomic<bool> gScriptsStopped{false};

// Registry key of the instructions the running script has taken.
char gBudgetUsedKey;

double addToRegistryNumber(lua_State* state, void* key, double change)
{
    lua_pushlightuserdata(state, key);
    lua_rawget(state, LUA_REGISTRYINDEX);
    const double value = lua_tonumber(state, -1) + change;
    lua_pop(state, 1);
    lua_pushlightuserdata(state, key);
    lua_pushnumber(state, value);
    lua_rawset(state, LUA_REGISTRYINDEX);
    return value;
}

void budgetHook(lua_State* state, lua_Debug*)
{
    const double left = addToRegistryNumber(state, &gBudgetLeftKey, -BUDGET_STEP);
    const double used = addToRegistryNumber(state, &gBudgetUsedKey, BUDGET_STEP);
    // Stopped, a script may still take what every shipped one is known to
    // fit in, so that only a runaway one fails.
    const bool stopped = gScriptsStopped.load(std::memory_order_relaxed) && used > LUA_INSTRUCTION_BUDGET / 50;
    if (left >= 0 && !stopped)
        return;
    // Spent for good: from now on every instruction fails, so a pcall that
    // caught this error cannot loop on, nor can a metamethod a reader
    // reaches later. A new run sets the hook back.
    if (left >= 0)
        addToRegistryNumber(state, &gBudgetLeftKey, -left - 1);
    lua_sethook(state, budgetHook, LUA_MASKCOUNT, 1);
    lua_pushlightuserdata(state, &gBudgetNameKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
    const char* name = lua_tostring(state, -1);
    if (stopped)
        luaL_error(state, "script '%s' was stopped: the game is closing", name ? name : "?");
    luaL_error(state, "script '%s' ran past its instruction budget (a loop that never ends?)", name ? name : "?");
}

struct ScriptMemory {
    size_t used = 0;
    // The first error a protected read caught.
    std::string readError;
};

// Registry key of the C function that does a read inside lua_pcall; kept
// there so that a read pushes no new closure (an allocation that could
// fail outside protection).
char gProtectedGetKey;

// Arguments: the table, the key as a light userdata C string (nothing to
// allocate before the call) or nil when the key lies in slot 3.
int getUnprotected(lua_State* state)
{
    if (lua_isnil(state, 2)) {
        lua_pushvalue(state, 3);
        lua_gettable(state, 1);
    } else {
        lua_getfield(state, 1, static_cast<const char*>(lua_touserdata(state, 2)));
    }
    return 1;
}

void* cappedAlloc(void* userData, void* block, size_t oldSize, size_t newSize)
{
    auto* memory = static_cast<ScriptMemory*>(userData);
    if (newSize == 0) {
        std::free(block);
        memory->used -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize && newSize - oldSize > LUA_MEMORY_LIMIT - memory->used)
        return nullptr;
    void* grown = std::realloc(block, newSize);
    if (grown)
        memory->used = memory->used - oldSize + newSize;
    return grown;
}

bool budgetSpent(lua_State* state)
{
    lua_pushlightuserdata(state, &gBudgetLeftKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
    const bool spent = lua_isnumber(state, -1) && lua_tonumber(state, -1) < 0;
    lua_pop(state, 1);
    return spent;
}

// Lua 5.1 calls an error handler with hooks off when the error comes from
// a hook, so a looping handler given to xpcall would outrun a spent budget:
// the script's handler is skipped once the budget is spent.
int budgetedHandler(lua_State* state)
{
    if (budgetSpent(state))
        return 1;
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, 1);
    return 1;
}

// xpcall as the base library has it, with the handler wrapped.
int budgetedXpcall(lua_State* state)
{
    luaL_checkany(state, 2);
    lua_settop(state, 2);
    lua_pushcclosure(state, budgetedHandler, 1);
    lua_insert(state, 1);
    const int status = lua_pcall(state, 0, LUA_MULTRET, 1);
    lua_pushboolean(state, status == 0);
    lua_replace(state, 1);
    return lua_gettop(state);
}

// The name of the script whose run the state last began; it stays in the
// registry, out of the script's reach, until the next run.
std::string_view runningScriptName(lua_State* state)
{
    lua_pushlightuserdata(state, &gBudgetNameKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
    size_t length = 0;
    const char* name = lua_type(state, -1) == LUA_TSTRING ? lua_tolstring(state, -1, &length) : nullptr;
    lua_pop(state, 1);
    return name ? std::string_view(name, length) : std::string_view("?");
}

// An error no protected call catches (reads run protected, so only a lack
// of memory outside them is left): Lua would end the process with nothing
// but a line on the standard error; the fatal report says what happened,
// and to which script, which a player can then take out. (Reading the name
// allocates nothing, and Lua keeps stack room for it.)
int reportPanic(lua_State* state)
{
    const char* message = lua_tostring(state, -1);
    const std::string_view name = runningScriptName(state);
    assertFailed("VQ",
                 formatString("Unprotected error in the Lua script '%.*s': %s", int(name.size()), name.data(),
                              message ? message : "?"),
                 "lua_context", __LINE__);
}

// print as the base library has it, but through the console's queue: a
// console that takes nothing (a pipe nobody reads) leaves the line out
// rather than hold the script, and the game, in a write.
int printToConsole(lua_State* state)
{
    const int count = lua_gettop(state);
    lua_getglobal(state, "tostring");
    luaL_Buffer line;
    luaL_buffinit(state, &line);
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            luaL_addchar(&line, '\t');
        lua_pushvalue(state, count + 1);
        lua_pushvalue(state, i);
        lua_call(state, 1, 1);
        if (!lua_isstring(state, -1))
            return luaL_error(state, LUA_QL("tostring") " must return a string to " LUA_QL("print"));
        luaL_addvalue(&line);
    }
    luaL_addchar(&line, '\n');
    luaL_pushresult(&line);
    size_t size = 0;
    const char* text = lua_tolstring(state, -1, &size);
    consoleOutput().write(std::string_view(text, size));
    return 0;
}

// A level file is content that players pass around: what it runs must not
// reach the machine. Scripts get what content is built with (the base
// functions, strings, tables and maths) and nothing that reaches files or
// processes (io, os), loads other code or bytecode (the loaders, require,
// string.dump), changes another function's globals (setfenv, getfenv), or
// slips the instruction budget: the debug library clears the hook, and a
// __gc (on newproxy's userdata or a file handle) or a stopped collector runs
// where no hook does. Coroutines are left out as well: no content uses them.
// The libraries not opened are not in the registry's loaded table either,
// so no path leads to them.
void openDataLibraries(lua_State* state)
{
    static const luaL_Reg LIBRARIES[] = {
        {"", luaopen_base},
        {LUA_TABLIBNAME, luaopen_table},
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_MATHLIBNAME, luaopen_math},
    };
    for (const luaL_Reg& library : LIBRARIES) {
        lua_pushcfunction(state, library.func);
        lua_pushstring(state, library.name);
        lua_call(state, 1, 0);
    }
    lua_pushcfunction(state, printToConsole);
    lua_setglobal(state, "print");
    for (const char* name : {"dofile", "loadfile", "load", "loadstring", "require", "module", "setfenv", "getfenv",
                             "collectgarbage", "newproxy", LUA_COLIBNAME}) {
        lua_pushnil(state);
        lua_setglobal(state, name);
    }
    // The strings' metatable indexes this same table, so a method call
    // cannot reach it either.
    lua_getglobal(state, LUA_STRLIBNAME);
    lua_pushnil(state);
    lua_setfield(state, -2, "dump");
    lua_pop(state, 1);
}

}  // namespace

void stopScripts(bool stop)
{
    gScriptsStopped.store(stop, std::memory_order_relaxed);
    watchStoppedScripts(stop);
}

long& luaInstructionBudget()
{
    static long budget = LUA_INSTRUCTION_BUDGET;
    return budget;
}

lua_State* newScriptState()
{
    auto* memory = new ScriptMemory();
    lua_State* state = lua_newstate(cappedAlloc, memory);
    if (!state) {
        delete memory;
        return nullptr;
    }
    lua_atpanic(state, reportPanic);
    openDataLibraries(state);
    lua_pushcfunction(state, budgetedXpcall);
    lua_setglobal(state, "xpcall");
    lua_pushlightuserdata(state, &gProtectedGetKey);
    lua_pushcfunction(state, getUnprotected);
    lua_rawset(state, LUA_REGISTRYINDEX);
    return state;
}

void closeScriptState(lua_State* state)
{
    if (!state)
        return;
    void* memory = nullptr;
    lua_getallocf(state, &memory);
    lua_close(state);
    delete static_cast<ScriptMemory*>(memory);
}

bool runScriptText(lua_State* state, const std::vector<char>& text, const std::string& name, std::string* error,
                   long budget)
{
    if (error)
        error->clear();
    const int top = lua_gettop(state);
    if (!text.empty() && text[0] == '\x1b') {
        if (error)
            *error = "script '" + name + "' is a precompiled Lua chunk; only text scripts are loaded";
        return false;
    }
    lua_pushlightuserdata(state, &gBudgetLeftKey);
    lua_pushnumber(state, double(budget));
    lua_rawset(state, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(state, &gBudgetNameKey);
    lua_pushlstring(state, name.data(), name.size());
    lua_rawset(state, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(state, &gBudgetUsedKey);
    lua_pushnumber(state, 0);
    lua_rawset(state, LUA_REGISTRYINDEX);
    // The hook stays set once the run is over: a metamethod the script left
    // behind runs on the same budget when a reader reaches it.
    lua_sethook(state, budgetHook, LUA_MASKCOUNT, BUDGET_STEP);
    int status = 0;
    {
        ScriptRunWatch watch(name);
        // The whole text, as Lua's own loaders read a file: cut at a 0 byte
        // it would run part of the script without a word. Lua reads a 0
        // byte in a string or a comment as any other, and elsewhere fails
        // with "unexpected symbol" on its line.
        status = luaL_loadbuffer(state, text.data(), text.size(), name.c_str());
        if (status == 0)
            status = lua_pcall(state, 0, LUA_MULTRET, 0);
    }
    if (status != 0 && error) {
        const char* message = lua_tostring(state, -1);
        *error = message ? message : "unknown Lua error";
    }
    lua_settop(state, top);
    return status == 0;
}

namespace {

void protectedGet(lua_State* state, int index, const char* key)
{
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(state) + index + 1;
    const bool keyOnStack = key == nullptr;
    lua_pushlightuserdata(state, &gProtectedGetKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
    if (!lua_isfunction(state, -1)) {
        // A state not made by newScriptState.
        lua_pop(state, 1);
        lua_pushcfunction(state, getUnprotected);
    }
    lua_pushvalue(state, index);
    if (keyOnStack) {
        lua_pushnil(state);
        lua_pushvalue(state, -4);
    } else {
        lua_pushlightuserdata(state, const_cast<char*>(key));
    }
    const std::string_view name = runningScriptName(state);
    int status = 0;
    {
        ScriptRunWatch watch(name);
        status = lua_pcall(state, keyOnStack ? 3 : 2, 1, 0);
    }
    if (status != 0) {
        void* memory = nullptr;
        if (lua_getallocf(state, &memory) == cappedAlloc) {
            auto* owner = static_cast<ScriptMemory*>(memory);
            const char* message = lua_tostring(state, -1);
            if (owner->readError.empty()) {
                owner->readError = message ? message : "unknown Lua error";
                log(formatString("ERROR: script '%.*s' failed while it was read: %s", int(name.size()), name.data(),
                                 owner->readError.c_str()));
            }
        }
        lua_pop(state, 1);
        lua_pushnil(state);
    }
    if (keyOnStack)
        lua_remove(state, -2);
}

}  // namespace

void protectedGetField(lua_State* state, int index, const char* key)
{
    protectedGet(state, index, key);
}

void protectedGetTable(lua_State* state, int index)
{
    protectedGet(state, index, nullptr);
}

std::string scriptReadError(lua_State* state)
{
    void* memory = nullptr;
    if (lua_getallocf(state, &memory) != cappedAlloc)
        return {};
    return static_cast<ScriptMemory*>(memory)->readError;
}

bool LuaStackSlot::isNumber() const
{
    return lua_isnumber(mState, mIndex) != 0;
}

float LuaStackSlot::toFloat() const
{
    return isNumber() ? float(lua_tonumber(mState, mIndex)) : 0.0f;
}

bool LuaStackSlot::getFloatPair(float& a, float& b) const
{
    float* const outputs[] = {&a, &b};
    return readFloats(mState, mIndex, outputs, 2);
}

bool LuaStackSlot::getFiveFloats(float& a, float& b, float& c, float& d, float& e) const
{
    float* const outputs[] = {&a, &b, &c, &d, &e};
    return readFloats(mState, mIndex, outputs, 5);
}

LuaStackGuard::LuaStackGuard(lua_State* state) : mState(state), mTop(lua_gettop(state)) {}

LuaStackGuard::~LuaStackGuard()
{
    lua_settop(mState, mTop);
}

LuaContext::LuaContext() : mState(newScriptState()), mOwned(true) {}

LuaContext::LuaContext(lua_State* state) : mState(state), mOwned(false) {}

LuaContext::~LuaContext()
{
    if (mOwned)
        closeScriptState(mState);
}

bool LuaContext::runFile(const std::string& name, std::string* error)
{
    if (error)
        error->clear();
    std::vector<char> text;
    if (!loadWholeResource("default", name, text))
        return false;
    return runScriptText(mState, text, name, error);
}

LuaStackSlot LuaContext::getGlobal(const std::string& name)
{
    protectedGetField(mState, LUA_GLOBALSINDEX, name.c_str());
    return LuaStackSlot(mState, lua_gettop(mState));
}

}  // namespace VQ
