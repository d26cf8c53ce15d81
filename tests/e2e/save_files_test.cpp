// The game keeps the player between runs: a headless start and an orderly
// end leave the profile files in the save folder.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>

#include "meta/player_profile.h"
#include "save_fixtures_core.h"
#include "support/game_sandbox.h"
#include "support/save_fixture.h"

using namespace TestSupport;

namespace {

using Bytes = std::vector<uint8_t>;

// Starts the game, waits until it runs, ends it with SIGTERM.
void runOnce(GameSandbox& sandbox)
{
    ChildProcess game;
    ASSERT_TRUE(sandbox.start(game, gamePath()));
    ASSERT_TRUE(sandbox.waitForLog("void GameApplication::create()", game)) << game.wait(1).output;
    game.sendSignal(SIGTERM);
    const ProcessResult result = game.wait();
    ASSERT_TRUE(result.exited) << result.output;
    ASSERT_EQ(result.exitCode, 0) << result.output;
}

}  // namespace

TEST(GameSaves, FirstRunLeavesBothProfileFiles)
{
    GameSandbox sandbox;
    runOnce(sandbox);
    const std::string folder = saveFolder(sandbox);
    EXPECT_EQ(bytesOf(folder + "last_profile.dat"), (Bytes{0, 0, 0, 0, 0x41, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const std::unique_ptr<PlayerProfile> profile = profileIn(bytesOf(folder + "profile_0.dat"));
    EXPECT_EQ(profile->silver, 350);
    EXPECT_EQ(profile->gold, 20);
    EXPECT_EQ(profile->launchCount, 1);
}

TEST(GameSaves, TheProfileIsLoadedAndSavedBack)
{
    GameSandbox sandbox;
    SaveFixtures::ProfileValues values = SaveFixtures::freshProfile();
    values.silver = 999;
    values.launchCount = 4;
    writeProfile(sandbox, values);
    const std::string folder = saveFolder(sandbox);

    runOnce(sandbox);
    const std::unique_ptr<PlayerProfile> profile = profileIn(bytesOf(folder + "profile_0.dat"));
    EXPECT_EQ(profile->silver, 999);
    EXPECT_EQ(profile->launchCount, 5);
    EXPECT_EQ(profile->createdAt, SaveFixtures::FIXED_NOW);
}

// A player's save of the shipped campaign (its first part won, the second
// begun) after the next version appends a level to the first part: the
// game reads the progress and writes it back in the campaign's new shape,
// the added level not played.
TEST(GameSaves, AShippedCampaignsSaveKeepsItsProgressAfterALevelIsAddedToTheFirstPart)
{
    const std::string grown = shippedCampaignWithALevelAdded();
    ASSERT_FALSE(grown.empty());
    GameSandbox sandbox({{"scripts/main_mode.lua", grown}});
    SaveFixtures::MainModeValues campaign = SaveFixtures::unplayedCampaign(shippedCampaignShape());
    std::vector<SaveFixtures::PartValues>& parts = campaign.episodes[0];
    for (size_t l = 0; l < parts[0].levels.size(); ++l)
        parts[0].levels[l] = {1, int32_t(1000 + l)};
    parts[1].locked = 0;
    parts[1].levels[0] = {1, 3000};
    campaign.hasProgress = 1;
    campaign.partIndex = 1;
    campaign.levelIndex = 1;
    writeProfile(sandbox, SaveFixtures::freshProfile(), campaign);

    runOnce(sandbox);
    EXPECT_FALSE(sandbox.logContains("WARNING: Save section 'MainMode'"));
    parts[0].levels.push_back({});
    const std::vector<uint8_t> file = bytesOf(saveFolder(sandbox) + "profile_0.dat");
    const std::vector<uint8_t> section = SaveFixtures::mainModeSection(12, campaign).bytes();
    EXPECT_NE(std::search(file.begin(), file.end(), section.begin(), section.end()), file.end())
        << "the progress, in the new shape";
}

// A player who won every level of the campaign as it shipped with 34 levels
// (the snowy pass its last part), saved in that version's profile file,
// starts the version that appends the harbour: the game reads the records
// and writes them back with the harbour after them, shut and unplayed (and
// whatever else the campaign has grown by since, unplayed).
TEST(GameSaves, AFinishedThirtyFourLevelCampaignKeepsItsProgressWhenTheHarbourIsAppended)
{
    GameSandbox sandbox;
    SaveFixtures::MainModeValues campaign = SaveFixtures::unplayedCampaign(thirtyFourLevelShape());
    int32_t score = 1000;
    for (auto& episode : campaign.episodes)
        for (SaveFixtures::PartValues& part : episode) {
            part.locked = 0;
            for (SaveFixtures::LevelValues& level : part.levels)
                level = {1, score += 10};
        }
    campaign.hasProgress = 1;
    campaign.episodeIndex = 1;
    campaign.levelIndex = 4;
    writeProfile(sandbox, SaveFixtures::freshProfile(), campaign);

    runOnce(sandbox);
    EXPECT_FALSE(sandbox.logContains("WARNING: Save section 'MainMode'"));
    const SaveFixtures::CampaignShape shape = shippedCampaignShape();
    ASSERT_TRUE(campaignGrows(thirtyFourLevelShape(), shape));
    ASSERT_GE(shape.at(1).size(), 2u) << "the harbour after the snowy pass";
    campaign = grownTo(campaign, shape);
    const std::vector<uint8_t> file = bytesOf(saveFolder(sandbox) + "profile_0.dat");
    const std::vector<uint8_t> section = SaveFixtures::mainModeSection(12, campaign).bytes();
    EXPECT_NE(std::search(file.begin(), file.end(), section.begin(), section.end()), file.end())
        << "every record kept, the harbour after them";
}
