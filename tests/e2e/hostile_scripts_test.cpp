// Level scripts written to escape or to hang, as a player might be handed
// one: the game starts (every campaign level's script runs at start-up for
// its star scores), touches nothing outside itself, and neither a hang nor
// a close during one keeps it running.

#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "e2e/game_driver_support.h"
#include "script_watchdog.h"
#include "support/x_display.h"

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

namespace {

// Levels 1 and 2 fail at once, so their lines in the log tell where the
// start-up is; level 3 is stuck in a pattern that backtracks for far longer
// than any test runs, inside one library call where no count hook fires.
const std::map<std::string, std::string> STUCK_AT_LEVEL_3 = {
    {"levels/level_1.lua", "error('first')"},
    {"levels/level_2.lua", "error('second')"},
    {"levels/level_3.lua", "string.find(string.rep('a', 100), '.-.-.-.-.-.-.-.-.-.-b')\nGameField = {}"},
};
constexpr const char* BEFORE_STUCK = "ERROR: Script 'level_2_lua' failed";

}  // namespace

TEST(HostileScripts, AScriptStuckInALibraryCallEndsInTheFatalReportNamingIt)
{
    GameSandbox sandbox(STUCK_AT_LEVEL_3);
    const int limitSeconds = VQ::SCRIPT_TIME_LIMIT_MILLISECONDS / 1000;
    ChildProcess game;
    ASSERT_TRUE(sandbox.start(game, gamePath()));
    // The limit is on the script's processor time, which a busy machine
    // stretches in wall time only: the game's whole processor time is
    // bounded, its start-up and its report beside the script's limit.
    const ProcessResult result = game.waitWithin(limitSeconds + 20.0 * SANITIZER_TIME_FACTOR);
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_TRUE(sandbox.logContains("Description:\n  Script 'level_3_lua' ran past its time limit of " +
                                    std::to_string(limitSeconds) + " seconds"))
        << readFile(sandbox.logPath());
}

// Closed by a signal or by the window manager while the main thread is
// stuck, the game ends without waiting for the script, and the saves stay
// as they were.
TEST(HostileScripts, ACloseWhileAScriptIsStuckEndsTheGameWithoutWaitingForIt)
{
    const bool haveX = haveTools({XVFB, XWININFO});
    // ThreadSanitizer holds a signal back until the thread it came to calls
    // into code the sanitizer sees, and the stuck thread runs in Lua's own
    // library, which it does not: the signal never reaches the game there.
#if defined(__SANITIZE_THREAD__)
    const bool signalsArrive = false;
#else
    const bool signalsArrive = true;
#endif
    for (const int close : {SIGTERM, SIGINT, SIGHUP, 0}) {
        SCOPED_TRACE(close == 0 ? "the window's close" : strsignal(close));
        if ((close == 0 && !haveX) || (close != 0 && !signalsArrive))
            continue;
        std::unique_ptr<XServer> server;
        GameSandbox sandbox(STUCK_AT_LEVEL_3);
        writeMapProgress(sandbox);
        if (close == 0) {
            server = std::make_unique<XServer>("1280x800x24");
            ASSERT_FALSE(server->display().empty());
            sandbox.env()["SDL_VIDEODRIVER"] = "x11";
            sandbox.env()["DISPLAY"] = server->display();
        }
        const std::string profile = saveFolder(sandbox) + "profile_0.dat";
        const std::vector<uint8_t> saved = bytesOf(profile);
        ChildProcess game;
        ASSERT_TRUE(sandbox.start(game, gamePath()));
        ASSERT_TRUE(sandbox.waitForLog(BEFORE_STUCK, game)) << game.wait(1).output;
        XWindow window;
        if (close == 0) {
            window = findWindow(*server, "Lanterra", game);
            ASSERT_FALSE(window.id.empty());
        }
        const double before = game.processorSeconds();
        if (close == 0)
            ASSERT_TRUE(sendWindowClose(*server, window));
        else
            game.sendSignal(close);
        const ProcessResult result = game.wait();
        ASSERT_TRUE(result.exited) << result.output;
        EXPECT_EQ(result.exitCode, 0);
        // The game gives the script 1 s after the close; waiting for it would
        // take what is left of its limit of 10 s of processor time. The rest
        // of the bound is for the end itself.
        EXPECT_LT(result.processorSeconds - before, 6.0 * SANITIZER_TIME_FACTOR);
        EXPECT_TRUE(sandbox.logContains("WARNING: Script 'level_3_lua' still runs 1 s after the game was closed"))
            << readFile(sandbox.logPath());
        EXPECT_EQ(bytesOf(profile), saved);
    }
}
