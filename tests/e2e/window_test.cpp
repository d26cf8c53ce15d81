// The game's window on a real X server (Xvfb): its title and class.

#include <gtest/gtest.h>

#include <signal.h>

#include <map>
#include <string>

#include "support/game_sandbox.h"
#include "support/x_display.h"

using namespace TestSupport;

// Each case gets its own sandbox, with that case's files replaced, and its own Xvfb server. The
// window is then looked up by the case's expected title, and its class pair must be the same in
// both cases.
TEST(GameWindow, TitleComesFromTheTextsAndClassIsFixed)
{
    // The test is skipped, not failed, when the X tools are missing.
    if (!haveTools({XVFB, XWININFO}))
        GTEST_SKIP() << "Xvfb or xwininfo is not installed";

    struct Case {
        const char* name;
        std::map<std::string, std::string> replaced;
        const char* title;
    };
    // The second case swaps in an en/strings.xml whose only entry is OTHER, so the title's key is
    // absent and the expected title is "!ERROR!".
    const Case cases[] = {
        {"sample texts", {}, "Lanterra"},
        {"title key missing",
         {{"en/strings.xml", "<?xml version=\"1.0\"?><root><s><text>OTHER</text><translate>x</translate></s></root>"}},
         "!ERROR!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSandbox sandbox(c.replaced);
        XServer server("1280x1024x24");
        ASSERT_FALSE(server.display().empty());

        // Both variables are set before sandbox.start so the game's SDL window opens on this
        // test's X server.
        sandbox.env()["SDL_VIDEODRIVER"] = "x11";
        sandbox.env()["DISPLAY"] = server.display();
        ChildProcess game;
        ASSERT_TRUE(sandbox.start(game, gamePath()));
        const XWindow window = findWindow(server, c.title, game);
        EXPECT_NE(window.line.find("(\"Brightvale\" \"Brightvale\")"), std::string::npos) << window.line;

        // SIGTERM must lead to a normal exit with code 0, not to death by the signal.
        game.sendSignal(SIGTERM);
        const ProcessResult result = game.wait();
        EXPECT_TRUE(result.exited) << result.output;
        EXPECT_EQ(result.exitCode, 0) << result.output;
    }
}
