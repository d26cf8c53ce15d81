// The campaign mode over catalogues given as Lua text: star scores, titles,
// ids, locks, the player's position, the friends' ranking, and the
// "MainMode" section of every layout against the golden fixtures.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <tuple>

#include "animationeditor/vector_stream.h"
#include "flow/main_mode.h"
#include "flow/main_mode_map_state.h"
#include "meta/game_time.h"
#include "flow/mode_factory.h"
#include "meta/platform_config.h"
#include "meta/remote_storage.h"
#include "support/save_fixture.h"

using namespace TestSupport;
using SaveFixtures::MainModeValues;

namespace {

using Bytes = std::vector<uint8_t>;

class MainModeTest : public SaveFolderTest {
protected:
    // Registers "main_mode_lua" with `episodes` as its table "episodes".
    void useCatalogue(const std::string& episodes)
    {
        addScript("main_mode_lua", "main_mode.lua", "episodes = " + episodes + "\n");
    }
    // A level script "NAME_lua" whose GameField holds `fields`.
    void addLevel(const std::string& name, const std::string& fields)
    {
        addScript(name + "_lua", "levels/" + name + ".lua", "GameField = { " + fields + " }\n");
    }
    void addScript(const std::string& name, const std::string& file, const std::string& text)
    {
        writeContent(file, text);
        mFileSystem->filesOfPackage("default")[name] = file;
    }
    // A catalogue of `episodes` x `parts` x `levels` without level scripts.
    void useGrid(int episodes, int parts, int levels)
    {
        useShape(SaveFixtures::CampaignShape(size_t(episodes), std::vector<int>(size_t(parts), levels)));
    }
    // A catalogue of these level counts (per episode, per part) without
    // level scripts.
    void useShape(const SaveFixtures::CampaignShape& shape)
    {
        std::string text = "{";
        for (size_t e = 0; e < shape.size(); ++e) {
            text += "{ mapScene = 'map_" + std::to_string(e) + "', parts = {";
            for (size_t p = 0; p < shape[e].size(); ++p) {
                text += "{ openMarker = 'open_" + std::to_string(p) + "', gatePrice = " + std::to_string(10 * p) +
                        ", levels = {";
                for (int l = 0; l < shape[e][p]; ++l)
                    text += "{ file = 'e" + std::to_string(e) + "p" + std::to_string(p) + "l" + std::to_string(l) + "' },";
                text += "} },";
            }
            text += "} },";
        }
        useCatalogue(text + "}");
    }

    static void completeAll(MainMode& mode)
    {
        for (const auto& episode : mode.episodes)
            for (const auto& part : episode->parts) {
                part->locked = false;
                for (const auto& level : part->levels)
                    level->completed = true;
            }
    }

    static MainModeValues valuesOf(const MainMode& mode)
    {
        MainModeValues v;
        v.lives = mode.lives;
        v.lastLifeChange = mode.lastLifeChange;
        v.hasProgress = mode.hasProgress;
        v.extraMoves = mode.extraMoves;
        v.episodeIndex = mode.episodeIndex;
        v.partIndex = mode.partIndex;
        v.levelIndex = mode.levelIndex;
        for (const auto& episode : mode.episodes) {
            std::vector<SaveFixtures::PartValues> parts;
            for (const auto& part : episode->parts) {
                SaveFixtures::PartValues values;
                values.locked = part->locked;
                for (const auto& level : part->levels)
                    values.levels.push_back({uint8_t(level->completed), level->bestScore});
                parts.push_back(values);
            }
            v.episodes.push_back(parts);
        }
        return v;
    }

    static void assign(MainMode& mode, const MainModeValues& v)
    {
        mode.lives = v.lives;
        mode.lastLifeChange = v.lastLifeChange;
        mode.hasProgress = v.hasProgress;
        mode.extraMoves = v.extraMoves;
        mode.episodeIndex = v.episodeIndex;
        mode.partIndex = v.partIndex;
        mode.levelIndex = v.levelIndex;
        for (size_t e = 0; e < v.episodes.size(); ++e)
            for (size_t p = 0; p < v.episodes[e].size(); ++p) {
                PartInfo* part = mode.episodes[e]->parts[p].get();
                part->locked = v.episodes[e][p].locked;
                for (size_t l = 0; l < v.episodes[e][p].levels.size(); ++l) {
                    part->levels[l]->completed = v.episodes[e][p].levels[l].completed;
                    part->levels[l]->bestScore = v.episodes[e][p].levels[l].bestScore;
                }
            }
    }

    static Bytes saved(MainMode& mode)
    {
        Bytes bytes;
        AE::VectorStream stream(bytes);
        mode.save(stream);
        return bytes;
    }
    static void load(MainMode& mode, Bytes bytes)
    {
        AE::VectorStream stream(bytes);
        mode.load(stream);
    }

    int warnings() const
    {
        int count = 0;
        for (const std::string& line : logLines())
            count += line.rfind("WARNING: ", 0) == 0;
        return count;
    }
};

std::vector<int> scoresOf(const LevelInfo& level)
{
    return {level.starScores[0], level.starScores[1], level.starScores[2]};
}

}  // namespace

TEST_F(MainModeTest, StarScoresAreReadFromEachLevelScript)
{
    addLevel("plain", "LevelLimit = 20");
    addLevel("partial", "stars = { 300 }");
    addLevel("falling", "stars = { 300, 200, 2000 }");
    addLevel("four", "stars = { 100, 200, 300, 400 }");
    addLevel("odd", "stars = { '150', true, 700 }");
    addLevel("plain_hard", "stars = { 1, 2, 3 }");
    addScript("broken_lua", "levels/broken.lua", "error('broken level')");
    useCatalogue("{ { parts = { { levels = { { file = 'plain' }, { file = 'partial' }, { file = 'falling' }, "
                 "{ file = 'four' }, { file = 'odd' }, { file = 'missing' }, { file = 'broken' } } } } } }");
    {
        MainMode mode("");
        const auto& levels = mode.episodes.at(0)->parts.at(0)->levels;
        ASSERT_EQ(levels.size(), 7u);
        // A script that fails keeps the default scores, and says why.
        EXPECT_EQ(scoresOf(*levels[6]), (std::vector<int>{500, 1000, 2000}));
        EXPECT_EQ(countLogLines("ERROR: Script 'broken_lua' failed: [string \"broken_lua\"]:1: broken level"), 1);
        EXPECT_EQ(scoresOf(*levels[0]), (std::vector<int>{500, 1000, 2000}));
        EXPECT_EQ(scoresOf(*levels[1]), (std::vector<int>{300, 1000, 2000}));
        EXPECT_EQ(scoresOf(*levels[2]), (std::vector<int>{300, 200, 2000}));
        // A fourth score has no star to give: it is left unread.
        EXPECT_EQ(scoresOf(*levels[3]), (std::vector<int>{100, 200, 300}));
        EXPECT_EQ(scoresOf(*levels[4]), (std::vector<int>{150, 0, 700}));
        EXPECT_EQ(scoresOf(*levels[5]), (std::vector<int>{500, 1000, 2000}));

        const struct {
            int level;
            int best;
            int stars;
        } cases[] = {{0, 0, 0},    {0, 499, 0},   {0, 999, 1},  {0, 1000, 2}, {0, 5000, 3},
                     {2, 250, 0},  {2, 300, 2},   {2, 1999, 2}, {2, 2000, 3}, {1, 300, 1}};
        for (const auto& c : cases) {
            levels[c.level]->bestScore = c.best;
            EXPECT_EQ(levels[c.level]->stars(), c.stars) << "level " << c.level << " best " << c.best;
        }
    }
    // The suffix names the scripts read.
    MainMode suffixed("_hard");
    EXPECT_EQ(scoresOf(*suffixed.episodes[0]->parts[0]->levels[0]), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(scoresOf(*suffixed.episodes[0]->parts[0]->levels[1]), (std::vector<int>{500, 1000, 2000}));
}

TEST_F(MainModeTest, TitlesBackgroundsAndIdsFollowTheCatalogue)
{
    useCatalogue("{"
                 "  { mapScene = 'map_a', parts = {"
                 "    { openMarker = 'open_a', levels = {"
                 "      { file = 'a1', title = '#LEVEL_A', back1 = 'sky', back2 = 'field', movieScene = 'intro' },"
                 "      { file = 'a2', back2 = 'meadow' },"
                 "      { file = 'a3', title = '3' } } },"
                 "    { levels = { { file = 'b1', title = '' } } },"
                 "    { levels = {} } } },"
                 "  { mapScene = 'map_b', parts = { { levels = { { file = 'c1' } } } } },"
                 "  'not an episode',"
                 "}");
    MainMode mode("");
    ASSERT_EQ(mode.episodes.size(), 2u);
    const EpisodeInfo& first = *mode.episodes[0];
    EXPECT_EQ(first.mapScene, "map_a");
    ASSERT_EQ(first.parts.size(), 3u);
    EXPECT_EQ(first.parts[0]->openMarker, "open_a");
    const auto& a = first.parts[0]->levels;
    EXPECT_TRUE(a[0]->titleIsKey);
    EXPECT_EQ(a[0]->title, "LEVEL_A");
    EXPECT_EQ(a[0]->movieScene, "intro");
    EXPECT_FALSE(a[1]->titleIsKey);
    EXPECT_EQ(a[1]->title, "a2");
    EXPECT_EQ(a[1]->back1, "sky");
    EXPECT_EQ(a[1]->back2, "meadow");
    EXPECT_EQ(a[2]->title, "3");
    EXPECT_EQ(a[2]->back2, "meadow");
    EXPECT_EQ(a[2]->movieScene, "");
    // Backgrounds carry over within a part only; an empty title stays empty.
    const LevelInfo& b1 = *first.parts[1]->levels[0];
    EXPECT_EQ(b1.back1, "");
    EXPECT_EQ(b1.title, "");

    // Ids run over the whole catalogue.
    EXPECT_EQ(mode.episodes[1]->id, 1);
    EXPECT_EQ(mode.episodes[1]->parts[0]->id, 3);
    EXPECT_EQ(mode.episodes[1]->parts[0]->levels[0]->id, 4);
    EXPECT_EQ(b1.id, 3);

    // Only the very first part is open; a new mode counts from 0 again.
    EXPECT_FALSE(first.parts[0]->locked);
    EXPECT_TRUE(first.parts[1]->locked);
    EXPECT_TRUE(mode.episodes[1]->parts[0]->locked);
    MainMode again("");
    EXPECT_EQ(again.episodes[1]->parts[0]->levels[0]->id, 4);
}

TEST_F(MainModeTest, AMissingCatalogueGivesNoEpisodes)
{
    for (const std::string text : {"", "episodes = 5\n"}) {
        SCOPED_TRACE(text);
        if (!text.empty())
            addScript("main_mode_lua", "main_mode.lua", text);
        MainMode mode("");
        EXPECT_TRUE(mode.episodes.empty());
        mode.resetProgress(true);
        EXPECT_FALSE(mode.updatePosition());
        EXPECT_FALSE(mode.selectLevel(0, 0, 0));
        EXPECT_EQ(saved(mode).size(), 37u);
        load(mode, saved(mode));
        EXPECT_EQ(mode.lives, 5);
    }
}

// A campaign that cannot run ends the game with Lua's reason: there is
// nothing to play, and running on would save its empty progress.
TEST_F(MainModeTest, ACatalogueThatFailsToRunIsFatalWithLuaSReason)
{
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"error('broken campaign')\n", "broken campaign"},
        {"episodes = {\n", "unexpected symbol near '<eof>'"},
        {"\x1bLuaQ", "precompiled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        addScript("main_mode_lua", "main_mode.lua", c.text);
        const VQ::FatalReport report = catchFatal([] { MainMode mode(""); });
        EXPECT_NE(report.description.find("main_mode_lua"), std::string::npos) << report.description;
        EXPECT_NE(report.description.find(c.reason), std::string::npos) << report.description;
    }
}

// A section the catalogue cannot read (no campaign, or records that do not
// fit it) is written back unchanged until the player makes progress of the
// catalogue's own.
TEST_F(MainModeTest, ASectionLeftUnreadIsSavedBackUntilNewProgressIsMade)
{
    const Bytes section = SaveFixtures::mainModeSection(12, SaveFixtures::mainModeValues(2, 3, 4)).bytes();
    for (const bool emptyCatalogue : {true, false}) {
        SCOPED_TRACE(emptyCatalogue);
        if (emptyCatalogue)
            addScript("main_mode_lua", "main_mode.lua", "episodes = 5\n");
        else
            useGrid(2, 3, 3);
        MainMode mode("");
        load(mode, section);
        EXPECT_EQ(saved(mode), section);
        EXPECT_EQ(saved(mode), section);
        mode.resetProgress(true);
        EXPECT_EQ(saved(mode).size(), mode.sectionBytes());
    }
}

// Lives a level plays at, extra moves added to a level's moves and best
// scores come from a file the player can edit: each is held to what the game
// can show and add to, with a warning.
TEST_F(MainModeTest, LoadedValuesOutOfRangeAreHeld)
{
    useGrid(1, 1, 2);
    // The heart shop adds its wait to the last life change.
    const struct {
        int32_t lives, extraMoves, best;
        int64_t lifeChange;
        int32_t heldLives, heldMoves, heldBest;
        int64_t heldLifeChange;
    } cases[] = {
        {1000, INT32_MAX, -7, INT64_MAX, MainMode::MAX_LIVES, MainMode::MAX_EXTRA_MOVES, 0, LATEST_SAVED_TIME},
        {-5, -1000, 12, INT64_MIN, 0, 0, 12, EARLIEST_SAVED_TIME},
        {3, 4, INT32_MAX, 1600000000, 3, 4, INT32_MAX, 1600000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lives);
        MainModeValues values = SaveFixtures::mainModeValues(1, 1, 2);
        values.lives = c.lives;
        values.extraMoves = c.extraMoves;
        values.lastLifeChange = c.lifeChange;
        values.episodes[0][0].levels[1].bestScore = c.best;
        MainMode mode("");
        const int before = warnings();
        load(mode, SaveFixtures::mainModeSection(12, values).bytes());
        EXPECT_EQ(mode.lives, c.heldLives);
        EXPECT_EQ(mode.extraMoves, c.heldMoves);
        EXPECT_EQ(mode.lastLifeChange, c.heldLifeChange);
        EXPECT_EQ(mode.episodes[0]->parts[0]->levels[1]->bestScore, c.heldBest);
        EXPECT_EQ(warnings() - before, (c.lives != c.heldLives) + (c.extraMoves != c.heldMoves) +
                                           (c.best != c.heldBest) + (c.lifeChange != c.heldLifeChange));
    }
    EXPECT_EQ(countLogLines("WARNING: Save section 'MainMode': lives 1000 is out of range; 5 is used"), 1);
    EXPECT_EQ(countLogLines("WARNING: Save section 'MainMode': last life change 9223372036854775807 is out of range; "
                            "253402300799 is used"),
              1);
}

TEST_F(MainModeTest, ResetAndPositionWalkThePartsInOrder)
{
    useGrid(2, 3, 4);
    MainMode mode("");
    completeAll(mode);
    mode.lives = 1;
    // Everything completed: the last level of the last part of the last
    // episode, and every episode completed.
    EXPECT_TRUE(mode.updatePosition());
    EXPECT_EQ(std::vector<int>({mode.episodeIndex, mode.partIndex, mode.levelIndex}), std::vector<int>({1, 2, 3}));
    for (const auto& episode : mode.episodes)
        EXPECT_TRUE(MainMode::isEpisodeCompleted(*episode));

    // The first episode done, the second one's first part half way.
    for (const auto& part : mode.episodes[1]->parts)
        for (const auto& level : part->levels)
            level->completed = false;
    mode.episodes[1]->parts[1]->locked = true;
    mode.episodes[1]->parts[2]->locked = true;
    mode.episodes[1]->parts[0]->levels[0]->completed = true;
    mode.episodes[1]->parts[0]->levels[1]->completed = true;
    EXPECT_TRUE(mode.updatePosition());
    EXPECT_EQ(std::vector<int>({mode.episodeIndex, mode.partIndex, mode.levelIndex}), std::vector<int>({1, 0, 2}));
    EXPECT_FALSE(MainMode::isEpisodeCompleted(*mode.episodes[1]));
    // A part completed but still locked stops the walk.
    EXPECT_TRUE(MainMode::isPartCompleted(*mode.episodes[0]->parts[0]));
    mode.episodes[0]->parts[1]->locked = true;
    EXPECT_FALSE(MainMode::isEpisodeCompleted(*mode.episodes[0]));
    mode.updatePosition();
    EXPECT_EQ(std::vector<int>({mode.episodeIndex, mode.partIndex, mode.levelIndex}), std::vector<int>({0, 1, 3}));

    mode.resetProgress(false);
    EXPECT_FALSE(mode.hasProgress);
    EXPECT_EQ(mode.lives, 5);
    EXPECT_EQ(std::vector<int>({mode.episodeIndex, mode.partIndex, mode.levelIndex}), std::vector<int>({0, 0, 0}));
    int open = 0;
    for (const auto& episode : mode.episodes)
        for (const auto& part : episode->parts) {
            open += !part->locked;
            for (const auto& level : part->levels)
                EXPECT_TRUE(!level->completed && level->bestScore == 0);
        }
    EXPECT_EQ(open, 1);
    EXPECT_FALSE(mode.episodes[0]->parts[0]->locked);
}

TEST_F(MainModeTest, APartWithoutLevelsNeverGivesANegativeLevel)
{
    useCatalogue("{ { parts = { { levels = { { file = 'a' } } }, { levels = {} } } } }");
    MainMode mode("");
    mode.episodes[0]->parts[0]->levels[0]->completed = true;
    mode.episodes[0]->parts[1]->locked = true;
    EXPECT_TRUE(MainMode::isPartCompleted(*mode.episodes[0]->parts[1]));
    EXPECT_TRUE(mode.updatePosition());
    EXPECT_EQ(std::vector<int>({mode.episodeIndex, mode.partIndex, mode.levelIndex}), std::vector<int>({0, 1, 0}));
    mode.episodes[0]->parts[1]->locked = false;
    EXPECT_TRUE(MainMode::isEpisodeCompleted(*mode.episodes[0]));
    mode.updatePosition();
    EXPECT_EQ(std::vector<int>({mode.episodeIndex, mode.partIndex, mode.levelIndex}), std::vector<int>({0, 1, 0}));
}

TEST_F(MainModeTest, LivesAndLevelChoice)
{
    useGrid(1, 2, 2);
    MainMode mode("_x");
    mode.lives = 3;
    mode.addLife();
    EXPECT_EQ(mode.lives, 4);
    mode.addLife();
    mode.addLife();
    EXPECT_EQ(mode.lives, 5);

    mode.levelBegun = true;
    EXPECT_TRUE(mode.selectLevel(0, 1, 1));
    EXPECT_EQ(mode.currentLevel, mode.episodes[0]->parts[1]->levels[1].get());
    EXPECT_EQ(mode.levelScript, "e0p1l1_x_lua");
    EXPECT_FALSE(mode.hasLevelBegun());
    for (const auto& [e, p, l] : {std::tuple{9, 9, 9}, {0, 2, 0}, {0, 0, 2}, {-1, 0, 0}, {1, 0, 0}}) {
        EXPECT_FALSE(mode.selectLevel(e, p, l)) << e << " " << p << " " << l;
        EXPECT_EQ(mode.levelScript, "e0p1l1_x_lua");
    }
}

TEST_F(MainModeTest, CreateModeMakesTheCampaignOnlyForItsName)
{
    useGrid(1, 1, 1);
    ModeDescriptor descriptor;
    descriptor.className = "MainMode";
    descriptor.params["suffix"] = "_s";
    std::unique_ptr<Mode> mode = createMode(descriptor);
    ASSERT_NE(dynamic_cast<MainMode*>(mode.get()), nullptr);
    EXPECT_EQ(static_cast<MainMode*>(mode.get())->suffix, "_s");
    descriptor.params.clear();
    EXPECT_EQ(static_cast<MainMode*>(createMode(descriptor).get())->suffix, "");
    descriptor.className = "mainmode";
    EXPECT_EQ(createMode(descriptor), nullptr);
}

TEST_F(MainModeTest, FriendsRankingKeepsThePlayerAsideAndSortsByValue)
{
    useGrid(1, 1, 1);
    createSavers();
    MainMode mode("");
    EXPECT_TRUE(mode.friendsRanking().empty());
    EXPECT_TRUE(mode.friendsWithoutValue().empty());

    profile().profileId = 77;
    std::map<uint64_t, int>& values = mRemote->friendValues;
    values = {{1, 10}, {2, 0}, {3, 30}, {4, 20}, {5, 50}, {6, 60}, {7, 0}, {8, 5}};
    // Not the player: five friends at most, the first five with a value.
    EXPECT_EQ(mode.friendsRanking(),
              (std::vector<FriendValue>{{6, 60}, {5, 50}, {3, 30}, {4, 20}, {1, 10}}));
    EXPECT_EQ(mode.friendsWithoutValue(), (std::vector<uint64_t>{2, 7}));

    // With the player's own entry: four friends, then the player, sorted.
    values[77] = 25;
    EXPECT_EQ(mode.friendsRanking(), (std::vector<FriendValue>{{5, 50}, {3, 30}, {77, 25}, {4, 20}, {1, 10}}));
    values[77] = 0;
    EXPECT_EQ(mode.friendsRanking(), (std::vector<FriendValue>{{5, 50}, {3, 30}, {4, 20}, {1, 10}, {77, 0}}));
    EXPECT_EQ(mode.friendsWithoutValue(), (std::vector<uint64_t>{2, 7}));
}

// The section of each layout, as the golden fixtures lay it out.
TEST_F(MainModeTest, SectionsOfEveryLayoutMatchTheFixtures)
{
    useGrid(2, 3, 4);
    const MainModeValues values = SaveFixtures::mainModeValues(2, 3, 4);
    MainMode mode("");
    assign(mode, values);
    const Bytes v12 = saveFixture("main_mode_v12.hex");
    EXPECT_EQ(v12.size(), 171u);
    EXPECT_EQ(mode.sectionBytes(), 171u);
    EXPECT_EQ(saved(mode), v12);

    // Every field comes back.
    MainMode fresh("");
    load(fresh, v12);
    EXPECT_EQ(valuesOf(fresh), values);
    EXPECT_EQ(warnings(), 0);

    // Version 11 leaves episodeIndex and fills the first episode only.
    MainMode older("");
    older.episodeIndex = 1;
    older.lives = 1;
    const MainModeValues before = valuesOf(older);
    load(older, saveFixture("main_mode_v11.hex"));
    MainModeValues expected = values;
    expected.episodeIndex = 1;
    expected.episodes[1] = before.episodes[1];
    EXPECT_EQ(valuesOf(older), expected);

    // Older than 11: the first word is the lives.
    MainMode oldest("");
    oldest.episodeIndex = 0;
    load(oldest, saveFixture("main_mode_v10.hex"));
    expected.lives = 4;
    expected.episodeIndex = 0;
    EXPECT_EQ(valuesOf(oldest), expected);
    EXPECT_EQ(warnings(), 0);
}

TEST_F(MainModeTest, LoadingNormalisesTheLocks)
{
    useGrid(2, 3, 4);
    MainModeValues values = SaveFixtures::mainModeValues(2, 3, 4);
    // A locked first part opens; a part behind a locked one is locked and
    // loses its progress.
    values.episodes[0][0].locked = 1;
    values.episodes[0][2].locked = 1;
    MainMode mode("");
    load(mode, SaveFixtures::mainModeSection(12, values).bytes());
    EXPECT_FALSE(mode.episodes[0]->parts[0]->locked);
    EXPECT_FALSE(mode.episodes[0]->parts[1]->locked);
    EXPECT_TRUE(mode.episodes[0]->parts[2]->locked);
    EXPECT_TRUE(mode.episodes[1]->parts[0]->locked);
    for (const auto& level : mode.episodes[1]->parts[0]->levels)
        EXPECT_TRUE(!level->completed && level->bestScore == 0);
    EXPECT_TRUE(mode.episodes[0]->parts[2]->levels[0]->completed);

    // A first word of 3 is an old section with 3 lives.
    values = SaveFixtures::mainModeValues(2, 3, 4);
    values.lives = 3;
    MainMode old("");
    load(old, SaveFixtures::mainModeSection(3, values).bytes());
    EXPECT_EQ(old.lives, 3);
    EXPECT_EQ(old.levelIndex, 2);
    EXPECT_TRUE(old.episodes[0]->parts[2]->levels[3]->completed);
}

TEST_F(MainModeTest, ASectionThatDoesNotFitTheCatalogue)
{
    useGrid(2, 3, 4);
    const MainModeValues values = SaveFixtures::mainModeValues(2, 3, 4);
    const Bytes whole = SaveFixtures::mainModeSection(12, values).bytes();
    const std::string refused = "WARNING: Save section 'MainMode' holds 130 bytes whose part records do not fit the "
                                "campaign's parts and levels; it is not read";

    // Cut inside episode 1: the records cannot be laid on the catalogue, so
    // nothing of the section is taken, with one warning naming it.
    MainMode mode("");
    const MainModeValues before = valuesOf(mode);
    load(mode, Bytes(whole.begin(), whole.begin() + 130));
    EXPECT_EQ(valuesOf(mode), before);
    EXPECT_EQ(countLogLines(refused), 1);
    EXPECT_EQ(warnings(), 1);

    // Cut inside the header: the fields before the cut are read, the rest
    // keep their values.
    MainMode header("");
    header.extraMoves = 9;
    load(header, Bytes(whole.begin(), whole.begin() + 18));
    EXPECT_EQ(header.lives, 3);
    EXPECT_EQ(header.lastLifeChange, values.lastLifeChange);
    EXPECT_EQ(header.extraMoves, 9);
    load(header, {});
    EXPECT_EQ(header.lives, 3);

    // More episodes and parts than the catalogue holds: the surplus stays
    // unread.
    MainModeValues more = values;
    more.episodes[1].push_back(more.episodes[1][0]);
    more.episodes.push_back(more.episodes[0]);
    MainMode surplus("");
    load(surplus, SaveFixtures::mainModeSection(12, more).bytes());
    EXPECT_EQ(valuesOf(surplus), values);
}

// The section stores no level count per part. A campaign grows at the ends
// of its parts, episodes and itself: a section written before reads as it
// was, each saved record on its level, the levels added since not played.
// A campaign whose parts lost levels cannot hold the records: not read.
TEST_F(MainModeTest, ASectionWrittenBeforeTheCampaignGrewReadsAsItWasWithTheNewLevelsNotPlayed)
{
    const MainModeValues values = SaveFixtures::mainModeValues(2, 3, 4);
    const std::vector<int> four = {4, 4, 4};
    const struct {
        const char* change;
        SaveFixtures::CampaignShape shape;
        bool read;
    } cases[] = {
        {"an episode appended", {four, four, four}, true},
        {"a part appended to the last episode", {four, {4, 4, 4, 4}}, true},
        {"a level appended to the first part", {{5, 4, 4}, four}, true},
        {"a level appended to every part", {{5, 5, 5}, {5, 5, 5}}, true},
        {"levels appended to a middle part, and a part", {{4, 6, 4}, {4, 4, 4, 1}}, true},
        {"a level fewer in every part", {{3, 3, 3}, {3, 3, 3}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        useShape(c.shape);
        const MainModeValues before = valuesOf(MainMode(""));
        const int warned = warnings();
        // The current layout and the two older ones (the first episode only).
        for (const int32_t version : {12, 11, 10}) {
            SCOPED_TRACE(version);
            MainMode loaded("");
            load(loaded, SaveFixtures::mainModeSection(version, values).bytes());
            if (!c.read) {
                EXPECT_EQ(valuesOf(loaded), before);
                continue;
            }
            EXPECT_EQ(loaded.partIndex, values.partIndex);
            const size_t episodes = version == 12 ? 2 : 1;
            for (size_t e = 0; e < episodes; ++e)
                for (size_t p = 0; p < 3; ++p) {
                    const PartInfo& part = *loaded.episodes[e]->parts[p];
                    EXPECT_EQ(part.locked, bool(values.episodes[e][p].locked)) << e << " " << p;
                    for (size_t l = 0; l < part.levels.size(); ++l) {
                        const SaveFixtures::LevelValues saved =
                            l < 4 ? values.episodes[e][p].levels[l] : SaveFixtures::LevelValues{};
                        EXPECT_EQ(part.levels[l]->completed, bool(saved.completed)) << e << " " << p << " " << l;
                        EXPECT_EQ(part.levels[l]->bestScore, saved.bestScore) << e << " " << p << " " << l;
                    }
                }
        }
        // One refusal a version, nothing else to warn of.
        EXPECT_EQ(warnings() - warned, c.read ? 0 : 3);
    }
}

// A save of the shipped campaign, its first part won (the second begun, or
// its gate still shut), read after a level is appended to the first part:
// every level keeps its record and its look on the map (its stars, open or
// locked), the new one stands open after the part's last, the player's
// place moves to it, and the titles number the levels by their place.
TEST_F(MainModeTest, ASaveOfTheShippedCampaignReadsAsItWasAfterALevelIsAddedToItsFirstPart)
{
    const std::string shipped = shippedCampaignScript();
    const std::string grown = shippedCampaignWithALevelAdded();
    ASSERT_FALSE(grown.empty()) << "the campaign titles its levels at its end";

    for (const bool secondBegun : {true, false}) {
        SCOPED_TRACE(secondBegun ? "the second part begun" : "the second part's gate shut");
        MainModeValues values = SaveFixtures::unplayedCampaign(shippedCampaignShape());
        ASSERT_GE(values.episodes.size(), 1u);
        ASSERT_GE(values.episodes[0].size(), 2u);
        std::vector<SaveFixtures::PartValues>& parts = values.episodes[0];
        // One, two and three stars by turns (no level script: 500, 1000, 2000).
        for (size_t l = 0; l < parts[0].levels.size(); ++l)
            parts[0].levels[l] = {1, int32_t(600 + 700 * (l % 3))};
        values.hasProgress = 1;
        values.partIndex = 1;
        if (secondBegun) {
            parts[1].locked = 0;
            parts[1].levels[0] = {1, 2500};
            values.levelIndex = 1;
        }
        const Bytes section = SaveFixtures::mainModeSection(12, values).bytes();
        addScript("main_mode_lua", "main_mode.lua", shipped);
        MainMode today("");
        load(today, section);
        ASSERT_EQ(valuesOf(today), values) << "the save fits the shipped campaign";

        addScript("main_mode_lua", "main_mode.lua", grown);
        MainMode mode("");
        const int warned = warnings();
        load(mode, section);
        EXPECT_EQ(warnings(), warned);
        const size_t firstPart = parts[0].levels.size();
        ASSERT_EQ(mode.episodes[0]->parts[0]->levels.size(), firstPart + 1);
        for (size_t e = 0; e < today.episodes.size(); ++e)
            for (size_t p = 0; p < today.episodes[e]->parts.size(); ++p) {
                const PartInfo& before = *today.episodes[e]->parts[p];
                const PartInfo& after = *mode.episodes[e]->parts[p];
                EXPECT_EQ(after.locked, before.locked) << e << " " << p;
                for (size_t l = 0; l < before.levels.size(); ++l) {
                    EXPECT_EQ(after.levels[l]->completed, before.levels[l]->completed) << e << " " << p << " " << l;
                    EXPECT_EQ(after.levels[l]->bestScore, before.levels[l]->bestScore) << e << " " << p << " " << l;
                    EXPECT_EQ(levelLook(after, l), levelLook(before, l)) << e << " " << p << " " << l;
                }
            }
        const PartInfo& first = *mode.episodes[0]->parts[0];
        EXPECT_FALSE(first.levels.back()->completed);
        EXPECT_EQ(first.levels.back()->bestScore, 0);
        EXPECT_EQ(levelLook(first, firstPart), LEVEL_OPEN);
        EXPECT_EQ(first.levels.back()->title, std::to_string(firstPart + 1));
        EXPECT_EQ(mode.episodes[0]->parts[1]->levels[0]->title, std::to_string(firstPart + 2));
        mode.updatePosition();
        EXPECT_EQ(std::make_tuple(mode.episodeIndex, mode.partIndex, mode.levelIndex),
                  std::make_tuple(0, 0, int(firstPart)));
    }
}

// Saved progress lies on the campaign by place, so the shipped campaign
// keeps every level of tests/fixtures/campaign/levels.txt where it stands
// there: it may grow by a level at the end of a part, a part at the end of
// the last episode and an episode at the end, and by nothing else. The same
// check refuses a level inserted, taken out or moved, and a part put
// anywhere but at the end.
TEST_F(MainModeTest, TheShippedCampaignKeepsItsListedLevelsInPlaceAndGrowsOnlyAtItsEnds)
{
    // Per episode, per part, its files.
    std::vector<std::vector<std::vector<std::string>>> listed;
    for (const std::string& line : splitLines(readFile(fixturePath("campaign/levels.txt")))) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == '#')
            continue;
        if (word == "episode") {
            listed.emplace_back();
            continue;
        }
        ASSERT_FALSE(listed.empty()) << "a part before the first \"episode\" line";
        listed.back().emplace_back(1, word);
        while (words >> word)
            listed.back().back().push_back(word);
    }
    ASSERT_GE(listed.size(), 2u) << "the list only grows";

    // The first place where `mode` does not hold the listed campaign, or
    // nothing when it holds it, grown only at its ends.
    const auto misplaced = [&](const MainMode& mode) -> std::string {
        for (size_t e = 0; e < listed.size(); ++e) {
            const std::string episode = "episode " + std::to_string(e);
            if (e >= mode.episodes.size())
                return episode + " is gone";
            const auto& parts = mode.episodes[e]->parts;
            if (parts.size() < listed[e].size())
                return episode + " lost a part";
            if (e + 1 < listed.size() && parts.size() > listed[e].size())
                return episode + " has a part added, before the episodes after it";
            for (size_t p = 0; p < listed[e].size(); ++p)
                for (size_t l = 0; l < listed[e][p].size(); ++l) {
                    const std::string file = l < parts[p]->levels.size() ? parts[p]->levels[l]->file : "nothing";
                    if (file != listed[e][p][l])
                        return episode + ", part " + std::to_string(p) + ", level " + std::to_string(l) + " is " +
                               file + ", not " + listed[e][p][l];
                }
        }
        return "";
    };
    const std::string shipped = shippedCampaignScript();
    addScript("main_mode_lua", "main_mode.lua", shipped);
    EXPECT_EQ(misplaced(MainMode("")), "")
        << "media/scripts/main_mode.lua moved a level players hold records of: levels are only appended "
           "(docs/level_scripts.md)";

    const std::string titled = "local place = 0";
    ASSERT_NE(shipped.find(titled), std::string::npos) << "the campaign titles its levels at its end";
    const struct {
        const char* change;
        const char* lua;
        bool kept;
    } cases[] = {
        {"a level appended to the first part", "table.insert(episodes[1].parts[1].levels, { file = 'added' })", true},
        {"a part appended to the last episode",
         "table.insert(episodes[2].parts, { levels = { { file = 'added' } }, gatePrice = 260 })", true},
        {"an episode appended", "table.insert(episodes, { parts = { { levels = { { file = 'added' } } } } })", true},
        {"a level inserted mid-part", "table.insert(episodes[1].parts[1].levels, 8, { file = 'added' })", false},
        {"a level taken out", "table.remove(episodes[2].parts[2].levels, 4)", false},
        {"two levels swapped",
         "local levels = episodes[1].parts[3].levels levels[1], levels[2] = levels[2], levels[1]", false},
        {"a part appended to the first episode", "table.insert(episodes[1].parts, { levels = { { file = 'added' } } })",
         false},
        {"a part inserted before the harbour",
         "table.insert(episodes[2].parts, 2, { levels = { { file = 'added' } } })", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        std::string changed = shipped;
        addScript("main_mode_lua", "main_mode.lua", changed.insert(changed.find(titled), c.lua + std::string("\n")));
        EXPECT_EQ(misplaced(MainMode("")).empty(), c.kept);
    }
}

// A save of the campaign as it shipped with 34 levels, the snowy pass its last
// part, read by the campaign grown since (a part after it, the harbour, and
// whatever else has been appended): every level keeps its record, the new
// parts stand shut behind their gates and every new level is unplayed, and
// the section is written back in the grown shape. The player then stands on
// the first level not won: a player who had won every level stands before
// the harbour.
TEST_F(MainModeTest, ASaveOfTheThirtyFourLevelCampaignKeepsItsProgressInTheGrownOne)
{
    const SaveFixtures::CampaignShape& shipped34 = thirtyFourLevelShape();
    const struct {
        const char* progress;
        size_t episode, part, level;  // the first level not won
    } cases[] = {
        {"the first part won, the rules begun", 0, 1, 3},
        {"the snowy pass begun", 1, 0, 2},
        {"every level won", 2, 0, 0},
    };
    addScript("main_mode_lua", "main_mode.lua", shippedCampaignScript());
    const SaveFixtures::CampaignShape today = shippedCampaignShape();
    ASSERT_TRUE(campaignGrows(shipped34, today));
    ASSERT_GE(today.at(1).size(), 2u) << "the harbour after the snowy pass";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        MainModeValues values = SaveFixtures::unplayedCampaign(shipped34);
        for (size_t e = 0; e < values.episodes.size(); ++e)
            for (size_t p = 0; p < values.episodes[e].size(); ++p) {
                const bool reached = e < c.episode || (e == c.episode && p <= c.part);
                values.episodes[e][p].locked = !reached;
                for (size_t l = 0; l < values.episodes[e][p].levels.size(); ++l)
                    if (e < c.episode || (e == c.episode && (p < c.part || (p == c.part && l < c.level))))
                        values.episodes[e][p].levels[l] = {1, int32_t(1000 + 100 * e + 10 * p + l)};
            }
        values.hasProgress = 1;
        values.episodeIndex = int32_t(std::min<size_t>(c.episode, 1));
        values.partIndex = int32_t(c.episode > 1 ? 0 : c.part);
        values.levelIndex = int32_t(c.episode > 1 ? 4 : c.level);
        const Bytes section = SaveFixtures::mainModeSection(12, values).bytes();

        MainMode mode("");
        const int warned = warnings();
        load(mode, section);
        EXPECT_EQ(warnings(), warned);
        const MainModeValues grown = grownTo(values, today);
        EXPECT_EQ(valuesOf(mode), grown);
        EXPECT_EQ(saved(mode), SaveFixtures::mainModeSection(12, grown).bytes());
        mode.updatePosition();
        std::tuple<int, int, int> firstNotWon = {-1, -1, -1};
        for (size_t e = 0; e < grown.episodes.size(); ++e)
            for (size_t p = 0; p < grown.episodes[e].size(); ++p)
                for (size_t l = 0; l < grown.episodes[e][p].levels.size(); ++l)
                    if (!grown.episodes[e][p].levels[l].completed && std::get<0>(firstNotWon) < 0)
                        firstNotWon = {int(e), int(p), int(l)};
        EXPECT_EQ(std::make_tuple(mode.episodeIndex, mode.partIndex, mode.levelIndex), firstNotWon);
    }
}

// A stranger's section whose records lie on the campaign in two ways that
// give different progress, or in none, is not read: the player's progress
// stays as it was and the section is written back as it came.
TEST_F(MainModeTest, ASectionWhoseRecordsLieOnTheCampaignInTwoWaysOrNoneIsNotRead)
{
    // Six parts, the first of two levels.
    useShape({{2, 1, 1, 1, 1, 1}});
    // An old layout with no part count: bytes 00 01 01 00 00 00 are the
    // first part with one level completed (score 1), or six parts without
    // levels, the second and third locked.
    MainModeValues oneLevel;
    oneLevel.episodes = {{{0, {{1, 1}}}}};
    // A lock byte of 7 in a part shorter than today's.
    MainModeValues badLock = SaveFixtures::unplayedCampaign({{1, 1, 1, 1, 1, 1}});
    badLock.episodes[0][0].locked = 7;
    // More parts listed than the campaign holds, each shorter.
    MainModeValues tooMany = SaveFixtures::unplayedCampaign({{1, 0, 0, 0, 0, 0, 0}});
    const struct {
        const char* section;
        int32_t version;
        MainModeValues values;
    } cases[] = {{"two readings", 10, oneLevel}, {"a lock of 7", 12, badLock}, {"seven parts", 12, tooMany}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        const Bytes section = SaveFixtures::mainModeSection(c.version, c.values).bytes();
        MainMode mode("");
        const MainModeValues before = valuesOf(mode);
        const int warned = warnings();
        load(mode, section);
        EXPECT_EQ(valuesOf(mode), before);
        EXPECT_EQ(warnings() - warned, 1);
        EXPECT_EQ(saved(mode), section);
    }
}

// Of the readings a section's bytes allow, those with records the game never
// writes are left out: a won level after one not won, or in a locked part.
// Each section here, written when every part had one level, has one such
// reading beside its own; counted, it would leave the section unread.
TEST_F(MainModeTest, AReadingWithAWonLevelTheGameCouldNotHaveWonIsLeftOut)
{
    using SaveFixtures::PartValues;
    const struct {
        const char* other;  // the reading left out, with an empty first part
        PartValues first, second;
    } cases[] = {
        {"the second part locked, its first level won with 2", {0, {{1, 513}}}, {0, {{0, 0}}}},
        {"the second part's second level won, its first not", {0, {{0, 0}}}, {0, {{1, 700}}}},
    };
    useShape({{2, 2}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.other);
        MainModeValues values;
        values.hasProgress = 1;
        values.episodes = {{c.first, c.second}};
        MainMode mode("");
        const int warned = warnings();
        load(mode, SaveFixtures::mainModeSection(12, values).bytes());
        EXPECT_EQ(warnings(), warned) << "the section is read";
        const PartValues* saved[] = {&c.first, &c.second};
        for (size_t p = 0; p < 2; ++p) {
            const PartInfo& part = *mode.episodes[0]->parts[p];
            EXPECT_EQ(part.levels[0]->completed, bool(saved[p]->levels[0].completed)) << p;
            EXPECT_EQ(part.levels[0]->bestScore, saved[p]->levels[0].bestScore) << p;
            EXPECT_FALSE(part.levels[1]->completed) << p;
        }
    }
}
