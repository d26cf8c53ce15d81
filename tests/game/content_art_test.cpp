// The drawn pictures where a player met a seam: the edges a stretched
// picture samples, and the map panel's mail button.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/picture.h"
#include "support/test_support.h"

namespace {

const std::string MEDIA = std::string(LANTERRA_SOURCE_DIR) + "/media/";

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// A sprite's source rectangle in a sprite table script.
Rect sourceRect(const std::string& script, const std::string& table)
{
    std::smatch m;
    const std::string text = TestSupport::readFile(MEDIA + "scripts/" + script);
    const std::regex pattern(table + R"( = \{[^}]*SrcRect0 = \{ (\d+), (\d+), (\d+), (\d+) \})");
    if (!std::regex_search(text, m, pattern))
        return {};
    return {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
}

// A pixel of a picture read with its alpha: red, green, blue and alpha.
const uint8_t* pixel(const TestSupport::Picture& picture, uint32_t x, uint32_t y)
{
    return &picture.rgb[(size_t(y) * picture.width + x) * 4];
}

// Red, green and blue summed.
int shade(const uint8_t* p)
{
    return int(p[0]) + p[1] + p[2];
}

}  // namespace

// A picture drawn stretched is sampled across each edge from the opposite
// one (textures repeat): where the opposite edge is opaque, the edge shows a
// faint line of it, as the menu's banner did along its foot and the far
// pass's peaks did across the sky. Such pictures keep those rows clear.

TEST(ContentArt, StretchedPicturesKeepTheRowsTheirOppositeEdgesSampleClear)
{
    struct Case {
        const char* file;
        bool top, bottom, left, right;  // the rows and columns that must be clear
    };
    const Case cases[] = {
        // The banner waves as a mesh: all four sides.
        {"banner.png", true, true, true, true},
        // The peaks stand in the sky with their foot hidden behind the near
        // ridge: the foot's row would show along their top.
        {"story_peaks.png", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TestSupport::Picture picture;
        ASSERT_TRUE(picture.read(MEDIA + "images/" + c.file, true));
        const uint32_t w = picture.width, h = picture.height;
        const auto alpha = [&](uint32_t x, uint32_t y) { return int(pixel(picture, x, y)[3]); };
        int opaque = 0;
        for (uint32_t x = 0; x < w; ++x)
            opaque += (c.top ? alpha(x, 0) : 0) + (c.bottom ? alpha(x, h - 1) : 0) > 0 ? 1 : 0;
        for (uint32_t y = 0; y < h; ++y)
            opaque += (c.left ? alpha(0, y) : 0) + (c.right ? alpha(w - 1, y) : 0) > 0 ? 1 : 0;
        EXPECT_EQ(opaque, 0);
    }
}

// The mail button stands beside the menu button on the map's top panel and
// is a button of the same round shape: a parchment patch with a red dot
// beside it did not read as mail.
TEST(ContentArt, TheMailButtonIsARoundButtonLikeTheMenusBesideIt)
{
    TestSupport::Picture atlas;
    ASSERT_TRUE(atlas.read(MEDIA + "images/map.png", true));
    const Rect mail = sourceRect("map_sprites.lua", "MailScroll");
    const Rect menu = sourceRect("map_sprites.lua", "MenuButton");
    const int w = mail.right - mail.left, h = mail.bottom - mail.top;
    ASSERT_GT(w, 0);
    ASSERT_EQ(w, menu.right - menu.left);
    ASSERT_EQ(h, menu.bottom - menu.top);
    const auto solid = [&](int x, int y) { return pixel(atlas, uint32_t(x), uint32_t(y))[3] > 128; };
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            differing += solid(mail.left + x, mail.top + y) != solid(menu.left + x, menu.top + y) ? 1 : 0;
    EXPECT_LT(differing, w * h / 50);
}

// The menu's banner is drawn stretched well past its size on large screens,
// where a hem line along its slanting swallowtail cut that steps from one
// texel row to the next shows as a staircase. Up from the cut, every column
// goes from the dark outline to the brass hem: most columns meet the
// boundary partway through a texel and blend the two there.
TEST(ContentArt, TheBannersHemBlendsAlongItsSlantingCut)
{
    TestSupport::Picture picture;
    ASSERT_TRUE(picture.read(MEDIA + "images/banner.png", true));
    const uint32_t w = picture.width, h = picture.height;
    const auto at = [&](uint32_t x, uint32_t y) { return pixel(picture, x, y); };
    constexpr int OUTLINE = 66, BRASS = 380;  // the outline's shade, and below the darkest brass
    // Columns clear of the side hems.
    const uint32_t first = 12, last = w - 12;
    int blended = 0;
    for (uint32_t x = first; x < last; ++x) {
        uint32_t y = h - 1;
        while (y > 0 && !(at(x, y)[3] == 255 && shade(at(x, y)) >= BRASS))
            --y;
        ASSERT_TRUE(y > h / 2 && y + 1 < h) << "column " << x << " has no hem above the cut";
        const uint8_t* below = at(x, y + 1);
        blended += below[3] == 255 && shade(below) > OUTLINE + 14 && shade(below) < BRASS ? 1 : 0;
    }
    EXPECT_GE(blended, int(last - first) * 3 / 4);
}

// The lantern emblem in the banner's middle is stretched as far as the hem.
// Its dark outline is curved: along most rows, the step from the lit body
// into the outline falls partway through a texel and blends the two there,
// where a texel-sampled ring goes straight from body to outline, a staircase.
TEST(ContentArt, TheBannersLanternOutlineBlendsAlongItsCurve)
{
    TestSupport::Picture picture;
    ASSERT_TRUE(picture.read(MEDIA + "images/banner.png", true));
    const auto shadeAt = [&](uint32_t x, uint32_t y) { return shade(pixel(picture, x, y)); };
    constexpr int OUTLINE = 66, LIT = 350;  // the outline's shade, and below the body's darkest
    constexpr uint32_t CX = 128, CY = 54;   // the body's centre; its half-height is 28
    int rows = 0, blended = 0;
    for (uint32_t y = CY - 18; y <= CY + 18; ++y) {
        for (int side : {-1, 1}) {
            uint32_t x = CX;
            while (shadeAt(x, y) >= LIT && x > CX - 30 && x < CX + 30)
                x = uint32_t(int(x) + side);
            ASSERT_NE(shadeAt(x, y), shadeAt(CX, CY)) << "row " << y << " has no outline";
            ++rows;
            blended += shadeAt(x, y) > OUTLINE + 14 ? 1 : 0;
        }
    }
    EXPECT_GE(blended, rows / 2);
}
