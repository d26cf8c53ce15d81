// Videos in the real game, headless: the capture driver queues two clips
// made at run time and saves a frame during each and one after the queue
// has run out.

#include <gtest/gtest.h>

#include <array>

#include "support/game_sandbox.h"
#include "support/picture.h"

using namespace TestSupport;

namespace {

// Red, green and blue of a pixel.
std::array<int, 3> colourAt(const Picture& picture, uint32_t x, uint32_t y)
{
    const size_t i = (size_t(y) * picture.width + x) * 3;
    return {picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]};
}

// The night sky of the clips: blue well above red and green.
bool isNightSky(const std::array<int, 3>& c)
{
    return c[2] > 60 && c[2] > c[0] + 25 && c[2] > c[1] + 25;
}

}  // namespace

TEST(VideoCapture, TwoQueuedClipsFillTheWindowAndThenTheGameReturns)
{
    GameSandbox sandbox;
    ChildProcess driver;
    const std::string prefix = sandbox.file("video");
    ASSERT_TRUE(driver.start(testProgramPath("video_capture"), {prefix}, sandbox.path(), sandbox.env()));
    const ProcessResult result = driver.wait();
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("gave up"), std::string::npos) << result.output;

    Picture first, second, after;
    ASSERT_TRUE(first.read(prefix + "_1.png")) << result.output;
    ASSERT_TRUE(second.read(prefix + "_2.png")) << result.output;
    ASSERT_TRUE(after.read(prefix + "_3.png")) << result.output;
    // The sky covers the window's top from edge to edge during both clips.
    for (const Picture* shot : {&first, &second})
        for (uint32_t x : {2u, shot->width / 2, shot->width - 3})
            EXPECT_TRUE(isNightSky(colourAt(*shot, x, shot->height / 5))) << x;
    // After the queue: the game's own frame, the main menu's parchment panel
    // beside its buttons (left of the middle button; the menu scales with the
    // window's height).
    const std::array<int, 3> panel = colourAt(after, after.width / 2 - after.height * 12 / 100, after.height / 2);
    EXPECT_TRUE(panel[0] > 180 && panel[1] > 160 && panel[2] > 110) << panel[0] << " " << panel[1] << " " << panel[2];

    int comments = 0;
    for (const std::string& line : sandbox.logLines())
        comments += line == "VideoSurface: dump comments";
    EXPECT_EQ(comments, 2);
    EXPECT_TRUE(sandbox.logContains("TITLE=Lantern"));
}
