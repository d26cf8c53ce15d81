// Every level of the shipped campaign on the headless board: it loads
// cleanly, starts without a ready line, settles and leaves the player a
// move; the campaign reads the star scores its script writes, and what a
// script's comments say of its limit is the limit it sets.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <regex>
#include <sstream>

#include "board/move_hint.h"
#include "board_sim_fixture.h"
#include "flow/main_mode.h"
#include "lua_script_2.h"
#include "support/save_fixture.h"

namespace {

class CampaignLevelsTest : public BoardSimFixture::BoardSimTest {};

// The "stars" a level script writes, as the script holds them.
std::vector<int> writtenStars(const std::string& script)
{
    VQ::LuaScript2 lua;
    std::vector<int> stars;
    if (!lua.load(script, "default") || !lua.openTable("GameField") || !lua.openTable("stars"))
        return stars;
    int value = 0;
    for (int index = 1; lua.getIntAt(index, value); ++index)
        stars.push_back(value);
    lua.closeTable();
    lua.closeTable();
    return stars;
}

// The limit a level script sets: its count and "moves" or "seconds"; an
// empty unit without one.
std::pair<int, std::string> writtenLimit(const std::string& script)
{
    VQ::LuaScript2 lua;
    if (!lua.load(script, "default") || !lua.openTable("GameField"))
        return {0, ""};
    int limit = 0, type = 0;
    const bool moves = lua.getInt("LevelLimit", limit, 0);
    const bool time = !moves && lua.getInt("LevelTime", limit, 0);
    lua.getInt("LevelLimitType", type, 0);
    lua.closeTable();
    if (!moves && !time)
        return {0, ""};
    return {limit, type == 1 ? "seconds" : "moves"};
}

}  // namespace

// A comment that gives a level's limit ("within 8 moves", "Read by the
// mode: 33 seconds") gives the one the script sets; tuning the limit and
// leaving the comment behind is caught here. Periods of the rules ("every
// 3 seconds") are not limits.
TEST_F(CampaignLevelsTest, ALevelsCommentsGiveTheLimitItSets)
{
    start("test_random_lua");
    const MainMode campaign("");
    const std::regex said(R"((\w+ )?(\d+) (moves|seconds)\b)");
    int checked = 0;
    for (const auto& episode : campaign.episodes)
        for (const auto& part : episode->parts)
            for (const auto& level : part->levels) {
                SCOPED_TRACE(level->file);
                const auto [limit, unit] = writtenLimit(level->file + "_lua");
                std::ifstream in(std::string(LANTERRA_SOURCE_DIR) + "/media/levels/" + level->file + ".lua");
                ASSERT_TRUE(in) << "the campaign's levels are media/levels/<file>.lua";
                std::string line;
                while (std::getline(in, line)) {
                    const size_t comment = line.find("--");
                    if (comment == std::string::npos)
                        continue;
                    const std::string text = line.substr(comment);
                    for (auto it = std::sregex_iterator(text.begin(), text.end(), said); it != std::sregex_iterator();
                         ++it) {
                        if ((*it)[1] == "every ")
                            continue;
                        EXPECT_EQ(std::stoi((*it)[2]), limit) << line;
                        EXPECT_EQ((*it)[3], unit) << line;
                        ++checked;
                    }
                }
            }
    EXPECT_GT(checked, 0) << "the pattern still finds the comments it is for";
}

TEST_F(CampaignLevelsTest, EveryLevelLoadsStartsWithoutALineSettlesAndHasAMove)
{
    // The catalogue is read over the engine the first board brings up.
    start("test_random_lua");
    const MainMode campaign("");
    ASSERT_EQ(campaign.episodes.size(), 2u);
    EXPECT_EQ(campaign.episodes[0]->mapScene, "map_ep1_xml");
    EXPECT_EQ(campaign.episodes[1]->mapScene, "map_ep2_xml");
    // The first part's levels are level_1 to level_<n>, as many as its
    // script lists.
    const auto& first = campaign.episodes[0]->parts.at(0)->levels;
    ASSERT_EQ(first.size(), size_t(TestSupport::shippedCampaignShape().at(0).at(0)));
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i]->file, "level_" + std::to_string(i + 1));
        EXPECT_EQ(first[i]->title, std::to_string(i + 1));
        EXPECT_FALSE(first[i]->titleIsKey);
        // Each level's frame is the one of its cells (BoardFrames).
        EXPECT_EQ(first[i]->back1, "level_back_1_xml");
    }
    // The second episode's pass and harbour have the harbour by night
    // behind them.
    for (const auto& part : campaign.episodes[1]->parts)
        for (const auto& level : part->levels)
            EXPECT_EQ(level->back1, "level_back_2_xml") << level->file;

    std::vector<std::pair<std::string, std::vector<int>>> levels;
    for (const auto& episode : campaign.episodes)
        for (const auto& part : episode->parts)
            for (const auto& level : part->levels)
                levels.push_back({level->file + "_lua", {level->starScores[0], level->starScores[1],
                                                         level->starScores[2]}});
    for (const auto& [script, stars] : levels) {
        SCOPED_TRACE(script);
        EXPECT_EQ(stars, writtenStars(script));
        for (uint32_t seed : {1u, 7u}) {
            SCOPED_TRACE(seed);
            start(script, seed);
            EXPECT_EQ(field().levelName, script);
            EXPECT_FALSE(anyReadyLine());
            float seconds = 0.0f;
            EXPECT_TRUE(mSim->settle(seconds));
            FieldCell* move[2] = {nullptr, nullptr};
            field().moveHint->findMove(move);
            EXPECT_NE(move[0], nullptr);
            // From the level's loading on (the test's copy of the content
            // has no archive, which the engine reports before).
            const std::vector<std::string> log = logLines();
            size_t from = log.size();
            for (size_t i = 0; i < log.size(); ++i)
                if (log[i] == "Loading level '" + script + "'")
                    from = i;
            ASSERT_LT(from, log.size());
            for (size_t i = from; i < log.size(); ++i)
                EXPECT_EQ(log[i].find("ERROR: "), std::string::npos) << log[i];
        }
    }
}

// The first level plays as its script says: its placed chips make no line
// but the swap's, so that each ready swap is worth one line of three and
// its goal, the first star, takes four of them. Here nothing falls in (the
// copy drops no chips), so that only the placed chips can line up: every
// ready swap of the board makes one line of three and nothing more, and so
// does each listed swap in turn, the fourth passing the goal and none
// before it.
TEST_F(CampaignLevelsTest, TheFirstLevelsPlacedChipsMakeOnlyTheSwapsLinesAndItsGoalTakesFourSwaps)
{
    const std::string file = (media() / "levels/level_1.lua").string();
    const std::regex drops(R"(AvailableChips = \{[^}]*\})");
    const std::string script = TestSupport::readFile(file);
    ASSERT_TRUE(std::regex_search(script, drops));
    TestSupport::writeFile(file, std::regex_replace(script, drops, "AvailableChips = {}"));

    // The level begun afresh under its rules, its entry over.
    const auto begin = [this] {
        start("level_1_lua", 1, true);
        finishEntry();
    };
    // A swap played out: the lines it made and the points they scored.
    const auto play = [this](const std::array<int, 4>& swap) {
        const size_t mark = outputLines().size();
        mSim->execute("swap " + std::to_string(swap[0]) + " " + std::to_string(swap[1]) + " " +
                      std::to_string(swap[2]) + " " + std::to_string(swap[3]));
        mSim->execute("step 1.5");
        const std::vector<std::string> lines = outputLines();
        std::pair<int, int> made{0, 0};
        for (size_t i = mark; i < lines.size(); ++i) {
            int kind = 0, points = 0;
            if (std::sscanf(lines[i].c_str(), "mode addScore %d %d", &kind, &points) == 2)
                made.second += points;
            made.first += lines[i].rfind("mode onMatch", 0) == 0;
        }
        return made;
    };

    begin();
    const int goal = writtenStars("level_1_lua").at(0);
    std::vector<std::array<int, 4>> ready;
    for (int row = 1; row <= 9; ++row)
        for (int column = 0; column < 9; ++column)
            for (const auto& [c, r] : {std::pair{column + 1, row}, std::pair{column, row + 1}})
                if (field().moveHint->isUsefulSwap(field().cellAt(column, row), field().cellAt(c, r)))
                    ready.push_back({column, row, c, r});
    EXPECT_GE(ready.size(), 6u);
    for (const auto& swap : ready) {
        SCOPED_TRACE("swap " + std::to_string(swap[0]) + "," + std::to_string(swap[1]) + " " +
                     std::to_string(swap[2]) + "," + std::to_string(swap[3]));
        begin();
        EXPECT_EQ(play(swap), std::make_pair(1, 60));
    }

    // The swaps its comments list, in order: the fourth passes the goal and
    // none before it.
    const std::regex listedSwap(R"(--\s+swap (\d) (\d) (\d) (\d))");
    std::vector<std::array<int, 4>> listed;
    for (auto it = std::sregex_iterator(script.begin(), script.end(), listedSwap); it != std::sregex_iterator(); ++it)
        listed.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])});
    ASSERT_GE(listed.size(), 4u);
    begin();
    int score = 0;
    for (size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE("listed swap " + std::to_string(i + 1));
        const std::pair<int, int> made = play(listed[i]);
        EXPECT_EQ(made, std::make_pair(1, 60));
        score += made.second;
        EXPECT_EQ(score >= goal, i >= 3) << score;
    }
}
