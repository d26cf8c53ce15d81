/*
 * Tests computeWindowSizeFrom, which turns a configured size, a fit type, the work area, the
 * border and caption metrics, the desktop and an optional resolution.txt text into a render size,
 * a window size and a position. Each test builds its inputs with the helpers below and checks the
 * fields of the result. The table test also reads each case's name: the words "ignored" and
 * "fitted" there set which flags it expects.
 */
#include <gtest/gtest.h>

#include "shell.h"

using namespace VQ;

namespace {

// Metrics {4, 23} add 8 to the width and 31 to the height of every windowed result. The desktop is
// 40 taller than the work area, and the minimal aspect of 1.33 bounds how far fit type 1 narrows.
WindowSizeInputs inputs(int width, int height, uint32_t fitType, IntRect workArea)
{
    WindowSizeInputs in;
    in.configuredWidth = width;
    in.configuredHeight = height;
    in.fullscreenFitType = fitType;
    in.fullscreenMinimalAspect = 1.33f;
    in.workArea = workArea;
    in.metrics = {4, 23};
    in.desktop = {workArea.width, workArea.height + 40};
    return in;
}

// A work area leaving exactly this client area inside the decorations.
IntRect leaving(int clientWidth, int clientHeight)
{
    // For example, leaving(1000, 700) is {0, 0, 1008, 731}.
    return {0, 0, clientWidth + 8, clientHeight + 8 + 23};
}

}  // namespace

TEST(ComputeWindowSize, WindowedSizesTable)
{
    struct Case {
        const char* name;
        WindowSizeInputs in;
        int width;
        int height;
    };
    auto withFile = [](WindowSizeInputs in, const char* text) {
        in.resolutionFile = std::string(text);
        return in;
    };
    // Headless sizes are bounded by HEADLESS_ROOM rather than by the desktop or the work area.
    auto headless = [](WindowSizeInputs in) {
        in.headless = true;
        return in;
    };
    // Worked numbers: with type 0, 1920x1080 in 1000x700 scales by width to 1000x562.5, truncated
    // to 562. With type 1, 1920x1080 in 1000x800 would narrow to 1.25, below 1.33, so the height
    // becomes 1000/1.33 = 751.9, truncated to 751. A portrait configuration swaps the file's
    // 800x600 to 600x800.
    const Case cases[] = {
        {"fits as configured", inputs(1726, 970, 1, {0, 0, 1920, 1040}), 1726, 970},
        {"type 0 keeps the aspect, width bound", inputs(1920, 1080, 0, leaving(1000, 700)), 1000, 562},
        {"type 0 keeps the aspect, height bound", inputs(1080, 1920, 0, leaving(1000, 700)), 393, 700},
        {"type 1 narrows to the available aspect", inputs(1920, 1080, 1, leaving(1200, 800)), 1200, 800},
        {"type 1 stops at the minimal aspect", inputs(1920, 1080, 1, leaving(1000, 800)), 1000, 751},
        {"resolution.txt, landscape", withFile(inputs(1726, 970, 1, {0, 0, 1920, 1040}), "800\n600\n"), 800, 600},
        {"resolution.txt, portrait", withFile(inputs(970, 1726, 1, {0, 0, 1920, 1040}), "800\n600\n"), 600, 800},
        // Larger than the work area holds: each side is fitted to it.
        {"resolution.txt beyond the work area is fitted", withFile(inputs(1726, 970, 0, leaving(1000, 700)),
                                                                   "2560\r\n1440"), 1000, 700},
        {"resolution.txt too wide is fitted", withFile(inputs(1726, 970, 0, leaving(1000, 700)), "20000\n600"), 1000,
         600},
        {"resolution.txt too high is fitted", withFile(inputs(1726, 970, 0, leaving(1000, 700)), "800\n100000"), 800,
         700},
        {"resolution.txt at int's end is fitted",
         withFile(inputs(1726, 970, 0, leaving(1000, 700)), "2147483647\n2147483647"), 1000, 700},
        {"resolution.txt just fits", withFile(inputs(1726, 970, 0, leaving(1000, 700)), "1000\n700"), 1000, 700},
        // Without a screen the placeholder desktop bounds nothing.
        {"resolution.txt beyond a headless desktop",
         headless(withFile(inputs(1726, 970, 0, leaving(1000, 700)), "1726\n970")), 1726, 970},
        {"resolution.txt beyond any screen is fitted, headless",
         headless(withFile(inputs(1726, 970, 0, leaving(1000, 700)), "100000\n100000")), HEADLESS_ROOM.width,
         HEADLESS_ROOM.height},
        {"resolution.txt with a zero is ignored", withFile(inputs(1920, 1080, 0, leaving(1000, 700)), "0\n600\n"),
         1000, 562},
        {"resolution.txt not a number is ignored", withFile(inputs(1726, 970, 1, {0, 0, 1920, 1040}), "wide\n"),
         1726, 970},
        {"resolution.txt negative is ignored", withFile(inputs(1726, 970, 1, {0, 0, 1920, 1040}), "-800\n600"),
         1726, 970},
        {"resolution.txt with blanks", withFile(inputs(1726, 970, 1, {0, 0, 1920, 1040}), " 800 \t\r\n+600 "), 800,
         600},
        // Not whole numbers: once taken as far as their digits went.
        {"resolution.txt in exponent form is ignored", withFile(inputs(1726, 970, 1, {0, 0, 1920, 1040}), "1e9\n1\n"),
         1726, 970},
        {"resolution.txt with a fraction is ignored", withFile(inputs(1726, 970, 1, {0, 0, 1920, 1040}), "800.5\n600"),
         1726, 970},
        {"resolution.txt past int is ignored",
         withFile(inputs(1726, 970, 1, {0, 0, 1920, 1040}), "99999999999999999999\n600"), 1726, 970},
    };
    for (const Case& c : cases) {
        const WindowSizeResult result = computeWindowSizeFrom(c.in);
        EXPECT_EQ(result.renderSize.width, c.width) << c.name;
        EXPECT_EQ(result.renderSize.height, c.height) << c.name;
        EXPECT_EQ(result.windowSize.width, c.width + 8) << c.name;
        EXPECT_EQ(result.windowSize.height, c.height + 8 + 23) << c.name;
        // Renaming a case changes what it expects: the flags follow the words in its name.
        const bool badFile = std::string(c.name).find("ignored") != std::string::npos;
        EXPECT_EQ(result.resolutionFileIgnored, badFile) << c.name;
        const bool fitted = std::string(c.name).find("fitted") != std::string::npos;
        EXPECT_EQ(result.resolutionFit.cut, fitted) << c.name;
    }
    // The warning names the size asked for and the room there was.
    const WindowSizeResult fitted =
        computeWindowSizeFrom(withFile(inputs(970, 1726, 0, leaving(1000, 700)), "100000\n20000"));
    // The file's 100000 then 20000 are swapped to follow the configured portrait shape, so the
    // asked width is 20000.
    EXPECT_EQ(fitted.resolutionFit.asked.width, 20000);
    EXPECT_EQ(fitted.resolutionFit.asked.height, 100000);
    EXPECT_EQ(fitted.resolutionFit.room.width, 1000);
    EXPECT_EQ(fitted.resolutionFit.room.height, 700);
    // The warning quotes the lines as the file gives them.
    const WindowSizeResult ignored = computeWindowSizeFrom(withFile(inputs(1726, 970, 1, {0, 0, 1920, 1040}), "1e9\r\n1"));
    // The trailing \r is dropped from the quoted line.
    EXPECT_EQ(ignored.ignoredLines[0], "1e9");
    EXPECT_EQ(ignored.ignoredLines[1], "1");
}

TEST(ComputeWindowSize, CentresTheClientAreaInTheWorkArea)
{
    const WindowSizeResult result = computeWindowSizeFrom(inputs(1726, 970, 1, {100, 50, 1920, 1040}));
    // Worked numbers: x = 960 + 100 - 863 = 197 and y = 520 - 11 + 50 - 485 = 74, with 23 / 2
    // truncated to 11.
    EXPECT_EQ(result.position.x, 1920 / 2 + 100 - 1726 / 2);
    EXPECT_EQ(result.position.y, 1040 / 2 - 23 / 2 + 50 - 970 / 2);
}

TEST(ComputeWindowSize, FullScreenTakesTheDesktop)
{
    // Full screen ignores the work area, the decorations and the resolution file, and takes the
    // whole desktop with the window at the origin.
    WindowSizeInputs in = inputs(1726, 970, 1, {0, 0, 1366, 728});
    in.fullscreen = true;
    in.desktop = {1366, 768};
    in.resolutionFile = std::string("800\n600\n");  // windowed form only
    const WindowSizeResult result = computeWindowSizeFrom(in);
    EXPECT_EQ(result.renderSize.width, 1366);
    EXPECT_EQ(result.renderSize.height, 768);
    EXPECT_EQ(result.windowSize.width, 1366);
    EXPECT_EQ(result.windowSize.height, 768);
    EXPECT_EQ(result.position.x, 0);
    EXPECT_EQ(result.position.y, 0);
}

TEST(ComputeWindowSize, TinyWorkAreaStillGivesAWindow)
{
    // A 4x4 work area is smaller than the 8x31 decorations, yet each side of the render size stays
    // at least 1.
    const WindowSizeResult result = computeWindowSizeFrom(inputs(1726, 970, 0, {0, 0, 4, 4}));
    EXPECT_GE(result.renderSize.width, 1);
    EXPECT_GE(result.renderSize.height, 1);
}
