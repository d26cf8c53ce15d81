// A picture drawn stretched is sampled across each edge from the opposite
// one (textures repeat): where the opposite edge is opaque, the edge shows a
// faint line of it, as the menu's banner did along its foot and the far
// pass's peaks did across the sky. Such pictures keep those rows clear.

#include <gtest/gtest.h>

#include <string>

#include "support/picture.h"

TEST(PictureEdges, StretchedPicturesKeepTheRowsTheirOppositeEdgesSampleClear)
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
        ASSERT_TRUE(picture.read(std::string(LANTERRA_SOURCE_DIR) + "/media/images/" + c.file, true));
        const uint32_t w = picture.width, h = picture.height;
        const auto alpha = [&](uint32_t x, uint32_t y) { return int(picture.rgb[(size_t(y) * w + x) * 4 + 3]); };
        int opaque = 0;
        for (uint32_t x = 0; x < w; ++x)
            opaque += (c.top ? alpha(x, 0) : 0) + (c.bottom ? alpha(x, h - 1) : 0) > 0 ? 1 : 0;
        for (uint32_t y = 0; y < h; ++y)
            opaque += (c.left ? alpha(0, y) : 0) + (c.right ? alpha(w - 1, y) : 0) > 0 ? 1 : 0;
        EXPECT_EQ(opaque, 0);
    }
}
