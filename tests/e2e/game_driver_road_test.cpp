// A player's first game driven headless from an empty data folder through
// a won level back to the map, and the game started again on what it saved.

#include <gtest/gtest.h>

#include <cmath>

#include "e2e/game_driver_support.h"
#include "meta/player_profile.h"

using namespace TestSupport;
using namespace GameDriverTest;

namespace {

// A player's first game from an empty data folder: the intro, the map, the
// first level's start window, the level played with its listed swaps and
// won, the win window closed with `button`, and the map's frames after the win sampled
// every 0.05 s: the flying award, the stars and silver counters, the figure
// and the next level's start window, which is then closed.
std::string firstRoad(const std::string& button)
{
    std::string script = "until MainMenu\ntap btnStart\nuntil MovieState\n";
    // The intro's three parts, each passed by a click.
    for (int i = 0; i < 3; ++i)
        script += "click 500 400\nwait 1\n";
    // The board takes swaps once the limit panel has landed.
    script += "until MainModeMap 20\nwait 1\ntap #level_1\nwait 1.5\nshot start.png\ntap btnPlay\nuntil GameLevel\n"
              "wait 4.5\n" +
              // The first swap is the first lesson's; its moves hint is closed.
              // Fewer of the later swaps land after the lesson, which leaves
              // the end-of-level run more moves to pay out.
              LEVEL_1_SWAPS.substr(0, 22) + "tap btnClose\nwait 0.5\n" + LEVEL_1_SWAPS.substr(22) +
              "wait 30\nshot win.png\ntext #score\ntext #money\n"
              "tap " + button + "\nuntil MainModeMap\nnode #starIcon\nnode #level_1\nnode #level_2\n";
    for (int i = 0; i < 100; ++i)
        script += "wait 0.05\ntext #stars\ntext #silver\nnode award\nnode figure\n";
    // The map's medallions answer once the next start window (if any) is
    // closed: under a window nothing of the map can be pressed.
    return script + "shot map.png\ntext #levelNum\ntap btnClose\nwait 1\nnode #level_1\nnode #level_2\nquit\n";
}

std::vector<int> printedNumbers(const std::string& out, const std::string& name)
{
    std::vector<int> found;
    for (const std::string& line : linesStarting(out, "text " + name + " "))
        found.push_back(std::atoi(line.substr(6 + name.size()).c_str()));
    return found;
}

}  // namespace

TEST(GameDriver, TheFirstGamesRoadLeadsThroughAWonLevelBackToTheMapAndOnToTheNext)
{
    GameSandbox sandbox;
    const DriverRun run = drive(sandbox, firstRoad("btnNext"), "--seed 1 --now 1700000000");
    ASSERT_TRUE(run.exited) << run.log;
    ASSERT_EQ(run.exitCode, 0) << run.log;
    expectStartsInOrder(splitLines(run.out), {"state MovieState", "state MainModeMap", "state GameLevel", "tap btnNext",
                                        "state MainModeMap"});
    // The states in the order they came.
    expectStartsInOrder(sandbox.logLines(),
                  {"MainMenu::load", "void MovieState::initializeAsync() -begin",
                   "void MainModeMapState::initializeAsync() -begin", "void GameLevel::initializeAsync() -begin",
                   "void MainModeMapState::initializeAsync() -begin", "void GameApplication::destroy()"});
    // Nothing failed on the way, a sound included: the end-of-level run's
    // sounds, half a second apart, never fill the five voices.
    for (const std::string& line : sandbox.logLines())
        EXPECT_NE(line.rfind("ERROR: ", 0), 0u) << line;

    // The records and rewards of the win.
    const std::vector<uint8_t> section = savedSection(sandbox, "MainMode");
    ASSERT_GT(section.size(), 47u);
    EXPECT_EQ(int32At(section, 29), 1) << "the position at level 2";
    EXPECT_EQ(section[42], 1) << "level 1 completed";
    const int best = int32At(section, 43);
    EXPECT_GE(best, 240);
    const std::unique_ptr<PlayerProfile> profile = profileIn(bytesOf(saveFolder(sandbox) + "profile_0.dat"));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->silver, 350 + best / 1000);
    EXPECT_EQ(profile->levelStars, starsOfFirstLevel(best));
    EXPECT_EQ(profile->levelWon, 1);
    EXPECT_EQ(profile->launchCount, 1);

    // The win window counted the score and the silver up to the end.
    EXPECT_EQ(printedText(run.out, "#score"), std::to_string(best));
    EXPECT_EQ(printedText(run.out, "#money"), std::to_string(best / 1000));

    // Back on the map the counters start short of the win and count up to
    // it: the stars first, one flight each, then the silver.
    const int stars = starsOfFirstLevel(best);
    const std::vector<int> starCounts = printedNumbers(run.out, "#stars");
    const std::vector<int> silverCounts = printedNumbers(run.out, "#silver");
    ASSERT_EQ(starCounts.size(), 100u) << run.out;
    ASSERT_EQ(silverCounts.size(), 100u);
    EXPECT_EQ(starCounts.front(), 0);
    EXPECT_EQ(starCounts.back(), stars);
    EXPECT_TRUE(std::is_sorted(starCounts.begin(), starCounts.end()));
    EXPECT_EQ(silverCounts.front(), 350);
    // The map's counter reaches the win's silver; the next start window,
    // opening by itself at the end, then shows a silver text of its own.
    EXPECT_NE(std::find(silverCounts.begin(), silverCounts.end(), 350 + best / 1000), silverCounts.end());
    // The silver waits 0.9 s after the last star has landed.
    const auto lastStar = std::find(starCounts.begin(), starCounts.end(), stars) - starCounts.begin();
    const auto silverLanded =
        std::find(silverCounts.begin(), silverCounts.end(), 350 + best / 1000) - silverCounts.begin();
    if (best >= 1000) {
        EXPECT_GE((silverLanded - lastStar) * 0.05f, 0.9f);
    }

    // A star flew between the level's medallion and the stars counter.
    const std::vector<std::array<float, 2>> level1 = centres(run.out, "#level_1");
    const std::vector<std::array<float, 2>> level2 = centres(run.out, "#level_2");
    const std::vector<std::array<float, 2>> icon = centres(run.out, "#starIcon");
    ASSERT_EQ(level1.size(), 2u) << run.out;
    ASSERT_EQ(icon.size(), 1u) << run.out;
    bool between = false;
    for (const auto& at : centres(run.out, "award")) {
        const float t = (at[1] - level1[0][1]) / (icon[0][1] - level1[0][1]);
        between |= t > 0.1f && t < 0.9f;
    }
    EXPECT_TRUE(between) << run.out;

    // The figure walked from level 1 to level 2, whose start window opened
    // by itself.
    const std::vector<std::array<float, 2>> figure = centres(run.out, "figure");
    ASSERT_GE(figure.size(), 2u) << run.out;
    ASSERT_EQ(level2.size(), 2u);
    const auto distance = [](std::array<float, 2> a, std::array<float, 2> b) {
        return std::hypot(a[0] - b[0], a[1] - b[1]);
    };
    // The camera follows the walk: each end is measured in its own view.
    EXPECT_LT(distance(figure.front(), level1[0]), distance(figure.front(), level2[0]));
    EXPECT_LT(distance(figure.back(), level2[1]), distance(figure.back(), level1[1]));
    EXPECT_EQ(printedText(run.out, "#levelNum"), "Level 2");
}

// The game started again after the first game's road (its saved progress
// as the road leaves it): straight to the map, level 1 shown won with its
// stars, and the progress kept.
TEST(GameDriver, TheSecondStartGoesStraightToTheMapWithTheFirstLevelWon)
{
    GameSandbox sandbox;
    SaveFixtures::ProfileValues values = SaveFixtures::freshProfile();
    values.silver = 354;
    values.levelStars = 3;
    values.levelWon = 1;
    values.launchCount = 1;
    const SaveFixtures::MainModeValues campaign = firstPartWon(1, 4220);
    writeProfile(sandbox, values, campaign);
    const std::vector<uint8_t> section = savedSection(sandbox, "MainMode");

    const DriverRun run = drive(sandbox,
                                "until MainMenu\ntap btnStart\nuntil MainModeMap 5\nwait 1\nshot second.png\n"
                                "node #level_1\nnode #level_3\nquit\n",
                                "--seed 1 --now 1700003600");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.out.find("MovieState"), std::string::npos) << run.out;
    // The won medallion is gold, a locked one is not.
    Picture frame;
    ASSERT_TRUE(frame.read(sandbox.file("second.png")));
    const auto gold = [](uint8_t r, uint8_t g, uint8_t b) { return r > 150 && g > 120 && b < 130 && r > b + 60; };
    const std::vector<float> won = numbersAfter(run.out, "node #level_1 ");
    const std::vector<float> locked = numbersAfter(run.out, "node #level_3 ");
    ASSERT_EQ(won.size(), 4u) << run.out;
    ASSERT_EQ(locked.size(), 4u) << run.out;
    // A medallion's place is its middle: the faces about it, clear of the
    // brass rim and the road beside it.
    const auto face = [&](const std::vector<float>& at) {
        return share(frame, at[0] - at[2] / 2, at[1] - at[3] / 2, at[0] + at[2] / 2, at[1] + at[3] / 2, gold);
    };
    EXPECT_GT(face(won), 0.12f);
    EXPECT_LT(face(locked), 0.05f);
    EXPECT_TRUE(sandbox.logContains("void MainModeMapState::initializeAsync() -begin"));
    const std::vector<uint8_t> after = savedSection(sandbox, "MainMode");
    ASSERT_EQ(after.size(), section.size());
    ASSERT_GT(section.size(), 47u);
    EXPECT_TRUE(std::equal(section.begin() + 21, section.end(), after.begin() + 21)) << "the progress unchanged";
    const std::unique_ptr<PlayerProfile> again = profileIn(bytesOf(saveFolder(sandbox) + "profile_0.dat"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->launchCount, 2);
    EXPECT_EQ(again->silver, 354);
    EXPECT_EQ(again->levelStars, 3);
}

TEST(GameDriver, ClosingTheFirstWinWindowReturnsToTheMapWithoutTheNextStartWindow)
{
    GameSandbox sandbox;
    const DriverRun run = drive(sandbox, firstRoad("btnClose"), "--seed 1 --now 1700000000");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    expectStartsInOrder(splitLines(run.out), {"state GameLevel", "tap btnClose", "state MainModeMap"});
    EXPECT_NE(printedText(run.out, "#levelNum"), "Level 2");
    const std::vector<uint8_t> section = savedSection(sandbox, "MainMode");
    ASSERT_GT(section.size(), 47u);
    EXPECT_EQ(int32At(section, 29), 1);
    EXPECT_EQ(section[42], 1);
}
