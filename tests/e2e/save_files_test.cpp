// The game keeps the player between runs: a headless start and an orderly
// end leave the profile files in the save folder, and a profile it cannot
// take whole is not written over before its bytes are kept beside it.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>

#include "meta/player_profile.h"
#include "save_fixtures_core.h"
#include "support/game_sandbox.h"
#include "support/save_fixture.h"

using namespace TestSupport;
using SaveFixtures::HexText;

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

// A player who won the first level (best 1660, one star, 351 silver).
SaveFixtures::ProfileValues playersProfile()
{
    SaveFixtures::ProfileValues values = SaveFixtures::freshProfile();
    values.silver = 351;
    values.levelStars = 1;
    return values;
}

SaveFixtures::MainModeValues playersCampaign(SaveFixtures::CampaignShape shape)
{
    SaveFixtures::MainModeValues campaign = SaveFixtures::unplayedCampaign(shape);
    campaign.episodes[0][0].levels[0] = {1, 1660};
    campaign.hasProgress = 1;
    campaign.levelIndex = 1;
    return campaign;
}

// The file with its section count replaced, its sum made again.
Bytes withSectionCount(Bytes file, uint32_t count)
{
    for (size_t i = 0; i < 4; ++i)
        file[8 + i] = uint8_t(count >> (8 * i));
    HexText payload;
    payload.field(Bytes(file.begin() + 8, file.end()), "payload");
    return SaveFixtures::saveFile(payload).bytes();
}

bool holdsBytes(const Bytes& file, const Bytes& part)
{
    return std::search(file.begin(), file.end(), part.begin(), part.end()) != file.end();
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

// "last_profile.dat" naming a profile whose file is not there (a file lost,
// or a save folder put together from two machines) loads the profile that
// is there: one start and close keep every byte of the player's progress.
TEST(GameSaves, ALastProfileNamingAnAbsentProfileKeepsThePlayersProfile)
{
    for (const uint64_t named : {uint64_t(7), uint64_t(1) << 56, UINT64_MAX}) {
        SCOPED_TRACE(named);
        GameSandbox sandbox;
        const SaveFixtures::MainModeValues campaign = playersCampaign(shippedCampaignShape());
        writeProfile(sandbox, playersProfile(), campaign);
        const std::string folder = saveFolder(sandbox);
        HexText id;
        id.u64(named, "an absent profile");
        const Bytes last = SaveFixtures::saveFile(id).bytes();
        writeFile(folder + "last_profile.dat", std::string(last.begin(), last.end()));

        runOnce(sandbox);
        const Bytes file = bytesOf(folder + "profile_0.dat");
        const std::unique_ptr<PlayerProfile> profile = profileIn(file);
        EXPECT_EQ(profile->silver, 351);
        EXPECT_EQ(profile->levelStars, 1);
        EXPECT_TRUE(holdsBytes(file, SaveFixtures::mainModeSection(12, campaign).bytes())) << "level 1 won, 1660";
        EXPECT_TRUE(sandbox.logContains("' that 'last_profile.dat' names is missing; '" + folder +
                                        "profile_0.dat', the profile there saved last, is loaded"));
        EXPECT_FALSE(std::filesystem::exists(folder + "profile_0.dat.bad"));
    }
}

// A profile whose section count is lower than the sections it holds is
// damaged (the sections after the count would go unread) and one whose
// campaign section does not fit the campaign (a newer version's, with a
// level more in the first part) is read in part: after one start and close
// the file's bytes lie beside it, and the log names both files.
TEST(GameSaves, AProfileNotTakenWholeIsKeptBesideItByteForByte)
{
    const SaveFixtures::MainModeValues campaign = playersCampaign(shippedCampaignShape());
    const Bytes whole = SaveFixtures::profileFileOf(playersProfile(), campaign).bytes();
    SaveFixtures::CampaignShape newer = shippedCampaignShape();
    newer[0][0] += 1;
    const struct {
        const char* what;
        Bytes file;
        const char* why;
        int32_t silver;  // what the game saves over it
    } cases[] = {
        {"a count of 1 for 3 sections", withSectionCount(whole, 1), "failed its checks", 350},
        {"a count of 0 for 3 sections", withSectionCount(whole, 0), "failed its checks", 350},
        {"a campaign section of a level more",
         SaveFixtures::profileFileOf(playersProfile(), playersCampaign(newer)).bytes(), "was read in part", 351},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameSandbox sandbox;
        writeProfile(sandbox, playersProfile(), campaign);
        const std::string folder = saveFolder(sandbox);
        writeFile(folder + "profile_0.dat", std::string(c.file.begin(), c.file.end()));

        runOnce(sandbox);
        EXPECT_EQ(bytesOf(folder + "profile_0.dat.bad"), c.file);
        EXPECT_EQ(profileIn(bytesOf(folder + "profile_0.dat"))->silver, c.silver);
        EXPECT_TRUE(sandbox.logContains("WARNING: Save file '" + folder + "profile_0.dat' " + c.why + "; kept as '" +
                                        folder + "profile_0.dat.bad' (a copy)"));
    }
}
