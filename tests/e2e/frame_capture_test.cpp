// The game's frames as a player sees them, saved by the capture driver.

#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>

#include "support/game_sandbox.h"

using namespace TestSupport;

namespace {

// Reads only the PNG header through libpng's simplified API. On failure it returns false and
// leaves width and height as they were.
bool readPngSize(const std::string& path, uint32_t& width, uint32_t& height)
{
    png_image image{};
    // The simplified API needs this version set before begin_read.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    width = image.width;
    height = image.height;
    // begin_read allocated state that only a full read or this free releases, and no pixels are
    // read here.
    png_image_free(&image);
    return true;
}

}  // namespace

TEST(FrameCapture, TheGameDrawsThroughTheRenderDeviceAndEndsCleanly)
{
    GameSandbox sandbox;
    ChildProcess driver;
    const std::string picture = sandbox.file("frame.png");
    ASSERT_TRUE(driver.start(testProgramPath("frame_capture"), {picture, "20"}, sandbox.path(), sandbox.env()));
    const ProcessResult result = driver.wait();
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitCode, 0) << result.output;

    uint32_t width = 0;
    uint32_t height = 0;
    // Only a non-zero size is checked: a PNG was written, whatever it shows.
    ASSERT_TRUE(readPngSize(picture, width, height)) << result.output;
    EXPECT_GT(width, 0u);
    EXPECT_GT(height, 0u);
    // Each line is looked up in the log on its own, so their order is not checked.
    for (const char* line : {"Device Capabilities...", "Resetting DirectX device...", "Resetting done."})
        EXPECT_TRUE(sandbox.logContains(line)) << line;
}
