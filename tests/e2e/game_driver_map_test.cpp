// The level map driven headless: built with the player's progress, moved
// by drags, flings and the wheel within its limits, stepped between
// episodes, its medallions opening the level start window, its boosters and
// its gates.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/game_driver_support.h"
#include "meta/player_profile.h"

using namespace TestSupport;
using namespace GameDriverTest;

namespace {

// Turns of the wheel away from the player, each gliding the view up by a
// few hundred units, past the top of any map.
const std::string TO_TOP = "wheel 1\nwait 1\nwheel 1\nwait 1\nwheel 1\nwait 1\nwheel 1\nwait 1\nwheel 1\nwait 1\nwheel 1\n"
                           "wait 1\nwheel 1\nwait 2\n";
const std::string TO_BOTTOM = "wheel -1\nwait 1\nwheel -1\nwait 1\nwheel -1\nwait 1\nwheel -1\nwait 1\nwheel -1\nwait 1\n"
                              "wheel -1\nwait 1\nwheel -1\nwait 2\n";

// The sample campaign with the first `won` levels of the first part won
// with three stars, the player on part `partIndex`, level `levelIndex`;
// the parts from `partIndex` on locked unless `open`.
SaveFixtures::MainModeValues campaignWith(int won, int partIndex, int levelIndex, bool open)
{
    SaveFixtures::MainModeValues campaign = firstPartWon(won, 1000000);
    campaign.partIndex = partIndex;
    campaign.levelIndex = levelIndex;
    for (int p = 0; p < partIndex + (open ? 1 : 0); ++p)
        campaign.episodes[0][size_t(p)].locked = 0;
    return campaign;
}

std::array<float, 2> centreOf(const std::string& out, const std::string& name)
{
    const std::array<float, 4> box = nodeRect(out, name);
    return {box[0] + box[2] / 2.0f, box[1] + box[3] / 2.0f};
}

std::string at(const std::array<float, 2>& point)
{
    return std::to_string(int(point[0])) + " " + std::to_string(int(point[1]));
}

// The driver's screen is 4:3: the workspace's middle shows, its sides cut by
// 216 units; the map's top panel (tools/ui_gen) covers this box of it.
constexpr float CUT_LEFT = 216.0f, CUT_RIGHT = 1726.0f - 216.0f;
constexpr std::array<float, 4> TOP_PANEL_BOX{543.0f, 6.0f, 1183.0f, 110.0f};
// A medallion's rim about its centre (level_scene.xml), and its stars above.
constexpr float MEDALLION_RIM = 64.0f, STARS_TOP = 100.0f;

bool inCutView(float x0, float y0, float x1, float y1)
{
    return x0 >= CUT_LEFT && x1 <= CUT_RIGHT && y0 >= 0.0f && y1 <= 970.0f;
}

// The mean change of a workspace box's pixels, per channel, between two
// frames of one size, the workspace fitted as the game fits it.
float meanChangeBetween(const Picture& a, const Picture& b, float x0, float y0, float x1, float y1)
{
    const float scale = std::min(float(a.width) / 1726.0f, float(a.height) / 970.0f);
    const float offsetX = (float(a.width) - 1726.0f * scale) / 2.0f;
    const float offsetY = (float(a.height) - 970.0f * scale) / 2.0f;
    const auto px = [&](float x) { return std::clamp(uint32_t(std::max(0.0f, offsetX + x * scale)), 0u, a.width); };
    const auto py = [&](float y) { return std::clamp(uint32_t(std::max(0.0f, offsetY + y * scale)), 0u, a.height); };
    double sum = 0.0;
    size_t n = 0;
    for (uint32_t y = py(y0); y < py(y1); ++y)
        for (uint32_t x = px(x0); x < px(x1); ++x)
            for (size_t c = 0; c < 3; ++c, ++n)
                sum += std::abs(int(a.rgb[(size_t(y) * a.width + x) * 3 + c]) - int(b.rgb[(size_t(y) * b.width + x) * 3 + c]));
    return n > 0 ? float(sum / double(n)) : 0.0f;
}

// A lit lamp's flame, warm and bright, in the middle third of its
// picture's box: the rest is its soft glow, and a cottage's lit windows may
// stand there.
float lampLight(const Picture& frame, const std::vector<float>& box)
{
    const auto warm = [](uint8_t r, uint8_t g, uint8_t b) { return r > 200 && g > 140 && b < 190; };
    return share(frame, box[0] + box[2] / 3, box[1] + box[3] / 3, box[0] + box[2] * 2 / 3, box[1] + box[3] * 2 / 3,
                 warm);
}

std::string nodeLines(const std::vector<std::string>& names)
{
    std::string lines;
    for (const std::string& name : names)
        lines += "node " + name + "\n";
    return lines;
}

std::vector<std::string> numberedNames(const std::string& stem, int from, int to)
{
    std::vector<std::string> names;
    for (int n = from; n <= to; ++n)
        names.push_back(stem + std::to_string(n));
    return names;
}

}  // namespace

TEST(GameDriver, TheMapIsBuiltWithTheProgressAndItsCountersShowTheProfile)
{
    GameSandbox sandbox;
    writeMapProgress(sandbox);
    const DriverRun run = drive(sandbox, TO_MAP + "text #silver\ntext #stars\ntext #nothing\nnode #level_1\n"
                                                  "node #level_5\nshot map.png\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    expectInOrder(splitLines(run.out), {"text #silver 777", "text #stars 6", "text #nothing none"});
    EXPECT_TRUE(sandbox.logContains("void MainModeMapState::initializeAsync() -begin"));
    EXPECT_TRUE(sandbox.logContains("void MainModeMapState::initializeAsync() -end"));
    EXPECT_TRUE(sandbox.logContains("SCENES DUMP")) << "the list of loaded scenes";
    EXPECT_FALSE(sandbox.logContains("ERROR: Can't find marker"));
    EXPECT_FALSE(sandbox.logContains("ERROR: MainModeMapState"));
    // The camera opens on the player's level, which is on screen.
    const std::vector<float> level = numbersAfter(run.out, "node #level_5 ");
    ASSERT_EQ(level.size(), 4u) << run.out;
    EXPECT_GT(level[0], 0.0f);
    EXPECT_LT(level[0], 1726.0f);
    EXPECT_GT(level[1], 100.0f);
    EXPECT_LT(level[1], 970.0f);
    // The current level glows with a lantern's amber.
    Picture shot;
    ASSERT_TRUE(shot.read(sandbox.file("map.png")));
    EXPECT_GT(share(shot, level[0] - 30, level[1] - 30, level[0] + 30, level[1] + 30, amber), 0.2f);
}

TEST(GameDriver, TheMapIsDraggedFlungWheeledAndSpringsBackIntoItsLimits)
{
    GameSandbox sandbox;
    writeMapProgress(sandbox);
    const std::string script =
        TO_MAP +
        // A slow drag moves the map under the pointer and stops with it;
        // it starts on open ground (a press just under a medallion is the
        // medallion's: its friends' portraits stand there).
        "node #level_5\npress 450 520\nmove 450 560\nmove 450 600\nnode #level_5\nrelease 450 600\nwait 1\n"
        "node #level_5\n"
        // A fast one glides on after the release.
        "press 700 300\nmove 700 400\nrelease 700 500\nnode #level_5\nwait 2\nnode #level_5\n"
        // A press on the top panel drags nothing.
        "press 700 40\nmove 700 300\nrelease 700 300\nnode #level_5\n"
        // A turn of the wheel towards the player moves the view down.
        "wheel -1\nwait 1.5\nnode #level_5\n"
        // Pulled far past the top, the map stops at the overscroll and
        // springs back exactly onto its limit.
        + TO_TOP + "node #level_5\npress 700 300\nmove 700 800\nmove 700 950\nnode #level_5\n"
        "release 700 950\nwait 2\nnode #level_5\nquit\n";
    const DriverRun run = drive(sandbox, script);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    std::vector<float> y;
    for (const std::string& line : linesStarting(run.out, "node #level_5 "))
        y.push_back(numbersAfter(line, "node #level_5 ")[1]);
    ASSERT_EQ(y.size(), 10u) << run.out;
    // The pointer reaches the window in whole pixels: within a unit.
    EXPECT_NEAR(y[1], y[0] + 80.0f, 1.5f) << "moved with the pointer";
    EXPECT_FLOAT_EQ(y[2], y[1]) << "no glide after a slow release";
    EXPECT_GT(y[4], y[3] + 100.0f) << "a fast release glides on";
    EXPECT_FLOAT_EQ(y[5], y[4]) << "the top panel is no handle";
    EXPECT_LT(y[6], y[5] - 100.0f) << "the view went down the map";
    // At the top limit; pulled 650 further it gives only the overscroll of
    // 80 and then returns exactly to the limit.
    EXPECT_FLOAT_EQ(y[8], y[7] + 80.0f);
    EXPECT_FLOAT_EQ(y[9], y[7]);
}

// The driver's screen is the offscreen desktop, 4:3: the game is fitted
// with its sides cut, and the map dragged to its right end still ends on
// the map, with no black beyond it.
TEST(GameDriver, OnACutScreenTheMapsRightEndShowsNoBlackBeyondIt)
{
    GameSandbox sandbox;
    writeMapProgress(sandbox);
    const DriverRun run = drive(sandbox, TO_MAP + "press 1400 500\nmove 1000 500\nmove 600 500\nmove 300 500\n"
                                                  "release 300 500\nwait 4\nshot right.png\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    Picture shot;
    ASSERT_TRUE(shot.read(sandbox.file("right.png")));
    ASSERT_LT(float(shot.width) / float(shot.height), 1.5f) << "a cut screen";
    const auto black = [](uint8_t r, uint8_t g, uint8_t b) { return r < 8 && g < 8 && b < 8; };
    // The last visible strip of the workspace (its sides are cut by 216).
    EXPECT_LT(share(shot, 1460, 150, 1505, 900, black), 0.05f);
}

TEST(GameDriver, TheMapStepsBetweenEpisodesAndItsMenuLeadsToTheMainMenu)
{
    GameSandbox sandbox;
    writeMapProgress(sandbox);
    const std::string script =
        TO_MAP + TO_TOP + "tap @nextEpisode\nuntil MainModeMap\nwait 1\nnode #snow_1\nnode #level_1\n" + TO_TOP +
        // The last episode's signpost leads nowhere yet.
        "tap @nextEpisode\nwait 1\nnode #snow_1\n" + TO_BOTTOM +
        "tap @prevEpisode\nuntil MainModeMap\nwait 1\nnode #level_1\nnode #snow_1\nnode #bonus_end_run\n"
        "node #blocker:4\n"
        "key Escape\nwait 1\ntap btnMainMenu\nuntil MainMenu\nquit\n";
    const DriverRun run = drive(sandbox, script);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    // Episode 2 opens at its bottom: its first level low on the screen.
    const std::vector<std::string> snow = linesStarting(run.out, "node #snow_1 ");
    ASSERT_EQ(snow.size(), 3u) << run.out;
    EXPECT_GT(numbersAfter(snow[0], "node #snow_1 ")[1], 485.0f) << run.out;
    EXPECT_NE(snow[1], "node #snow_1 none") << "still on the last episode";
    EXPECT_EQ(snow[2], "node #snow_1 none");
    // Back on episode 1 at its top: the first level far below the screen.
    const std::vector<std::string> first = linesStarting(run.out, "node #level_1 ");
    ASSERT_EQ(first.size(), 2u) << run.out;
    EXPECT_EQ(first[0], "node #level_1 none");
    EXPECT_GT(numbersAfter(first[1], "node #level_1 ")[1], 2000.0f);
    // Its end, where the player came from: the last level and the gate into
    // the next episode whole on the cut screen (its sides cut by 216).
    for (const char* name : {"#bonus_end_run", "#blocker:4"}) {
        SCOPED_TRACE(name);
        const std::array<float, 4> box = nodeRect(run.out, name);
        EXPECT_GE(box[0], 216.0f);
        EXPECT_LE(box[0] + box[2], 1726.0f - 216.0f);
        EXPECT_GE(box[1], 0.0f);
    }
    // Three builds: the first, the step there and the step back.
    size_t builds = 0;
    for (const std::string& line : sandbox.logLines())
        builds += line == "void MainModeMapState::initializeAsync() -begin";
    EXPECT_EQ(builds, 3u);
    EXPECT_EQ(linesStarting(run.out, "state MainMenu").size(), 2u) << run.out;
}

// The map's first frame already shows each level as it stands (its face,
// its stars, the glow of the player's level) and the open road's lamps lit:
// nothing of it fades in once the map is there.
TEST(GameDriver, TheMapsFirstFrameShowsTheLevelsAndTheLitRoadAsTheyStand)
{
    GameSandbox sandbox;
    writeMapProgress(sandbox);
    const std::vector<std::string> levels = numberedNames("#level_", 1, 10);
    const std::vector<std::string> flames = numberedNames("flame_", 0, 9);
    const DriverRun run = drive(sandbox, "until MainMenu\ntap btnStart\nuntil MainModeMap\nshot first.png\n" +
                                             nodeLines(levels) + nodeLines(flames) + "wait 1.5\nshot later.png\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    Picture first, later;
    ASSERT_TRUE(first.read(sandbox.file("first.png")));
    ASSERT_TRUE(later.read(sandbox.file("later.png")));
    int levelsSeen = 0, lampsSeen = 0;
    for (const std::string& name : levels) {
        const std::vector<float> box = numbersAfter(run.out, "node " + name + " ");
        ASSERT_EQ(box.size(), 4u) << run.out;
        // The node's place is the medallion's centre.
        const float x0 = box[0] - MEDALLION_RIM, y0 = box[1] - STARS_TOP, x1 = box[0] + MEDALLION_RIM, y1 = box[1] + MEDALLION_RIM;
        if (!inCutView(x0, y0, x1, y1))
            continue;
        ++levelsSeen;
        EXPECT_LT(meanChangeBetween(first, later, x0, y0, x1, y1), 3.0f) << name;
    }
    for (const std::string& name : flames) {
        const std::vector<float> box = numbersAfter(run.out, "node " + name + " ");
        ASSERT_EQ(box.size(), 4u) << run.out;
        if (!inCutView(box[0], box[1], box[0] + box[2], box[1] + box[3]))
            continue;
        ++lampsSeen;
        EXPECT_GT(lampLight(first, box), 0.15f) << name << " lit";
        EXPECT_LT(meanChangeBetween(first, later, box[0], box[1], box[0] + box[2], box[1] + box[3]), 3.0f) << name;
    }
    EXPECT_GE(levelsSeen, 6);
    EXPECT_GE(lampsSeen, 4);
}

// On the cut 4:3 screen, a step to another episode shows from its first
// frame every level in view whole and clear of the top panel, no black past
// the map's edge, and no lamp lit by the levels behind the gate into an
// episode not yet reached.
TEST(GameDriver, AStepToAnotherEpisodeShowsItsLevelsWholeAndNoLampBehindAShutGate)
{
    GameSandbox sandbox;
    writeMapProgress(sandbox);
    std::vector<std::string> second = numberedNames("#snow_", 1, 5);
    for (const std::string& harbour : numberedNames("#harbour_", 1, 10))
        second.push_back(harbour);
    const std::vector<std::string> first = {
        "#level_13", "#level_14", "#level_15", "#rules_moves", "#rules_time", "#goal_walls", "#goal_tiles",
        "#goal_falling", "#goal_strong_walls", "#rules_no_limit", "#blocker_chain_bomb", "#blocker_generator",
        "#blocker_rising", "#blocker_ice", "#blocker_ice_timed", "#bonus_fusion", "#bonus_end_run"};
    const std::vector<std::string> flames = numberedNames("flame_", 0, 17);
    const DriverRun run =
        drive(sandbox, TO_MAP + TO_TOP + "tap @nextEpisode\nuntil MainModeMap\nshot next.png\n" + nodeLines(second) +
                           nodeLines(flames) + TO_BOTTOM + "tap @prevEpisode\nuntil MainModeMap\nshot back.png\n" +
                           nodeLines(first) + "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    ASSERT_EQ(linesStarting(run.out, "state MainModeMap").size(), 3u) << run.out;
    const auto black = [](uint8_t r, uint8_t g, uint8_t b) { return r < 8 && g < 8 && b < 8; };
    const auto expectWholeOrOut = [&](const std::string& name) {
        const std::vector<float> centre = numbersAfter(run.out, "node " + name + " ");
        ASSERT_EQ(centre.size(), 4u) << name << "\n" << run.out;
        const float x0 = centre[0] - MEDALLION_RIM, y0 = centre[1] - MEDALLION_RIM, x1 = centre[0] + MEDALLION_RIM, y1 = centre[1] + MEDALLION_RIM;
        const bool out = x1 <= CUT_LEFT || x0 >= CUT_RIGHT || y1 <= 0.0f || y0 >= 970.0f;
        const bool underPanel = x0 < TOP_PANEL_BOX[2] && x1 > TOP_PANEL_BOX[0] && y0 < TOP_PANEL_BOX[3] &&
                                y1 > TOP_PANEL_BOX[1];
        EXPECT_TRUE(out || (inCutView(x0, y0, x1, y1) && !underPanel))
            << name << " at " << centre[0] << ", " << centre[1];
    };
    for (const auto& [shot, names] : {std::pair{"next.png", second}, {"back.png", first}}) {
        SCOPED_TRACE(shot);
        for (const std::string& name : names)
            expectWholeOrOut(name);
        Picture frame;
        ASSERT_TRUE(frame.read(sandbox.file(shot)));
        EXPECT_LT(share(frame, CUT_LEFT, 940, CUT_RIGHT, 970, black), 0.05f) << "black past the map's foot";
        EXPECT_LT(share(frame, CUT_LEFT, 0, CUT_RIGHT, 30, black), 0.05f) << "black past the map's top";
    }
    // The second episode's first part is behind its gate: its road is dark.
    Picture next;
    ASSERT_TRUE(next.read(sandbox.file("next.png")));
    int lampsSeen = 0;
    for (const std::string& name : flames) {
        const std::vector<float> box = numbersAfter(run.out, "node " + name + " ");
        if (box.size() != 4u || !inCutView(box[0], box[1], box[0] + box[2], box[1] + box[3]))
            continue;
        ++lampsSeen;
        EXPECT_LT(lampLight(next, box), 0.1f) << name;
    }
    EXPECT_GE(lampsSeen, 3);
}

TEST(GameDriver, RoundTripsBetweenTheMapAndTheMainMenuLeaveNothingBehind)
{
    GameSandbox sandbox;
    writeMapProgress(sandbox);
    std::string script = "until MainMenu\n";
    for (int i = 0; i < 20; ++i)
        script += "tap btnStart\nuntil MainModeMap\nwait 0.3\ncount\nkey Escape\nwait 0.6\ntap btnMainMenu\n"
                  "until MainMenu\nwait 0.3\n";
    const DriverRun run = drive(sandbox, script + "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const std::vector<std::string> counts = linesStarting(run.out, "count ");
    ASSERT_EQ(counts.size(), 20u) << run.out;
    EXPECT_EQ(counts.front(), counts.back());
}

// The player's road from the map into a level: the open medallion's start
// window and its "play"; a locked medallion and a press taken off the open
// one open nothing.
TEST(GameDriver, AClickOnAnOpenLevelOpensItsStartWindowAndPlayEntersTheLevel)
{
    GameSandbox sandbox;
    writeMapProgress(sandbox);
    const DriverRun where = drive(sandbox, TO_MAP + "node #level_5\nquit\n");
    ASSERT_EQ(where.exitCode, 0) << where.log;
    const std::vector<float> box = numbersAfter(where.out, "node #level_5 ");
    ASSERT_EQ(box.size(), 4u) << where.out;
    const std::string x = std::to_string(std::lround(box[0] + box[2] / 2));
    const std::string y = std::to_string(std::lround(box[1] + box[3] / 2));

    const DriverRun run = drive(sandbox, TO_MAP + "tap #level_6\nwait 1\ntext #levelNum\n"
                                                  "press " + x + " " + y + "\nmove " + x + " " + y +
                                                  "\nmove 200 300\nrelease 200 300\nwait 1\ntext #levelNum\n"
                                                  "tap #level_5\nwait 1.5\ntext #levelNum\nshot start.png\n"
                                                  "tap btnPlay\nuntil GameLevel\nstate\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    // The window's level number is filled only when it opens.
    const std::vector<std::string> shown = linesStarting(run.out, "text #levelNum");
    ASSERT_EQ(shown.size(), 3u) << run.out;
    EXPECT_EQ(shown[0], "text #levelNum none") << "a locked level opens nothing";
    EXPECT_EQ(shown[1], "text #levelNum none") << "a press released outside opens nothing";
    EXPECT_EQ(shown[2], "text #levelNum Level 5") << "the open level's start window";
    EXPECT_NE(run.out.find("state GameLevel"), std::string::npos) << run.out;
    EXPECT_TRUE(sandbox.logContains("void GameLevel::initializeAsync() -begin"));
}

TEST(GameDriver, AnOpenLevelOpensItsStartWindowAndPlayStartsItALockedOneOrAMissedPressNothing)
{
    GameSandbox sandbox;
    writeMapProgress(sandbox);
    const DriverRun where = drive(sandbox, TO_MAP + "node #level_5\nquit\n");
    const std::string level5 = at(centreOf(where.out, "#level_5"));
    // The window's level number stays empty until a window is filled.
    const DriverRun run = drive(sandbox, TO_MAP + "tap #level_6\nwait 1\ntext #levelNum\npress " + level5 +
                                             "\nwait 0.2\nrelease 230 45\nwait 1\ntext #levelNum\n"
                                             "tap #level_5\nwait 1.5\ntext #levelNum\nshot start.png\ntap btnPlay\n"
                                             "until GameLevel 20\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const std::vector<std::string> texts = linesStarting(run.out, "text #levelNum");
    ASSERT_EQ(texts.size(), 3u) << run.out;
    EXPECT_EQ(texts[0], "text #levelNum none") << "a locked level opens nothing";
    EXPECT_EQ(texts[1], "text #levelNum none") << "a press released outside opens nothing";
    EXPECT_EQ(texts[2], "text #levelNum Level 5");
    EXPECT_NE(run.out.find("state GameLevel"), std::string::npos) << run.out;
    EXPECT_TRUE(sandbox.logContains("void GameLevel::initializeAsync() -begin"));
}

TEST(GameDriver, AnUnlockedBoosterIsArmedForItsSilverRefundedOnAClickAndNotArmedWithoutTheSilver)
{
    for (const int silver : {60, 49}) {
        GameSandbox sandbox;
        SaveFixtures::ProfileValues values = SaveFixtures::freshProfile();
        values.silver = silver;
        values.levelStars = 12;
        values.unlockedPassiveBonuses = {1};
        writeProfile(sandbox, values, campaignWith(4, 0, 4, true));
        const std::string open = TO_MAP + "tap #level_5\nwait 1.5\ntap btnBonusBuy1\nwait 1\n";
        const DriverRun buy = drive(sandbox, open + "shot bubble.png\ntap btnBuy\nwait 1\nquit\n");
        ASSERT_EQ(buy.exitCode, 0) << buy.log;
        std::unique_ptr<PlayerProfile> profile = profileIn(bytesOf(saveFolder(sandbox) + "profile_0.dat"));
        ASSERT_TRUE(profile);
        if (silver < 50) {
            EXPECT_EQ(profile->silver, silver) << "nothing is spent";
            EXPECT_EQ(profile->passiveBonusArmed[1], 0);
            continue;
        }
        EXPECT_EQ(profile->silver, 10);
        EXPECT_EQ(profile->passiveBonusArmed[1], 1);
        EXPECT_EQ(profile->passiveBonusPurchases[1].count, 2);
        const DriverRun refund = drive(sandbox, open + "quit\n");
        ASSERT_EQ(refund.exitCode, 0) << refund.log;
        profile = profileIn(bytesOf(saveFolder(sandbox) + "profile_0.dat"));
        ASSERT_TRUE(profile);
        EXPECT_EQ(profile->silver, 60) << "50 back";
        EXPECT_EQ(profile->passiveBonusArmed[1], 0);
    }
}

// The map's mail button before any mail, and the start window's second
// booster slot with one booster unlocked: nothing is drawn there, and a
// press there neither clicks nor opens anything.
TEST(GameDriver, TheMailAndAnUnshownBoosterSlotTakeNoPressWhileNothingIsDrawnThere)
{
    GameSandbox sandbox;
    SaveFixtures::ProfileValues values = SaveFixtures::freshProfile();
    values.levelStars = 12;
    values.unlockedPassiveBonuses = {1};
    writeProfile(sandbox, values, campaignWith(4, 0, 4, true));
    // The mail's area and the second slot's, in workspace units.
    const DriverRun run =
        drive(sandbox, TO_MAP + "wait 1\nnode btnMail\nsounds\nclick 1057 58\nwait 1\nsounds\ndialog\n"
                                "tap #level_5\nwait 1.5\nnode btnBonusBuy1\nnode btnBonusBuy2\nsounds\n"
                                "click 999 593\nwait 1\nsounds\ndialog\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_NE(run.out.find("node btnMail none"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("node btnBonusBuy1 none"), std::string::npos) << "the unlocked slot is there";
    EXPECT_NE(run.out.find("node btnBonusBuy2 none"), std::string::npos) << run.out;
    const std::vector<std::string> sounds = linesStarting(run.out, "sounds");
    ASSERT_EQ(sounds.size(), 4u) << run.out;
    EXPECT_EQ(sounds[1], "sounds none") << "the press on the mail's place";
    EXPECT_EQ(sounds[3], "sounds none") << "the press on the second slot's place";
    const std::vector<std::string> dialogs = linesStarting(run.out, "dialog ");
    ASSERT_EQ(dialogs.size(), 2u) << run.out;
    EXPECT_EQ(dialogs[0], "dialog none");
    EXPECT_EQ(dialogs[1], "dialog play_level_window_ui") << "no booster's bubble";
}

TEST(GameDriver, AGateOpensOnceItsStarsAreOwnedAndTheFigureWalksBehindItFewerStarsGiveItsMessage)
{
    for (const int stars : {45, 30}) {
        GameSandbox sandbox;
        SaveFixtures::ProfileValues values = SaveFixtures::freshProfile();
        values.levelStars = stars;
        const int firstPart = firstPartLevels();
        writeProfile(sandbox, values, campaignWith(firstPart, 1, 0, false));
        if (stars >= 40) {
            // The first part's levels are level_1 to level_<n>.
            const std::string lastLevel = "#level_" + std::to_string(firstPart);
            const DriverRun run = drive(sandbox, TO_MAP + "wait 5\nnode figure\nnode #rules_moves\nnode " + lastLevel +
                                                     "\nshot gate.png\nquit\n");
            ASSERT_EQ(run.exitCode, 0) << run.log;
            const std::array<float, 2> figure = centreOf(run.out, "figure");
            const std::array<float, 2> next = centreOf(run.out, "#rules_moves");
            const std::array<float, 2> last = centreOf(run.out, lastLevel);
            auto distance = [](std::array<float, 2> a, std::array<float, 2> b) {
                return std::hypot(a[0] - b[0], a[1] - b[1]);
            };
            EXPECT_LT(distance(figure, next), distance(figure, last)) << run.out;
            continue;
        }
        const DriverRun run =
            drive(sandbox, TO_MAP + "wait 2\n" + clickOnGate(sandbox, "#blocker:1") + "wait 1\ntext #message\nquit\n");
        ASSERT_EQ(run.exitCode, 0) << run.log;
        const std::vector<std::string> message = linesStarting(run.out, "text #message ");
        ASSERT_EQ(message.size(), 1u) << run.out;
        EXPECT_NE(message[0], "text #message none") << "the blocker message is shown";
    }
}

// A level whose script is there but fails, or holds no GameField, opens no
// start window from the map: Lua's reason is logged and the player stays on
// the map, as when such a level fails once started.
TEST(GameDriver, ABrokenLevelTappedOnTheMapIsLoggedAndTheMapStays)
{
    GameSandbox sandbox(std::map<std::string, std::string>{{"levels/level_4.lua", ""},
                                                           {"levels/level_5.lua", "error('broken on purpose')"}});
    writeMapProgress(sandbox);
    const DriverRun run = drive(sandbox, TO_MAP + "tap #level_5\nwait 1.5\ntext #levelNum\ntap #level_4\nwait 1.5\n"
                                                  "text #levelNum\nstate\nquit\n");
    ASSERT_TRUE(run.exited);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const std::vector<std::string> texts = linesStarting(run.out, "text #levelNum");
    ASSERT_EQ(texts.size(), 2u) << run.out;
    EXPECT_EQ(texts[0], "text #levelNum none");
    EXPECT_EQ(texts[1], "text #levelNum none");
    EXPECT_NE(run.out.find("state MainModeMap"), std::string::npos) << run.out;
    EXPECT_TRUE(sandbox.logContains("ERROR: Level 'level_5_lua' could not be loaded or run: [string \"level_5_lua\"]:1: "
                                    "broken on purpose; back to the map"))
        << run.log;
    EXPECT_TRUE(sandbox.logContains("ERROR: Level 'level_4_lua' has no GameField table; back to the map")) << run.log;
}
