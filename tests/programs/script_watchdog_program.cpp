// Child program for the script watchdog's tests: with a time limit of half a
// second, runs a script stuck in a library call ("run"), reads a table
// whose metamethod is stuck there ("read"), runs a script that waits a
// second and a half without using the processor ("waiting"), runs scripts
// that use 1.25 s of processor time together in a group bounded at 1 s
// ("group"), or runs an honest script in such a group and stays a second
// past the limit ("honest"). With the limit of a run raised: one script of
// 2 s in a group bounded at 1 s ("group_running"), or four scripts of N ms
// together in a group far from its bound ("slow N"). Or, with saves "a" and
// "b" queued on a disk that takes nothing until the game's end begins,
// closes and runs a script stuck in a library call, the disk then
// answering ("stuck_after_close answering") or never
// ("stuck_after_close silent"). Then ends with status 0. The fatal report
// and the log's lines go to the standard error (there is no log).
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <time.h>

#include "fatal_error.h"
#include "lua_context.h"
#include "meta/save_writer.h"
#include "script_watchdog.h"

extern "C" {
#include <lua.h>
}

namespace {

const std::string STUCK = "string.find(string.rep('a', 100), '.-.-.-.-.-.-.-.-.-.-b')";

std::vector<char> chunk(const std::string& text)
{
    return std::vector<char>(text.begin(), text.end());
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

// burn(s): keeps the processor busy for s seconds of this thread's time,
// as a long library call does.
int burn(lua_State* state)
{
    const double until = threadSeconds() + lua_tonumber(state, 1);
    while (threadSeconds() < until) {
    }
    return 0;
}

// wait(s): s seconds of wall time without the processor, as a run does
// while a busy machine gives its thread no turn.
int wait(lua_State* state)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(lua_tonumber(state, 1)));
    return 0;
}

// The disk of "stuck_after_close": takes nothing until the end begins,
// then, when it answers, writes each file's bytes as they are.
std::atomic<bool> gEnding{false};
bool gDiskAnswers = false;

bool writeWhenEnding(const SaveWriter::File& file, SaveFile::WriteFailure&)
{
    while (!gEnding.load() || !gDiskAnswers)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ofstream(file.path, std::ios::binary).write(reinterpret_cast<const char*>(file.bytes.data()),
                                                       std::streamsize(file.bytes.size()));
    return true;
}

void finishOnceEnding(std::chrono::milliseconds bound, const char* end)
{
    gEnding.store(true);
    SaveWriter::finishAll(bound, end);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    VQ::setScriptTimeLimitMilliseconds(500);
    VQ::LuaContext context;
    lua_register(context.state(), "burn", burn);
    lua_register(context.state(), "wait", wait);
    if (mode == "run") {
        VQ::runScriptText(context.state(), chunk(STUCK), "stuck_in_its_run");
    } else if (mode == "read") {
        VQ::runScriptText(context.state(),
                          chunk("T = setmetatable({}, { __index = function() " + STUCK + " end })"),
                          "stuck_in_a_read");
        VQ::LuaStackGuard guard(context.state());
        VQ::protectedGetField(context.state(), context.getGlobal("T").index(), "anything");
    } else if (mode == "waiting") {
        VQ::runScriptText(context.state(), chunk("wait(1.5)"), "waiting");
    } else if (mode == "group") {
        VQ::ScriptGroupWatch group("in the group", 1000);
        for (const char* name : {"slow_a", "slow_b", "slow_c", "slow_d"}) {
            const double seconds = std::strcmp(name, "slow_b") == 0 ? 0.05 : 0.4;
            VQ::runScriptText(context.state(), chunk("burn(" + std::to_string(seconds) + ")"), name);
        }
        // The watchdog looks a tenth of a second at a time, later on a busy
        // machine: its report ends the process while this waits; a minute
        // passes only when it never comes.
        std::this_thread::sleep_for(std::chrono::seconds(60));
    } else if (mode == "group_running") {
        VQ::setScriptTimeLimitMilliseconds(3000);
        VQ::ScriptGroupWatch group("in the group", 1000);
        VQ::runScriptText(context.state(), chunk("burn(2)"), "long_run");
    } else if (mode == "slow" && argc > 2) {
        const double seconds = std::atof(argv[2]) / 1000;
        VQ::setScriptTimeLimitMilliseconds(int(seconds * 1000) + 60'000);
        VQ::ScriptGroupWatch group("in the group", int(seconds * 1000) + 60'000);
        for (const char* name : {"slow_a", "slow_b", "slow_c", "slow_d"})
            VQ::runScriptText(context.state(), chunk("burn(" + std::to_string(seconds / 4) + ")"), name);
    } else if (mode == "stuck_after_close" && argc > 2) {
        gDiskAnswers = std::strcmp(argv[2], "answering") == 0;
        VQ::setScriptTimeLimitMilliseconds(600'000);
        SaveWriter writer(writeWhenEnding);
        if (!writer.start())
            return 1;
        VQ::setFatalFinishHook(finishOnceEnding);
        writer.queue({{"a", {'a'}}, {"b", {'b'}}});
        VQ::watchStoppedScripts(true);
        VQ::runScriptText(context.state(), chunk(STUCK), "stuck_after_close");
    } else if (mode == "honest") {
        VQ::ScriptGroupWatch group("in the group", 1000);
        VQ::runScriptText(context.state(), chunk("T = { 1, 2, 3 }"), "honest");
        VQ::LuaStackGuard guard(context.state());
        VQ::protectedGetField(context.state(), context.getGlobal("T").index(), "anything");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    return 0;
}
