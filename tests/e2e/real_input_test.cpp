// Real pointer and key events (XTEST, through xdotool) on the game's real
// window on an X server of the test's own, the game driven line by line:
// a quick tap (press and release before the next frame, as a touchpad
// gives) counts as a held click does, at every corner of a button, and a
// key tapped as quickly counts too.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "render_system.h"
#include "support/driver_session.h"
#include "support/game_sandbox.h"
#include "support/x_display.h"

using namespace TestSupport;

namespace {

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
};

// "node NAME X Y W H" in workspace units.
bool parseNode(const std::string& line, Box& box)
{
    std::istringstream in(line);
    std::string word, name;
    return static_cast<bool>(in >> word >> name >> box.x >> box.y >> box.w >> box.h);
}

// The box on the screen: the workspace fitted into the window's client
// area as the shipped configuration asks (1726 x 970, fit type 1, aspect
// down to 1.33).
Box onScreen(const XWindow& window, const Box& box)
{
    const VQ::WorkspaceViewport fit = VQ::RenderSystem::computeFit(
        VQ::Vector2f(1726, 970), VQ::Vector2f(float(window.width), float(window.height)), 1, 1.0f, 1.33f, false);
    return {float(window.x) + fit.offset.x + box.x * fit.scale, float(window.y) + fit.offset.y + box.y * fit.scale,
            box.w * fit.scale, box.h * fit.scale};
}

}  // namespace

TEST(RealInput, QuickTapsAndHeldClicksCountAtEveryCornerOfAButtonAndAKeyTapCounts)
{
    if (!haveTools({XVFB, XWININFO, XDOTOOL}))
        GTEST_SKIP() << "Xvfb, xwininfo or xdotool is not installed";
    // The narrowest and the widest shapes the game is fitted to; the
    // screens between are the same fitting.
    struct Shape {
        int width, height;
    };
    for (const Shape shape : {Shape{1024, 768}, Shape{2560, 1080}}) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        XServer server(std::to_string(shape.width + 40) + "x" + std::to_string(shape.height + 60) + "x24");
        ASSERT_FALSE(server.display().empty());
        GameSandbox sandbox;
        showGameOn(sandbox, server, false);
        writeFile(sandbox.file("resolution.txt"),
                  std::to_string(shape.width) + "\n" + std::to_string(shape.height) + "\n");
        DriverSession driver(sandbox);
        ASSERT_TRUE(driver.reachMainMenu());
        driver.send("wait 1");
        const XWindow window = findWindow(server, "Lanterra", driver.process());
        ASSERT_EQ(window.width, shape.width);
        ASSERT_EQ(window.height, shape.height);
        Box box;
        ASSERT_TRUE(parseNode(driver.ask("node btnOptions"), box));
        // Two pixels inside an edge of the box on the screen.
        const auto inside = [](float edge, bool low) {
            return std::to_string(low ? int(std::ceil(edge)) + 2 : int(std::floor(edge)) - 2);
        };
        const Box shown = onScreen(window, box);
        const float x0 = shown.x;
        const float y0 = shown.y;
        const float x1 = x0 + shown.w;
        const float y1 = y0 + shown.h;
        for (int corner = 0; corner < 4; ++corner) {
            const std::string x = corner % 2 == 0 ? inside(x0, true) : inside(x1, false);
            const std::string y = corner < 2 ? inside(y0, true) : inside(y1, false);
            for (const bool held : {false, true}) {
                SCOPED_TRACE("corner " + std::to_string(corner) + (held ? " held" : " tapped") + " at " + x + " " +
                             y);
                driver.sync();
                server.run(XDOTOOL, {"mousemove", x, y});
                driver.send("wait 0.1");
                driver.sync();
                if (held) {
                    server.run(XDOTOOL, {"mousedown", "1"});
                    driver.send("wait 0.15");
                    driver.sync();
                    server.run(XDOTOOL, {"mouseup", "1"});
                } else {
                    // Press and release before the driver's next frame.
                    server.run(XDOTOOL, {"click", "1"});
                }
                // The window opens and is closed at the game's pace; the X
                // server's click comes when it comes.
                driver.send("wait 0.6");
                EXPECT_EQ(driver.awaitAnswer("dialog", "dialog options_window_ui"), "dialog options_window_ui");
                driver.ask("tap btnClose");
                driver.send("wait 1");
            }
        }
        // Escape tapped asks the quit question and tapped again takes it back.
        for (const char* expected : {"dialog exit_question_window_ui", "dialog none"}) {
            driver.sync();
            server.run(XDOTOOL, {"key", "Escape"});
            driver.send("wait 1");
            EXPECT_EQ(driver.awaitAnswer("dialog", expected), expected);
        }
        const ProcessResult result = driver.quit();
        EXPECT_TRUE(result.exited && result.exitCode == 0) << result.output;
    }
}

// Full screen asked on a bare X server, where no window manager grants it
// and the window keeps its windowed size: the frame is drawn for that
// window, so a click on what shows as Play's centre (on the window as the X
// server has it) starts the game. (A game started in full screen is given
// the desktop's size before it first shows; the box ticked later asks a
// window already there.)
TEST(RealInput, AClickOnPlayWorksWhenFullScreenIsNotGranted)
{
    if (!haveTools({XVFB, XWININFO, XDOTOOL, XWD}))
        GTEST_SKIP() << "Xvfb, xwininfo, xwd or xdotool is not installed";
    for (const std::string screen : {"1024x768", "2560x1080"}) {
        SCOPED_TRACE(screen);
        XServer server(screen + "x24");
        ASSERT_FALSE(server.display().empty());
        GameSandbox sandbox;
        showGameOn(sandbox, server, false);
        DriverSession driver(sandbox);
        ASSERT_TRUE(driver.reachMainMenu());
        driver.ask("tap btnOptions");
        driver.send("wait 1");
        driver.ask("tap checkFullScreen");
        driver.ask("tap btnAccept");
        driver.send("wait 1");
        driver.sync();
        const XWindow window = findWindow(server, "Lanterra", driver.process());
        ASSERT_FALSE(window.id.empty());
        EXPECT_LT(window.width, std::stoi(screen)) << "full screen granted";
        Box box;
        ASSERT_TRUE(parseNode(driver.ask("node btnStart"), box));
        const Box shown = onScreen(window, box);
        const int x = int(shown.x + shown.w / 2);
        const int y = int(shown.y + shown.h / 2);
        // The button is drawn there: its face is a bright orange. The window
        // shows a frame only when asked to (--pixels-on-demand).
        driver.send("show");
        driver.sync();
        const int faceX = int(shown.x + shown.w * 0.15f);
        const size_t faceAt = size_t(y - window.y) * size_t(window.width) + size_t(faceX - window.x);
        const auto bright = [](uint32_t pixel) { return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) > 300u; };
        const std::vector<uint32_t> pixels = settledPixels(
            server, window, [&](const std::vector<uint32_t>& p) { return p.size() > faceAt && bright(p[faceAt]); });
        ASSERT_EQ(pixels.size(), size_t(window.width) * size_t(window.height));
        EXPECT_TRUE(bright(pixels[faceAt])) << std::hex << pixels[faceAt];
        server.run(XDOTOOL, {"mousemove", std::to_string(x), std::to_string(y)});
        driver.send("wait 0.1");
        driver.sync();
        server.run(XDOTOOL, {"click", "1"});
        const auto started = [](const std::string& state) { return state.starts_with("state MovieState"); };
        EXPECT_TRUE(started(driver.awaitAnswer("state", started)));
        const ProcessResult result = driver.quit();
        EXPECT_TRUE(result.exited && result.exitCode == 0) << result.output;
    }
}

// The same through the headless driver's own tap: press and release
// between two frames open the window as a click a frame each does.
TEST(RealInput, TheDriversTapInOneFrameCountsAsItsClick)
{
    GameSandbox sandbox;
    DriverSession driver(sandbox);
    ASSERT_TRUE(driver.reachMainMenu());
    Box box;
    ASSERT_TRUE(parseNode(driver.ask("node btnOptions"), box));
    // Its top-left corner, where a quick tap used to fall through.
    driver.send("click " + std::to_string(int(box.x) + 2) + " " + std::to_string(int(box.y) + 2) + " tap");
    driver.send("wait 1");
    EXPECT_EQ(driver.ask("dialog"), "dialog options_window_ui");
    const ProcessResult result = driver.quit();
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.output;
}

// A locked level tapped on the map opens nothing, but its medallion shakes
// and its padlock rattles (its sound node starts).
TEST(RealInput, ALockedLevelTappedShakesAndRattlesAndOpensNothing)
{
    GameSandbox sandbox;
    DriverSession driver(sandbox);
    ASSERT_TRUE(driver.reachMainMenu());
    // Through the intro, which moves on by itself.
    driver.ask("tap btnStart");
    ASSERT_EQ(driver.ask("until MainModeMap 60").rfind("state MainModeMap", 0), 0u);
    driver.send("wait 2");
    driver.sync();
    const auto rattles = [&] {
        int count = 0;
        for (const std::string& line : sandbox.logLines())
            count += line.find("SoundSceneNode::updateDerived, createAndPlay") != std::string::npos;
        return count;
    };
    const int before = rattles();
    EXPECT_NE(driver.ask("tap #level_3").find("tap #level_3 "), std::string::npos);
    driver.send("wait 0.2");
    driver.send("shot shaking.png");
    driver.send("wait 1");
    EXPECT_EQ(driver.ask("dialog"), "dialog none");
    EXPECT_EQ(rattles(), before + 1);
    // The open level still opens its start window.
    driver.ask("tap #level_1");
    driver.send("wait 1.5");
    EXPECT_EQ(driver.ask("dialog"), "dialog play_level_window_ui");
    const ProcessResult result = driver.quit();
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.output;
}
