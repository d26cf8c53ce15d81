// The game program with a console that takes nothing: its standard output
// and error a pipe nobody reads, and a level script that prints 64 MB at
// its top (every campaign level's script runs at start-up). The start
// comes to its end, a close (as the levels are read, or once started) ends
// the game in its usual bound, and VQ.log holds every line to the last. A console read again before the close gets
// the log's lines in order, to the last one before the exit, and one line
// saying how many were left out.

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>

#include "support/game_sandbox.h"

using namespace TestSupport;

namespace {

// The device is ready and the level scripts run next.
constexpr const char* BEFORE_LEVELS_LINE = "Resetting done.";
// The game's start-up, level scripts included, is done.
constexpr const char* STARTED_LINE = "void GameApplication::create()";

// The log's lines as the console shows them: with the time in front and a
// blank after.
std::vector<std::string> consoleLogLines(const std::string& output)
{
    std::vector<std::string> lines;
    for (const std::string& line : splitLines(output)) {
        const std::string text = stripLogPrefix(line);
        if (!text.empty() && text.back() == ' ')
            lines.push_back(text.substr(0, text.size() - 1));
    }
    return lines;
}

}  // namespace

TEST(GameConsole, AConsoleThatTakesNothingHoldsNeitherTheStartNorTheClose)
{
    const std::string level = readFile(std::string(LANTERRA_SOURCE_DIR) + "/media/levels/level_1.lua");
    const std::string large = "for i = 1, 64 do print(string.rep(\"p\", 1048576)) end\n";
    // Lines the queue can hold: it fills, and the log's own lines that
    // follow find no room either.
    const std::string many = "for i = 1, 1024 do print(string.rep(\"p\", 65536)) end\n";
    struct Case {
        const char* what;
        const std::string& prints;
        const char* closeAfter;
        bool readAgain;
    };
    for (const Case& c : {
             Case{"64 lines of 1 MB, closed as the levels are read, never read", large, BEFORE_LEVELS_LINE, false},
             Case{"1024 lines of 64 KB, closed when started, never read", many, STARTED_LINE, false},
             Case{"1024 lines of 64 KB, closed when started, read again", many, STARTED_LINE, true},
         }) {
        SCOPED_TRACE(c.what);
        GameSandbox sandbox({{"levels/level_1.lua", c.prints + level}});
        ChildProcess game;
        game.holdOutput(true);
        ASSERT_TRUE(sandbox.start(game, gamePath()));
        ASSERT_TRUE(sandbox.waitForLog(c.closeAfter, game)) << readFile(sandbox.logPath());
        if (c.readAgain) {
            game.holdOutput(false);
            game.running();
        }
        const double before = game.processorSeconds();
        game.sendSignal(SIGTERM);
        // A console that holds the end holds it for good: only a hang is
        // waited out. Waiting for the printing script would take its work.
        const ProcessResult result = game.wait();
        ASSERT_TRUE(result.exited) << readFile(sandbox.logPath());
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_LT(result.processorSeconds - before, 8.0 * SANITIZER_TIME_FACTOR);

        // The log goes on to its last line: the memory report that closes
        // an orderly end, or the line of a script that still ran a second
        // after the close (Lua's string.rep of 1 MB takes tens of
        // milliseconds, so the 64 take seconds).
        const std::vector<std::string> lines = sandbox.logLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.back() == "*******************************" ||
                    lines.back().rfind("WARNING: Script 'level_1_lua' still runs 1 s after the game was closed", 0) ==
                        0)
            << lines.back();
        if (!c.readAgain)
            continue;
        std::vector<std::string> logged;
        for (const std::string& line : splitLines(readFile(sandbox.logPath())))
            if (!stripLogPrefix(line).empty())
                logged.push_back(stripLogPrefix(line));
        const std::vector<std::string> shown = consoleLogLines(result.output);
        ASSERT_FALSE(shown.empty()) << result.output.substr(0, 2000);
        // In order, the last one before the exit included.
        size_t at = 0;
        for (const std::string& line : shown) {
            while (at < logged.size() && logged[at] != line)
                ++at;
            ASSERT_LT(at, logged.size()) << "shown out of order or not logged: " << line;
        }
        EXPECT_EQ(shown.back(), logged.back());
        const size_t noted = result.output.find(" lines were left out here: the standard output took no more\n");
        ASSERT_NE(noted, std::string::npos);
        EXPECT_EQ(result.output.find(" lines were left out here", noted + 1), std::string::npos)
            << "said more than once";
    }
}

// Started with no console at all (a launcher's `>&-`), the files the game
// opens first must not take the console's descriptors: the lock file would
// get every line, a megabyte a print.
TEST(GameConsole, AGameStartedWithItsConsoleClosedWritesNoLineIntoItsFiles)
{
    const std::string level = readFile(std::string(LANTERRA_SOURCE_DIR) + "/media/levels/level_1.lua");
    for (const char* closing : {">&- 2>&-", "<&- >&- 2>&-"}) {
        SCOPED_TRACE(closing);
        GameSandbox sandbox({{"levels/level_1.lua", "print(string.rep(\"p\", 1048576))\n" + level}});
        ChildProcess game;
        ASSERT_TRUE(game.start("/bin/sh", {"-c", std::string("exec \"$0\" ") + closing, gamePath()}, sandbox.path(),
                               sandbox.env()));
        ASSERT_TRUE(sandbox.waitForLog(STARTED_LINE, game)) << readFile(sandbox.logPath());
        game.sendSignal(SIGTERM);
        const ProcessResult result = game.wait();
        ASSERT_TRUE(result.exited) << readFile(sandbox.logPath());
        EXPECT_EQ(result.exitCode, 0);

        const std::string lock = saveFolder(sandbox) + "Lanterra.lock";
        ASSERT_TRUE(std::filesystem::exists(lock));
        EXPECT_EQ(std::filesystem::file_size(lock), 0u);
        const std::vector<std::string> lines = sandbox.logLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "*******************************");
        EXPECT_TRUE(result.output.empty()) << result.output.substr(0, 200);
    }
}
