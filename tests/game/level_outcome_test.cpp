// What the campaign makes of a won level: the records, stars, silver and
// unlocks a win gives, and where the game goes once the win window closes
// (the map with its walk and award, a cut-scene, or the main menu after the
// catalogue's last level).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "animationeditor/vector_stream.h"
#include "flow/game_state.h"
#include "flow/game_state_manager.h"
#include "flow/main_mode.h"
#include "flow/main_mode_map_state.h"
#include "flow/movie_state.h"
#include "meta/game_properties.h"
#include "meta/player_profile.h"
#include "meta/save_file.h"
#include "meta/save_section.h"
#include "meta/store.h"
#include "support/game_sandbox.h"
#include "support/save_fixture.h"

using namespace TestSupport;

namespace {

// A state that only answers to its name: the test reads where the game was
// sent from the manager's pending state.
class NamedState : public IGameState {
public:
    explicit NamedState(std::string name) : mName(std::move(name)) {}
    void load() override { setLoaded(true); }
    void unload() override { setLoaded(false); }
    void update(float) override {}
    void draw() override {}
    std::string getName() const override { return mName; }

private:
    std::string mName;
};

class LevelOutcomeTest : public SaveFolderTest {
protected:
    void SetUp() override
    {
        SaveFolderTest::SetUp();
        // One part of three levels, then a part of one.
        writeContent("main_mode.lua", "episodes = { { mapScene = 'm', parts = {\n"
                                      "  { levels = { { file = 'a' }, { file = 'b' }, { file = 'c' } } },\n"
                                      "  { levels = { { file = 'd' } } } } } }\n");
        mFileSystem->filesOfPackage("default")["main_mode_lua"] = "main_mode.lua";
        createSavers();
        mMode = std::make_unique<MainMode>("");
        mMode->mapState = &mMap;
        for (const auto& level : {at(0), at(1), at(2), at(3)}) {
            level->starScores[0] = 1000;
            level->starScores[1] = 2000;
            level->starScores[2] = 2500;
        }
        mMode->currentLevel = at(0);
    }
    void TearDown() override
    {
        mMode.reset();
        SaveFolderTest::TearDown();
    }
    LevelInfo* at(int index)
    {
        const int part = index < 3 ? 0 : 1;
        return mMode->episodes[0]->parts[part]->levels[index - part * 3].get();
    }

    MainModeMapState mMap{nullptr};
    std::unique_ptr<MainMode> mMode;
};

// The won level's record and the rewards, as saved.
struct Saved {
    bool completed;
    int best;
    int lives;
    int stars;
    int silver;
    bool operator==(const Saved&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Saved& saved)
{
    return out << "completed " << saved.completed << ", best " << saved.best << ", lives " << saved.lives
               << ", stars " << saved.stars << ", silver " << saved.silver;
}

}  // namespace

TEST_F(LevelOutcomeTest, AWinKeepsTheBestScoreCountsOnlyTheStarsGainedAndPaysASilverAThousand)
{
    struct Case {
        bool replay;
        int bestBefore;
        int score;
        int best;
        int gained;
        int silver;
    };
    const Case cases[] = {
        {false, 0, 12345, 12345, 3, 12},
        {false, 0, 999, 999, 0, 0},
        // A replay from one star to three gains two.
        {true, 1500, 2500, 2500, 2, 2},
        // A worse replay keeps the best score and gains nothing.
        {true, 2500, 1500, 2500, 0, 1},
        {false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        LevelInfo& level = *at(0);
        level.bestScore = c.bestBefore;
        level.completed = c.replay;
        mMode->replay = c.replay;
        mMode->levelStarted = true;
        mMode->episodeIndex = mMode->partIndex = mMode->levelIndex = 0;
        mMode->lives = 2;
        profile().silver = 100;
        profile().levelStars = 5;
        profile().levelWon = 0;
        mMap.awardFlight = false;

        mMode->recordWin(c.score);
        EXPECT_EQ(level.bestScore, c.best);
        EXPECT_TRUE(level.completed);
        EXPECT_FALSE(mMode->levelStarted);
        EXPECT_EQ(mMode->silverReward, c.silver);
        EXPECT_EQ(profile().silver, 100 + c.silver);
        EXPECT_EQ(profile().levelStars, 5 + c.gained);
        EXPECT_EQ(profile().levelWon, 1);
        EXPECT_EQ(mMode->lives, 3);
        EXPECT_TRUE(mMap.awardFlight);
        EXPECT_EQ(mMap.pendingStars, c.gained);
        // Only a first win moves the player on.
        EXPECT_EQ(mMode->levelIndex, c.replay ? 0 : 1);
    }
    // The silver reached the saved profile.
    const std::unique_ptr<PlayerProfile> saved = profileIn(saveBytes("profile_0.dat"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->silver, 100);
}

// A game killed during the end-of-level run keeps the win and its rewards:
// the decided win pays and saves at once all that its score gives, the run
// banks each star it passes with the silver earned so far, and its end pays
// the rest, each reward once.
TEST_F(LevelOutcomeTest, AWinIsPaidWhenDecidedBankedAtEachStarAndSettledAtTheRunsEnd)
{
    MainMode* mode = mMode.get();
    LevelInfo& level = *at(0);
    mProperties->modes[MainMode::SECTION] = std::move(mMode);
    const auto saved = [&] {
        std::vector<uint8_t> payload(SaveFile::MAX_PAYLOAD_BYTES);
        payload.resize(size_t(std::max(SaveFile::read("profile_0.dat", payload.data(), payload.size()), 0)));
        AE::VectorStream stream(payload);
        SectionReader in(stream, "profile_0.dat");
        NamedBlobs sections = readNamedBlobs(in);
        MainMode reread("");
        AE::VectorStream section(sections[MainMode::SECTION]);
        reread.load(section);
        const LevelInfo* level = reread.episodes[0]->parts[0]->levels[0].get();
        const std::unique_ptr<PlayerProfile> profile = profileIn(saveBytes("profile_0.dat"));
        return Saved{level->completed, level->bestScore, reread.lives, profile ? profile->levelStars : -1,
                     profile ? profile->silver : -1};
    };
    // A replay of a one-star level (star scores 1000, 2000, 2500).
    level.bestScore = 1500;
    level.completed = true;
    mode->replay = true;
    mode->levelStarted = true;
    mode->lives = 2;
    profile().levelStars = 5;
    profile().silver = 100;

    mode->recordDecidedWin(1700);
    EXPECT_EQ(saved(), (Saved{true, 1700, 3, 5, 101}));
    // Points that pass no star are not saved on their own.
    EXPECT_FALSE(mode->payWin(1900, false));
    EXPECT_EQ(saved().best, 1700);
    EXPECT_TRUE(mode->payWin(2200, false));
    EXPECT_EQ(saved(), (Saved{true, 2200, 3, 6, 102}));
    EXPECT_TRUE(mode->payWin(2600, false));
    EXPECT_EQ(saved(), (Saved{true, 2600, 3, 7, 102}));
    // A thousand more is a coin, but no star: it waits for the run's end.
    EXPECT_FALSE(mode->payWin(3400, false));
    EXPECT_EQ(saved(), (Saved{true, 2600, 3, 7, 102}));

    // The run's end pays the rest, nothing twice, and shows the whole win.
    mode->recordWin(3400);
    EXPECT_EQ(saved(), (Saved{true, 3400, 3, 7, 103}));
    EXPECT_EQ(mode->silverReward, 3);
    EXPECT_EQ(mMap.pendingStars, 2);
    EXPECT_FALSE(mode->levelStarted);
    EXPECT_FALSE(mode->payWin(5000, true)) << "nothing is pending once the win is paid";
    EXPECT_EQ(profile().levelStars, 7);
}

// Amounts at the ends of their range: the rewards are held at the most a
// profile keeps instead of wrapping round to nothing.
TEST_F(LevelOutcomeTest, RewardsAreHeldAtTheMostAProfileKeeps)
{
    profile().silver = INT32_MAX;
    profile().levelStars = INT32_MAX;
    mMode->recordWin(INT32_MAX);
    EXPECT_EQ(mMode->silverReward, INT32_MAX / 1000);
    EXPECT_EQ(profile().silver, PlayerProfile::MAX_AMOUNT);
    EXPECT_EQ(profile().levelStars, PlayerProfile::MAX_AMOUNT);
}

TEST_F(LevelOutcomeTest, TheStoreUnlocksItsBonusesAtTheirLevelsOnce)
{
    Store store;
    for (int i = 0; i < 12; ++i)
        mMode->episodes[0]->parts[0]->levels.push_back(std::make_unique<LevelInfo>());
    LevelInfo* level = mMode->episodes[0]->parts[0]->levels[5].get();
    mMode->currentLevel = level;

    // Level 5 gives the one-shot bonus 2, never twice.
    level->id = 5;
    profile().unlockedBonuses = {0};
    mMode->recordWin(100);
    mMode->recordWin(100);
    EXPECT_EQ(profile().unlockedBonuses, (std::vector<int32_t>{0, 2}));
    EXPECT_TRUE(profile().unlockedPassiveBonuses.empty());

    // Level 11 the booster 1.
    level->id = 11;
    mMode->recordWin(100);
    EXPECT_EQ(profile().unlockedPassiveBonuses, (std::vector<int32_t>{1}));
    EXPECT_EQ(profile().unlockedBonuses, (std::vector<int32_t>{0, 2}));

    level->id = 4;
    mMode->recordWin(100);
    EXPECT_EQ(profile().unlockedBonuses, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(profile().unlockedPassiveBonuses, (std::vector<int32_t>{1}));
}

// The store unlocks each bonus and booster at a level id, the level's place
// in the campaign; the shipped campaign puts each on a level laid out for
// it. Its levels won in order through the mode unlock each kind at the win
// of its level, named by file, so that a level added before one (which
// moves every id after it) fails here until the store's id is raised, and
// leave the player every bonus and booster the store has.
TEST_F(LevelOutcomeTest, WinningTheShippedCampaignInOrderUnlocksEveryBonusAndBoosterAtItsLevel)
{
    Store store;
    writeContent("main_mode.lua", readFile(std::string(LANTERRA_SOURCE_DIR) + "/media/scripts/main_mode.lua"));
    MainMode campaign("");
    std::vector<LevelInfo*> levels;
    for (const auto& episode : campaign.episodes)
        for (const auto& part : episode->parts)
            for (const auto& level : part->levels)
                levels.push_back(level.get());
    ASSERT_GE(levels.size(), 42u);
    const struct {
        const char* file;
        bool booster;
        int32_t kind;
        const char* what;
    } unlocks[] = {
        {"level_6", false, 2, "the arrows"},
        {"level_12", true, 1, "the moves booster"},
        {"goal_walls", false, 3, "the detonator"},
        {"blocker_chain_bomb", true, 2, "the bomb booster"},
        {"blocker_ice", false, 0, "the comet"},
        {"harbour_3", true, 0, "the colour booster"},
        {"harbour_8", false, 1, "the lightning"},
    };
    const auto has = [](const std::vector<int32_t>& kinds, int32_t kind) {
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
    profile().unlockedBonuses.clear();
    profile().unlockedPassiveBonuses.clear();
    std::vector<bool> reached(std::size(unlocks), false);
    for (LevelInfo* level : levels) {
        SCOPED_TRACE(level->file);
        campaign.currentLevel = level;
        campaign.recordWin(100000);
        for (size_t i = 0; i < std::size(unlocks); ++i) {
            reached[i] = reached[i] || level->file == unlocks[i].file;
            const auto& kinds =
                unlocks[i].booster ? profile().unlockedPassiveBonuses : profile().unlockedBonuses;
            EXPECT_EQ(has(kinds, unlocks[i].kind), reached[i]) << unlocks[i].what;
        }
    }
    for (size_t i = 0; i < std::size(unlocks); ++i)
        EXPECT_TRUE(reached[i]) << unlocks[i].file << " is not in the campaign";
    std::vector<int32_t> bonuses = profile().unlockedBonuses, boosters = profile().unlockedPassiveBonuses;
    std::sort(bonuses.begin(), bonuses.end());
    std::sort(boosters.begin(), boosters.end());
    EXPECT_EQ(bonuses, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(boosters, (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(LevelOutcomeTest, TheClosedWinWindowLeadsToTheMapACutSceneOrAfterTheLastLevelTheMainMenu)
{
    struct Case {
        const char* name;
        int level;
        bool replay;
        const char* movie;
        int32_t result;
        const char* state;
        bool walk;
        bool autoAdvance;
        bool saved;
    };
    const Case cases[] = {
        {"next", 0, false, "", 1, "MainModeMap", true, true, true},
        {"close", 0, false, "", 0, "MainModeMap", true, false, true},
        {"replay", 1, true, "story_xml", 1, "MainModeMap", true, true, true},
        {"cut-scene", 1, false, "story_xml", 0, "MovieState", true, false, true},
        {"cut-scene after the last", 3, false, "story_xml", 1, "MovieState", false, false, true},
        {"last level", 3, false, "", 1, "MainMenu", false, false, false},
        {"last level replayed", 3, true, "", 1, "MainModeMap", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameStateManager states(nullptr);
        NamedState map("MainModeMap");
        NamedState menu("MainMenu");
        MovieState movie;
        states.registerState(&map);
        states.registerState(&menu);
        states.registerState(&movie);
        states.movie = &movie;
        states.updating = true;

        std::filesystem::remove(savePath("profile_0.dat"));
        mMode->currentLevel = at(c.level);
        at(c.level)->movieScene = c.movie;
        mMode->replay = c.replay;
        mMode->silverReward = 7;
        mMap.walkPending = mMap.autoAdvance = mMap.walkToNewLevel = mMap.awardFlight = false;
        mMap.pendingSilver = 0;

        mMode->leaveWonLevel(c.result);
        ASSERT_NE(states.pending, nullptr);
        EXPECT_EQ(states.pending->getName(), c.state);
        EXPECT_EQ(mMap.walkPending, c.walk);
        EXPECT_EQ(mMap.autoAdvance, c.autoAdvance);
        EXPECT_EQ(mMap.walkToNewLevel, c.walk && !c.replay);
        EXPECT_EQ(mMap.awardFlight, c.saved);
        EXPECT_EQ(mMap.pendingSilver, c.saved ? 7 : 0);
        EXPECT_EQ(std::filesystem::exists(savePath("profile_0.dat")), c.saved);
        if (std::string(c.state) == "MovieState") {
            EXPECT_EQ(movie.sceneName, "story_xml");
            EXPECT_EQ(movie.listener, mMode.get());
        }
        states.unregisterState(&map);
        states.unregisterState(&menu);
        states.unregisterState(&movie);
        states.movie = nullptr;
        states.pending = nullptr;
    }
}
