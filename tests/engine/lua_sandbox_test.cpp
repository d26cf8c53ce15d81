// What a data script can reach: the libraries content is made with, and no
// path to files, processes, other code or the hook that holds its budget.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "lua_context.h"
#include "platform/console_output.h"
#include "support/test_support.h"

extern "C" {
#include <lua.h>
}

using namespace TestSupport;

namespace {

std::vector<char> chunk(const std::string& text)
{
    return std::vector<char>(text.begin(), text.end());
}

}  // namespace

TEST(ScriptSandbox, AScriptSeesTheContentLibrariesAndNothingElse)
{
    VQ::LuaContext context;
    lua_State* state = context.state();
    std::vector<std::string> globals;
    lua_pushnil(state);
    while (lua_next(state, LUA_GLOBALSINDEX) != 0) {
        lua_pop(state, 1);
        globals.push_back(lua_tostring(state, -1));
    }
    std::sort(globals.begin(), globals.end());
    const std::vector<std::string> expected = {
        "_G",       "_VERSION", "assert", "error",    "gcinfo", "getmetatable", "ipairs",   "math",
        "next",     "pairs",    "pcall",  "print",    "rawequal", "rawget",     "rawset",   "select",
        "setmetatable", "string", "table", "tonumber", "tostring", "type",      "unpack",   "xpcall",
    };
    EXPECT_EQ(globals, expected);
    // A method call on a string finds the same table, without dump.
    std::string error;
    EXPECT_TRUE(VQ::runScriptText(state,
                                  chunk("assert(string.dump == nil and getmetatable('').__index == string)\n"
                                        "assert(('x'):rep(2) == 'xx')"),
                                  "strings", &error))
        << error;
}

// print writes as Lua's own does (tostring of each value, tabs between, a
// line end), to the console's queue.
TEST(ScriptSandbox, PrintWritesItsValuesAsLuaDoes)
{
    VQ::LuaContext context;
    VQ::flushConsole();
    testing::internal::CaptureStdout();
    std::string error;
    const bool ran = VQ::runScriptText(
        context.state(), chunk("print(1, nil, true, 'x', setmetatable({}, {__tostring = function() return 't' end}))"),
        "printing", &error);
    VQ::flushConsole();
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ran) << error;
    EXPECT_EQ(console, "1\tnil\ttrue\tx\tt\n");
}

// Each of these succeeds and leaves its trace (a file, a command run, a
// global set by loaded code, a loop past the budget) where a script has the
// whole standard library; in the sandbox each fails at its first step.
TEST(ScriptSandbox, EscapesFailAndLeaveNoTrace)
{
    TempDir dir;
    const std::string trace = dir.file("trace");
    writeFile(dir.file("other.lua"), "reached = true");
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"io.open", "local f = io.open(TRACE, 'w') f:write('x') f:close()"},
        {"os.execute", "os.execute('touch ' .. TRACE)"},
        {"io.popen", "io.popen('touch ' .. TRACE):close()"},
        {"loaded bytecode", "loadstring(string.dump(function() reached = true end))()"},
        {"dump through a string", "reached = #getmetatable('').__index.dump(function() end) > 0"},
        {"package.loaded.debug", "package.loaded.debug.sethook()\nfor i = 1, 1e7 do end\nreached = true"},
        {"require 'debug'", "require('debug').sethook()\nfor i = 1, 1e7 do end\nreached = true"},
        {"dofile", "dofile(OTHER)"},
        {"loadfile", "loadfile(OTHER)()"},
        {"a C library", "reached = package.loadlib('libc.so.6', '*')"},
        {"a stopped collector", "collectgarbage('stop')\nreached = true"},
        {"environments", "reached = getfenv(0) ~= nil"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VQ::LuaContext context;
        std::string error;
        const std::string text =
            "TRACE = '" + trace + "'\nOTHER = '" + dir.file("other.lua") + "'\n" + std::string(c.text);
        EXPECT_FALSE(VQ::runScriptText(context.state(), chunk(text), c.name, &error, 1'000'000));
        EXPECT_NE(error.find("a nil value"), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::remove(trace));
        VQ::LuaStackGuard guard(context.state());
        EXPECT_TRUE(lua_isnil(context.state(), context.getGlobal("reached").index()));
    }
}
