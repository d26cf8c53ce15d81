// The gate before each part of the campaign: its price comes with the
// part's content, and the map opens it once the player's stars reach it.

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flow/main_mode.h"
#include "flow/main_mode_map_state.h"
#include "meta/player_profile.h"
#include "meta/store.h"
#include "support/save_fixture.h"

namespace {

// Each test runs in its own save folder, with the savers created once the base setup has run.
class CampaignGates : public TestSupport::SaveFolderTest {
protected:
    void SetUp() override
    {
        SaveFolderTest::SetUp();
        createSavers();
    }
    // Both tests call this before constructing MainMode, so the campaign that MainMode builds
    // comes from this text through the package key below.
    void useCampaign(const std::string& text)
    {
        writeContent("main_mode.lua", text);
        mFileSystem->filesOfPackage("default")["main_mode_lua"] = "main_mode.lua";
    }
    // Whether the map of the part's episode, the player standing before the
    // part's shut gate with `stars`, starts to open it.
    bool opens(MainMode& mode, size_t episode, size_t part, int stars)
    {
        profile().levelStars = stars;
        MainModeMapState map(&mode);
        // The map gets one view per part of the episode, in the same order, each with a null node
        // for every level.
        for (const auto& each : mode.episodes[episode]->parts) {
            MapPartView view;
            view.part = each.get();
            view.levelNodes.assign(each->levels.size(), nullptr);
            map.partViews.push_back(view);
        }
        mode.episodeIndex = static_cast<int>(episode);
        mode.partIndex = static_cast<int>(part);
        mode.levelIndex = 0;
        map.displayedEpisode = static_cast<int>(episode);
        // The part is forced shut so that checkGate weighs the stars against the price instead of
        // finding the gate already open.
        mode.episodes[episode]->parts[part]->locked = true;
        map.checkGate();
        // A gate that starts to open moves to CAMERA_PANNING, so any other state counts as shut.
        const bool opening = map.gateState == MainModeMapState::Gate::CAMERA_PANNING;
        map.partViews.clear();
        return opening;
    }

    Store mStore;
};

std::string shippedCampaign()
{
    // If the script cannot be opened, the stream copy fails and the campaign text comes back
    // empty.
    std::ifstream in(std::string(LANTERRA_SOURCE_DIR) + "/media/scripts/main_mode.lua");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(CampaignGates, EveryGateOfTheShippedCampaignOpensAtItsPrice)
{
    useCampaign(shippedCampaign());
    MainMode mode("");
    std::vector<int> prices;
    for (size_t e = 0; e < mode.episodes.size(); ++e) {
        for (size_t p = 0; p < mode.episodes[e]->parts.size(); ++p) {
            if (e == 0 && p == 0)
                continue;  // the road starts open
            SCOPED_TRACE(testing::Message() << "episode " << e << " part " << p);
            const int price = mStore.blockerStarPrice(mode.episodes[e]->parts[p]->id);
            // INT32_MAX is what blockerStarPrice gives for a part with no usable price, as the
            // second test shows.
            ASSERT_LT(price, INT32_MAX);
            EXPECT_TRUE(opens(mode, e, p, price));
            // A price of zero leaves no smaller star count to test, so the one-short check runs
            // only for prices above zero.
            if (price > 0) {
                EXPECT_FALSE(opens(mode, e, p, price - 1));
            }
            prices.push_back(price);
        }
    }
    EXPECT_EQ(prices, (std::vector<int>{40, 85, 135, 170, 220}));
}

TEST_F(CampaignGates, AnAppendedPartBringsItsPriceAndAPartWithoutAUsablePriceStaysShut)
{
    // Nine priced parts, then one with no price and one with a price below zero.
    std::string parts;
    for (int k = 0; k < 11; ++k) {
        // For k below 9 the price is 10*k, so part 8 costs 80. Part 9 gets no gatePrice and part
        // 10 gets -5.
        const std::string price = k < 9 ? ", gatePrice = " + std::to_string(10 * k) : k == 10 ? ", gatePrice = -5" : "";
        parts += "{ levels = { { file = \"part" + std::to_string(k) + "\" } }, openMarker = \"m\"" + price + " },\n";
    }
    useCampaign("episodes = { { mapScene = \"map\", parts = {\n" + parts + "} } }\n");
    MainMode mode("");
    ASSERT_EQ(mode.episodes.at(0)->parts.size(), 11u);
    EXPECT_EQ(mStore.blockerStarPrice(8), 80);
    EXPECT_TRUE(opens(mode, 0, 8, 80));
    EXPECT_FALSE(opens(mode, 0, 8, 79));
    for (int shut : {9, 10}) {
        SCOPED_TRACE(shut);
        EXPECT_EQ(mStore.blockerStarPrice(shut), INT32_MAX);
        // Even INT32_MAX - 1 stars, the most below that marker, leave these parts shut.
        EXPECT_FALSE(opens(mode, 0, size_t(shut), INT32_MAX - 1));
        // Each shut part logs exactly one warning.
        EXPECT_EQ(countLogLines("WARNING: MainMode: part " + std::to_string(shut) +
                                " of the campaign has no gatePrice of zero or more: its gate stays shut"),
                  1);
    }
}

}  // namespace
