// Child program for the script watchdog's tests: with a time limit of half a
// second, runs a script stuck in a library call ("run"), reads a table
// whose metamethod is stuck there ("read"), or runs an honest script and
// stays a second past the limit ("honest"); then ends with status 0. The
// fatal report goes to the standard error (there is no log).
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "lua_context.h"
#include "script_watchdog.h"

namespace {

const std::string STUCK = "string.find(string.rep('a', 100), '.-.-.-.-.-.-.-.-.-.-b')";

std::vector<char> chunk(const std::string& text)
{
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back('\0');
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    VQ::setScriptTimeLimitMilliseconds(500);
    VQ::LuaContext context;
    if (mode == "run") {
        VQ::runScriptText(context.state(), chunk(STUCK), "stuck_in_its_run");
    } else if (mode == "read") {
        VQ::runScriptText(context.state(),
                          chunk("T = setmetatable({}, { __index = function() " + STUCK + " end })"),
                          "stuck_in_a_read");
        VQ::LuaStackGuard guard(context.state());
        VQ::protectedGetField(context.state(), context.getGlobal("T").index(), "anything");
    } else if (mode == "honest") {
        VQ::runScriptText(context.state(), chunk("T = { 1, 2, 3 }"), "honest");
        VQ::LuaStackGuard guard(context.state());
        VQ::protectedGetField(context.state(), context.getGlobal("T").index(), "anything");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    return 0;
}
