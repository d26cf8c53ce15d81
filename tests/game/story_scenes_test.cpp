// The cut-scenes' pieces stand where a player expects them: a lamp post on a
// ridge stands in the ground along the whole width of its foot, not beside
// the slope in the air.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "support/picture.h"

namespace {

const std::string MEDIA = std::string(LANTERRA_SOURCE_DIR) + "/media/";

// The first row of each column of a picture whose alpha is over half.
std::vector<int> topRows(const TestSupport::Picture& picture, int x0, int width, int height)
{
    std::vector<int> rows;
    for (int x = x0; x < x0 + width; ++x) {
        int y = 0;
        while (y < height && picture.rgb[(size_t(y) * picture.width + size_t(x)) * 4 + 3] <= 128)
            ++y;
        rows.push_back(y);
    }
    return rows;
}

}  // namespace

TEST(StoryScenes, EveryLampPostOnARidgeStandsInItAcrossItsFoot)
{
    TestSupport::Picture hills, story;
    ASSERT_TRUE(hills.read(MEDIA + "images/menu_hills.png", true));
    ASSERT_TRUE(story.read(MEDIA + "images/story.png", true));
    // "Hills" is the whole picture; "LampDark" is story.png's 64 x 192 at
    // its top left (story_sprites.lua).
    const std::vector<int> ridge = topRows(hills, 0, int(hills.width), int(hills.height));
    constexpr int LAMP_W = 64, LAMP_H = 192;
    int foot = 0;
    for (int y = 0; y < LAMP_H; ++y)
        for (int x = 0; x < LAMP_W; ++x)
            if (story.rgb[(size_t(y) * story.width + size_t(x)) * 4 + 3] > 128)
                foot = y + 1;
    std::vector<int> footColumns;
    for (int x = 0; x < LAMP_W; ++x)
        if (story.rgb[(size_t(foot - 1) * story.width + size_t(x)) * 4 + 3] > 128)
            footColumns.push_back(x);
    ASSERT_FALSE(footColumns.empty());

    int lamps = 0;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((MEDIA + "scenes/dialog_2.xml").c_str()));
    for (const pugi::xpath_node& hit : doc.select_nodes("//Object[@tablename='Hills']/Childs/"
                                                        "Object[@tablename='LampDark']")) {
        const pugi::xml_node at = hit.node().child("Parameters");
        const std::string name = hit.node().attribute("name").value();
        SCOPED_TRACE(name);
        ++lamps;
        // In the ridge picture's own units (the lamp is its child).
        const float x = at.attribute("X").as_float(), y = at.attribute("Y").as_float();
        const float scale = at.attribute("scaleX").as_float();
        const float bottom = y + float(foot) * scale;
        for (int column = int(x + float(footColumns.front()) * scale);
             column <= int(x + float(footColumns.back() + 1) * scale); ++column) {
            ASSERT_GE(column, 0);
            ASSERT_LT(column, int(ridge.size()));
            EXPECT_GE(bottom, float(ridge[size_t(column)]) + 4.0f) << "clear of the ground at " << column;
            EXPECT_LE(bottom, float(ridge[size_t(column)]) + 30.0f) << "buried at " << column;
        }
    }
    EXPECT_EQ(lamps, 8) << "the seven road lamps and the cold one";
}
