// The game's window on a real X server (Xvfb), as the window manager and the
// player see it: nothing of the desktop under it before its first frame, no
// window on screen before that frame and none at a size it then leaves, a
// windowed form that fits the screen with size limits the window manager
// can use.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <tuple>

#include "support/driver_session.h"
#include "support/game_sandbox.h"
#include "support/picture.h"
#include "support/x_display.h"

using namespace TestSupport;

namespace {

struct SizeHints {
    int minWidth = -1;
    int minHeight = -1;
    int maxWidth = -1;
    int maxHeight = -1;
};

SizeHints sizeHints(const XServer& server, const XWindow& window)
{
    SizeHints hints;
    const std::string text = server.run(XPROP, {"-id", window.id, "WM_NORMAL_HINTS"}).output;
    std::smatch found;
    if (std::regex_search(text, found, std::regex(R"(minimum size: (\d+) by (\d+))"))) {
        hints.minWidth = std::stoi(found[1]);
        hints.minHeight = std::stoi(found[2]);
    }
    if (std::regex_search(text, found, std::regex(R"(maximum size: (\d+) by (\d+))"))) {
        hints.maxWidth = std::stoi(found[1]);
        hints.maxHeight = std::stoi(found[2]);
    }
    return hints;
}

// Starts the window program of the tests on the server, in `dir`.
bool startWindowProgram(ChildProcess& program, const XServer& server, const TempDir& dir,
                        const std::vector<std::string>& args)
{
    return program.start(testProgramPath("first_show_window"), args, dir.path(),
                         {{"DISPLAY", server.display()}, {"SDL_VIDEODRIVER", "x11"}});
}

// Whether the file `name` appears in `dir` while the program runs (or
// until it is taken as hung).
bool waitForFile(const TempDir& dir, ChildProcess& program, const std::string& name)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(HANG_SECONDS);
    while (readFile(dir.file(name)).empty() && std::chrono::steady_clock::now() < deadline && program.running())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return !readFile(dir.file(name)).empty();
}

// Where the window's client area is on the screen, and its size.
std::tuple<int, int, int, int> placeOf(const XWindow& window)
{
    return {window.x, window.y, window.width, window.height};
}

size_t pixelsOf(const std::vector<uint32_t>& pixels, uint32_t value)
{
    return size_t(std::count(pixels.begin(), pixels.end(), value));
}

// The window's pixels that are not the frame's.
size_t pixelsDiffering(const std::vector<uint32_t>& pixels, const Picture& frame)
{
    size_t differ = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t* p = &frame.rgb[i * 3];
        differ += pixels[i] != ((uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]);
    }
    return differ;
}

// How many of the window's pixels differ from the frame saved as PNG, once
// it shows the frame or only a hang is left; -1 when the two cannot be
// compared.
long settledDifferingPixels(const XServer& server, const XWindow& window, const std::string& frameFile)
{
    Picture frame;
    if (!frame.read(frameFile))
        return -1;
    const std::vector<uint32_t> pixels = settledPixels(server, window, [&](const std::vector<uint32_t>& p) {
        return p.size() == size_t(frame.width) * frame.height && pixelsDiffering(p, frame) == 0;
    });
    if (pixels.size() != size_t(frame.width) * frame.height)
        return -1;
    return long(pixelsDiffering(pixels, frame));
}

// The game in its windowed form on a 1280 x 800 server of its own (the
// woven root of old, which shows wherever the window shows nothing), at the
// main menu.
struct WindowedGame {
    XServer server{"1280x800x24", {"-retro"}};
    GameSandbox sandbox;
    std::unique_ptr<DriverSession> driver;
    XWindow window;

    ::testing::AssertionResult start()
    {
        if (server.display().empty())
            return ::testing::AssertionFailure() << "no X server";
        showGameOn(sandbox, server, false);
        // The window's pixels are read off the X server: every frame drawn.
        driver = std::make_unique<DriverSession>(sandbox, std::vector<std::string>{"--seed", "1"});
        if (::testing::AssertionResult reached = driver->reachMainMenu(); !reached)
            return reached;
        window = findWindow(server, "Lanterra", driver->process());
        if (window.id.empty())
            return ::testing::AssertionFailure() << "no game window";
        return ::testing::AssertionSuccess();
    }
};

}  // namespace

TEST(RealWindow, TheFirstShowIsBlackNotTheDesktopUnderIt)
{
    if (!haveTools({XVFB, XWININFO, XWD}))
        GTEST_SKIP() << "Xvfb, xwininfo or xwd is not installed";
    // The woven root of old: what shows through a window that has not drawn.
    XServer server("800x600x24", {"-retro"});
    ASSERT_FALSE(server.display().empty());
    TempDir dir;
    ChildProcess program;
    ASSERT_TRUE(startWindowProgram(program, server, dir, {"320", "200"}));
    waitForFile(dir, program, "shown.txt");
    const XWindow window = findWindow(server, "First show", program);
    ASSERT_FALSE(window.id.empty()) << program.wait(1).output;
    EXPECT_EQ(window.width, 320);
    EXPECT_EQ(window.height, 200);
    const std::vector<uint32_t> pixels =
        settledPixels(server, window, [](const std::vector<uint32_t>& p) { return pixelsOf(p, 0) == p.size(); });
    ASSERT_EQ(pixels.size(), 320u * 200u);
    EXPECT_EQ(pixelsOf(pixels, 0), pixels.size());
    program.sendSignal(SIGTERM);
    EXPECT_TRUE(program.wait().exited);
}

// The window stays off the screen while its form is set (windowed first,
// then full screen, as a new player's start goes), and is first mapped with
// its picture already in it and at the size full screen gives: nothing of
// the desktop, no black stage, no windowed size that then grows.
TEST(RealWindow, TheWindowIsFirstMappedWithItsPictureInItsFinalForm)
{
    if (!haveTools({XVFB, XWININFO, XWD}))
        GTEST_SKIP() << "Xvfb, xwininfo or xwd is not installed";
    XServer server("800x600x24", {"-retro"});
    ASSERT_FALSE(server.display().empty());
    TempDir dir;
    ChildProcess program;
    ASSERT_TRUE(startWindowProgram(program, server, dir, {"320", "200", "--full", "--picture"}));
    ASSERT_TRUE(waitForFile(dir, program, "formed.txt")) << program.wait(1).output;
    const XWindow formed = findWindow(server, "First show", program);
    ASSERT_FALSE(formed.id.empty());
    EXPECT_FALSE(formed.viewable) << "mapped before its first picture";

    writeFile(dir.file("go.txt"), "go\n");
    ASSERT_TRUE(waitForFile(dir, program, "shown.txt")) << program.wait(1).output;
    const XWindow shown = findWindow(server, "First show", program);
    EXPECT_TRUE(shown.viewable);
    EXPECT_EQ(placeOf(shown), std::make_tuple(0, 0, 800, 600));
    const std::vector<uint32_t> pixels = windowPixels(server, shown);
    ASSERT_EQ(pixels.size(), size_t(shown.width) * size_t(shown.height));
    EXPECT_EQ(pixelsOf(pixels, 0xE0A030u), pixels.size());
    program.sendSignal(SIGTERM);
    EXPECT_TRUE(program.wait().exited);
}

// The game's window appears with the game's first frame: the driver holds
// the game after its first frame until told more, and by then the window is
// on screen, covering it as the new player's full screen asks, with that
// frame in it; it keeps that place and size.
TEST(RealWindow, TheGameAppearsWithItsFirstFrameAtTheSizeItKeeps)
{
    if (!haveTools({XVFB, XWININFO, XWD}))
        GTEST_SKIP() << "Xvfb, xwininfo or xwd is not installed";
    XServer server("1024x768x24", {"-retro"});
    ASSERT_FALSE(server.display().empty());
    GameSandbox sandbox;
    showGameOn(sandbox, server, true);
    // The window's pixels are read off the X server: every frame drawn.
    DriverSession driver(sandbox, {"--seed", "1"});
    driver.sync();
    const XWindow first = findWindow(server, "Lanterra", driver.process());
    ASSERT_FALSE(first.id.empty());
    EXPECT_TRUE(first.viewable);
    EXPECT_EQ(placeOf(first), std::make_tuple(0, 0, 1024, 768));
    const std::vector<uint32_t> pixels = windowPixels(server, first);
    driver.send("shot " + sandbox.file("first.png"));
    driver.sync();
    Picture frame;
    ASSERT_TRUE(frame.read(sandbox.file("first.png")));
    ASSERT_EQ(pixels.size(), size_t(frame.width) * frame.height);
    EXPECT_EQ(pixelsDiffering(pixels, frame), 0u) << "of " << pixels.size() << " pixels";

    ASSERT_TRUE(driver.reachMainMenu());
    const XWindow later = findWindow(server, "Lanterra", driver.process());
    EXPECT_EQ(later.id, first.id);
    EXPECT_EQ(placeOf(later), placeOf(first));
    const ProcessResult result = driver.quit();
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.output;
}

TEST(RealWindow, TheWindowedFormFitsTheScreenWithinLimitsTheWindowManagerCanUse)
{
    if (!haveTools({XVFB, XWININFO, XPROP}))
        GTEST_SKIP() << "Xvfb, xwininfo or xprop is not installed";
    struct Case {
        int width;
        int height;
    };
    // A screen too small for the game's size, and one smaller than the
    // least size the player may drag the window to.
    for (const Case c : {Case{1280, 800}, Case{600, 400}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        XServer server(std::to_string(c.width) + "x" + std::to_string(c.height) + "x24");
        ASSERT_FALSE(server.display().empty());
        GameSandbox sandbox;
        showGameOn(sandbox, server, false);
        ChildProcess game;
        ASSERT_TRUE(sandbox.start(game, gamePath()));
        ASSERT_TRUE(sandbox.waitForLog("void MainMenu::initialize() -end", game));
        const XWindow window = findWindow(server, "Lanterra", game);
        ASSERT_FALSE(window.id.empty());
        EXPECT_GE(window.x, 0);
        EXPECT_GE(window.y, 0);
        EXPECT_LE(window.x + window.width, c.width);
        EXPECT_LE(window.y + window.height, c.height);
        // The window manager may make it smaller, down to the least size
        // or the window's own when that is smaller, and no larger than it
        // fits; a minimum equal to the maximum would lock it.
        const SizeHints hints = sizeHints(server, window);
        EXPECT_EQ(hints.maxWidth, window.width);
        EXPECT_EQ(hints.maxHeight, window.height);
        EXPECT_EQ(hints.minWidth, std::min(640, window.width));
        EXPECT_EQ(hints.minHeight, std::min(480, window.height));

        game.sendSignal(SIGTERM);
        const ProcessResult result = game.wait();
        EXPECT_TRUE(result.exited && result.exitCode == 0) << result.output;
    }
}

// Full screen on a real X server: another window taking the focus
// deactivates the game and asks its window to minimise (the bare server has
// no window manager to do it, so the driver reports the request); the focus
// given back activates it again.
TEST(RealWindow, FocusLostInFullScreenDeactivatesAndMinimisesAndReturns)
{
    if (!haveTools({XVFB, XWININFO, XDOTOOL}))
        GTEST_SKIP() << "Xvfb, xwininfo or xdotool is not installed";
    XServer server("1024x768x24");
    ASSERT_FALSE(server.display().empty());
    GameSandbox sandbox;
    showGameOn(sandbox, server, true);
    DriverSession driver(sandbox);
    ASSERT_TRUE(driver.reachMainMenu());
    const XWindow game = findWindow(server, "Lanterra", driver.process());
    ASSERT_FALSE(game.id.empty());
    server.run(XDOTOOL, {"windowfocus", "--sync", game.id});
    EXPECT_EQ(driver.awaitAnswer("focus", "focus active 1 minimise 0"), "focus active 1 minimise 0");

    TempDir dir;
    ChildProcess other;
    ASSERT_TRUE(startWindowProgram(other, server, dir, {"320", "200"}));
    // Shown, it may have taken the focus as it came up: once is all it does.
    ASSERT_TRUE(waitForFile(dir, other, "shown.txt")) << other.wait(1).output;
    const XWindow otherWindow = findWindow(server, "First show", other);
    ASSERT_FALSE(otherWindow.id.empty());
    server.run(XDOTOOL, {"windowfocus", "--sync", otherWindow.id});
    EXPECT_EQ(driver.awaitAnswer("focus", "focus active 0 minimise 1"), "focus active 0 minimise 1");

    server.run(XDOTOOL, {"windowfocus", "--sync", game.id});
    EXPECT_EQ(driver.awaitAnswer("focus", "focus active 1 minimise 1"), "focus active 1 minimise 1");

    other.sendSignal(SIGTERM);
    other.wait();
    const ProcessResult result = driver.quit();
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.output;
}

// A window unmapped and mapped again (what minimising and restoring do)
// shows the whole frame again, not only what moved: with the focus given
// back as a window manager would, from the frames drawn next; left without
// it, the game draws nothing new and shows its last frame again.
TEST(RealWindow, AWindowMappedAgainShowsTheWholeFrameAgain)
{
    if (!haveTools({XVFB, XWININFO, XWD, XDOTOOL}))
        GTEST_SKIP() << "Xvfb, xwininfo, xwd or xdotool is not installed";
    for (const bool focusBack : {true, false}) {
        SCOPED_TRACE(focusBack ? "focus given back" : "left without the focus");
        WindowedGame game;
        ASSERT_TRUE(game.start());
        game.driver->send("wait 1");
        game.driver->send("shot " + game.sandbox.file("before.png"));
        game.driver->sync();
        // Each step once the game has heard of the one before.
        game.server.run(XDOTOOL, {"windowunmap", "--sync", game.window.id});
        const auto unmapped = [](const std::string& seen) { return seen.ends_with(" unmapped 1"); };
        EXPECT_TRUE(unmapped(game.driver->awaitAnswer("seen", unmapped)));
        game.server.run(XDOTOOL, {"windowmap", "--sync", game.window.id});
        EXPECT_EQ(game.driver->awaitAnswer("seen", "seen covered 0 unmapped 0"), "seen covered 0 unmapped 0");
        if (focusBack) {
            game.server.run(XDOTOOL, {"windowfocus", "--sync", game.window.id});
            const auto active = [](const std::string& focus) { return focus.starts_with("focus active 1 "); };
            EXPECT_TRUE(active(game.driver->awaitAnswer("focus", active)));
        }
        game.driver->send("wait 0.5");
        if (focusBack)
            game.driver->send("shot " + game.sandbox.file("shown.png"));
        game.driver->sync();
        const std::string shown = game.sandbox.file(focusBack ? "shown.png" : "before.png");
        EXPECT_EQ(settledDifferingPixels(game.server, game.window, shown), 0);
        const ProcessResult result = game.driver->quit();
        EXPECT_TRUE(result.exited && result.exitCode == 0) << result.output;
    }
}

// Wholly covered by another window while it keeps the focus, the game
// draws nothing and runs on; uncovered, it shows its whole frame, not only
// what moved meanwhile. Covered in part, it draws as ever.
TEST(RealWindow, ACoveredWindowIsNotDrawnAndShowsItsWholeFrameWhenUncovered)
{
    if (!haveTools({XVFB, XWININFO, XWD, XDOTOOL}))
        GTEST_SKIP() << "Xvfb, xwininfo, xwd or xdotool is not installed";
    WindowedGame game;
    ASSERT_TRUE(game.start());
    EXPECT_EQ(game.driver->awaitAnswer("seen", "seen covered 0 unmapped 0"), "seen covered 0 unmapped 0");

    // The other window at the screen's top-left corner: the whole screen,
    // or its top half.
    const struct Case {
        const char* height;
        const char* seen;
    } cases[] = {
        {"800", "seen covered 1 unmapped 0"},
        {"400", "seen covered 0 unmapped 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        TempDir dir;
        ChildProcess other;
        ASSERT_TRUE(startWindowProgram(other, game.server, dir, {"1280", c.height}));
        ASSERT_FALSE(findWindow(game.server, "First show", other).id.empty());
        // The other window takes the focus as it comes up, which may be
        // after it is found: the game gets it back, still under the other
        // one, as often as it takes until the game says it has it.
        EXPECT_EQ(game.driver->awaitAnswer("focus", "focus active 1 minimise 0",
                                           [&] { game.server.run(XDOTOOL, {"windowfocus", "--sync", game.window.id}); }),
                  "focus active 1 minimise 0");
        EXPECT_EQ(game.driver->awaitAnswer("seen", c.seen), c.seen);

        other.sendSignal(SIGTERM);
        other.wait();
        EXPECT_EQ(game.driver->awaitAnswer("seen", "seen covered 0 unmapped 0"), "seen covered 0 unmapped 0");
        game.driver->send("shot " + game.sandbox.file("shown.png"));
        game.driver->sync();
        EXPECT_EQ(settledDifferingPixels(game.server, game.window, game.sandbox.file("shown.png")), 0);
    }
    const ProcessResult result = game.driver->quit();
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.output;
}
