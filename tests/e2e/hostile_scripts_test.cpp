// Level scripts written to escape or to hang, as a player might be handed
// one: the game starts (every campaign level's script runs at start-up for
// its star scores), touches nothing outside itself, and neither a hang nor
// a close during one keeps it running.

#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/game_driver_support.h"

using namespace TestSupport;
using namespace GameDriverTest;

TEST(HostileScripts, EscapesLeaveNoTraceAndTheMenuComes)
{
    const std::map<std::string, std::string> escapes = {
        {"levels/level_1.lua", "local f = io.open('trace_io_open', 'w') f:write('x') f:close()"},
        {"levels/level_2.lua", "os.execute('touch trace_os_execute')"},
        {"levels/level_3.lua", "local p = io.popen('id; touch trace_io_popen') p:read('*a') p:close()"},
        {"levels/level_4.lua", "os.exit(3)"},
        {"levels/level_5.lua", "loadstring(string.dump(function() os.execute('touch trace_bytecode') end))()"},
        {"levels/level_6.lua", "package.loaded.debug.getregistry()._LOADED.io.open('trace_loaded', 'w'):close()"},
        {"levels/level_7.lua", "require('debug').getregistry()._LOADED.os.execute('touch trace_require')"},
    };
    GameSandbox sandbox(escapes);
    const DriverRun run = drive(sandbox, "until MainMenu\nquit\n");
    ASSERT_TRUE(run.exited) << run.log;
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.out.rfind("state MainMenu ", 0), 0u) << run.out;
    for (const auto& entry : std::filesystem::directory_iterator(sandbox.path()))
        EXPECT_EQ(entry.path().filename().string().rfind("trace_", 0), std::string::npos) << entry.path();
    for (const auto& [file, text] : escapes) {
        const std::string level = std::filesystem::path(file).stem().string() + "_lua";
        EXPECT_TRUE(sandbox.logContains("ERROR: Script '" + level + "' failed: [string \"" + level + "\"]:1: "))
            << level;
    }
}
