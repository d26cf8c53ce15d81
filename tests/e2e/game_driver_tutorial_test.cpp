// The tutorial driven headless: the first level's swap and moves lessons,
// the bomb and the stars on later levels, the arrows bonus, and a new
// booster in the next start window.

#include <gtest/gtest.h>

#include "e2e/game_driver_support.h"
#include "meta/player_profile.h"

using namespace TestSupport;
using namespace GameDriverTest;

namespace {

// The mean brightness (r + g + b) of a workspace rectangle of a shot.
float brightness(const Picture& frame, float x0, float y0, float x1, float y1)
{
    float total = 0.0f;
    for (int level = 0; level < 8; ++level) {
        const int low = level * 96;
        total += share(frame, x0, y0, x1, y1, [low](uint8_t r, uint8_t g, uint8_t b) {
                     return int(r) + int(g) + int(b) >= low;
                 });
    }
    return total;
}

bool parchment(uint8_t r, uint8_t g, uint8_t b)
{
    return r > 200 && g > 180 && b > 130 && b < 225;
}

// A campaign whose first part's first `won` levels are won, standing on the
// next one.
SaveFixtures::MainModeValues campaignWon(int won)
{
    return firstPartWon(won, 1000);
}

}  // namespace

// A fresh profile's first level: the hint points at the taught pair over a
// darkened screen, other swaps are refused, the taught one leads to the
// moves hint, and the place reached is saved.
TEST(GameDriver, TheFirstLevelTeachesTheSwapAndTheMoves)
{
    GameSandbox sandbox;
    const DriverRun first = drive(sandbox, "until MainMenu\nlevel 0 0 0\nuntil GameLevel\nwait 4.5\nshot swap.png\n"
                                           "node bubbleFace\nboard\nswap 7 4 7 5\nwait 1.5\nboard\nswap 2 2 3 2\nwait 2\n"
                                           "shot moves.png\nboard\nswap 7 4 7 5\nwait 1.5\nboard\ntap btnClose\n"
                                           "wait 1\nswap 7 4 7 5\nwait 2\nboard\nshot played.png\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.log;
    const std::vector<std::string> lines = splitLines(first.out);
    ASSERT_EQ(boardRows(lines, 0).size(), 9u);
    EXPECT_EQ(boardRows(lines, 1), boardRows(lines, 0)) << "another ready swap is refused";
    EXPECT_NE(boardRows(lines, 2), boardRows(lines, 1)) << "the taught swap is made";
    EXPECT_EQ(boardRows(lines, 3), boardRows(lines, 2)) << "no swap while the moves hint is up";
    EXPECT_NE(boardRows(lines, 4), boardRows(lines, 3)) << "play goes on";

    Picture swap, moves, played;
    ASSERT_TRUE(swap.read(sandbox.file("swap.png")));
    ASSERT_TRUE(moves.read(sandbox.file("moves.png")));
    ASSERT_TRUE(played.read(sandbox.file("played.png")));
    // The pair (2, 2) and (3, 2) stays lit, the rest of the board is dark;
    // the lantern-gold arrow points up at the pair from its lower right, and
    // the hint's bubble stands inside the board's frame (x 703 to 1483, y 95
    // to 875), whatever part of the workspace a screen shows.
    EXPECT_GT(brightness(swap, 893, 205, 1053, 285), 0.8f * brightness(played, 893, 205, 1053, 285));
    EXPECT_LT(brightness(swap, 1213, 605, 1293, 765), 0.7f * brightness(played, 1213, 605, 1293, 765));
    EXPECT_GT(share(swap, 1052, 284, 1070, 302, amber), 0.3f);
    const std::array<float, 4> bubble = nodeRect(first.out, "bubbleFace");
    EXPECT_GE(bubble[0], 703.0f);
    EXPECT_GE(bubble[1], 95.0f);
    EXPECT_LE(bubble[0] + bubble[2], 1483.0f);
    EXPECT_LE(bubble[1] + bubble[3], 875.0f);
    // The moves hint's bubble beside the counter.
    EXPECT_GT(share(moves, 620, 245, 720, 275, parchment), 0.6f);
    EXPECT_LT(share(played, 620, 245, 720, 275, parchment), 0.2f);

    // The basics at their third lesson, the other sequences at their first.
    EXPECT_EQ(savedSection(sandbox, "tutorial"), tutorialSection(2, 0, 0));
}

// A save past the first level's lessons: that level teaches nothing; on the
// second only the bomb's pair moves and the blast is shown once the board
// has come to rest; the third points at the score bar's third star, the bar
// lit on a darkened screen.
TEST(GameDriver, LaterLevelsTeachTheBombAndTheStars)
{
    GameSandbox sandbox;
    writeProfileAtLesson(sandbox, 2);
    const DriverRun second = drive(sandbox, "until MainMenu\nlevel 0 0 0\nuntil GameLevel\nwait 4.5\nboard\n"
                                            "swap 7 4 7 5\nwait 2\nboard\nshot played.png\nlevel 0 0 1\n"
                                            "until GameLevel\nwait 4.5\nshot bomb.png\nboard\nswap 4 5 4 4\n"
                                            "wait 1.5\nboard\nswap 4 5 5 5\nwait 1.5\nshot falling.png\nwait 5\n"
                                            "shot blast.png\ntap btnClose\nwait 1\nlevel 0 0 2\nuntil GameLevel\n"
                                            "wait 4.5\nshot stars.png\ntap btnClose\nwait 1\nshot scored.png\nquit\n");
    ASSERT_EQ(second.exitCode, 0) << second.log;
    const std::vector<std::string> again = splitLines(second.out);
    EXPECT_NE(boardRows(again, 1), boardRows(again, 0)) << "no lesson on the first level";
    ASSERT_EQ(boardRows(again, 2).size(), 9u);
    EXPECT_NE(boardRows(again, 2)[4].find("Bomb_R"), std::string::npos) << boardRows(again, 2)[4];
    EXPECT_EQ(boardRows(again, 3), boardRows(again, 2)) << "only the bomb's pair may move";

    Picture played, bomb, falling, blast, stars, scored;
    ASSERT_TRUE(played.read(sandbox.file("played.png")));
    ASSERT_TRUE(bomb.read(sandbox.file("bomb.png")));
    ASSERT_TRUE(falling.read(sandbox.file("falling.png")));
    ASSERT_TRUE(blast.read(sandbox.file("blast.png")));
    ASSERT_TRUE(stars.read(sandbox.file("stars.png")));
    ASSERT_TRUE(scored.read(sandbox.file("scored.png")));
    EXPECT_GT(share(bomb, 1085, 370, 1101, 420, amber), 0.5f) << "the arrow below the bomb's pair";
    // The blast hint's bubble above the blast point (5, 5), not yet while
    // the blast's chips fall.
    EXPECT_LT(share(falling, 1040, 230, 1140, 260, parchment), 0.2f);
    EXPECT_GT(share(blast, 1040, 230, 1140, 260, parchment), 0.6f);
    // The bubble up and to the right of the third star, beside its button;
    // the arrow between; the bar as bright as once the hint is closed, the
    // board darkened.
    EXPECT_GT(share(stars, 650, 280, 740, 320, parchment), 0.6f);
    EXPECT_GT(share(stars, 700, 386, 722, 408, amber), 0.3f);
    EXPECT_GT(brightness(stars, 280, 478, 640, 508), 0.8f * brightness(scored, 280, 478, 640, 508));
    EXPECT_LT(brightness(stars, 1053, 525, 1133, 605), 0.7f * brightness(scored, 1053, 525, 1133, 605));
}

// A save that won the sixth level: on the seventh the hint points at the
// arrows button; its press hands out the coins once and opens the free
// offer, whose purchase brings the second hint; the next press fires the
// arrows and ends the lesson.
TEST(GameDriver, TheArrowsBonusIsTaughtWithCoinsOnceAFreePurchaseAndItsFirstUse)
{
    GameSandbox sandbox;
    SaveFixtures::ProfileValues values = SaveFixtures::freshProfile();
    values.unlockedBonuses = {2};
    writeProfile(sandbox, values, campaignWon(6));
    // The arrows button's centre, where the hint points.
    const DriverRun run = drive(sandbox, "until MainMenu\nlevel 0 0 6\nuntil GameLevel\nwait 4.5\nshot first.png\n"
                                         "node TutorialWindow\nclick 412 592\nwait 2\ntap btnBuy\nwait 2\n"
                                         "shot second.png\nclick 412 592\nwait 3\nshot fired.png\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_NE(run.out.find("node TutorialWindow 412 592 "), std::string::npos) << run.out;
    EXPECT_EQ(linesStarting(run.out, "tap btnBuy none").size(), 0u) << "the free offer opened";

    Picture first, second, fired;
    ASSERT_TRUE(first.read(sandbox.file("first.png")));
    ASSERT_TRUE(second.read(sandbox.file("second.png")));
    ASSERT_TRUE(fired.read(sandbox.file("fired.png")));
    EXPECT_GT(share(first, 452, 632, 468, 648, amber), 0.5f) << "the arrow below and right of the button";
    EXPECT_GT(share(second, 390, 830, 500, 870, parchment), 0.6f) << "the second hint's bubble";
    EXPECT_LT(share(fired, 390, 830, 500, 870, parchment), 0.2f);

    const std::unique_ptr<PlayerProfile> profile = profileIn(bytesOf(saveFolder(sandbox) + "profile_0.dat"));
    EXPECT_EQ(profile->silver, values.silver + 50);
    EXPECT_TRUE(profile->hasFlag("MoneyHasBeenIssued:artemoda"));
    EXPECT_EQ(profile->bonusPurchases[2].count, 1);
    const std::vector<uint8_t> tutorial = savedSection(sandbox, "tutorial");
    const std::vector<uint8_t> bonusEntry = tutorialEntry("tutorial_bonus_lua", 1);
    EXPECT_NE(std::search(tutorial.begin(), tutorial.end(), bonusEntry.begin(), bonusEntry.end()), tutorial.end());

    // The seventh level again: no coins.
    const DriverRun again = drive(sandbox, "until MainMenu\nlevel 0 0 6\nuntil GameLevel\nwait 4.5\nquit\n");
    ASSERT_EQ(again.exitCode, 0) << again.log;
    EXPECT_EQ(profileIn(bytesOf(saveFolder(sandbox) + "profile_0.dat"))->silver, values.silver + 50);
}

// A save that won the twelfth level with a new booster: the next start
// window points at its slot; once closed the booster is no longer new.
TEST(GameDriver, ANewBoosterIsShownInTheNextStartWindowOnce)
{
    GameSandbox sandbox;
    SaveFixtures::ProfileValues values = SaveFixtures::freshProfile();
    values.unlockedPassiveBonuses = {1};
    values.newPassiveBonus = 1;
    values.levelStars = 36;
    writeProfile(sandbox, values, campaignWon(12));
    const std::string open = TO_MAP + "tap #level_13\nwait 2.5\n";
    const DriverRun run = drive(sandbox, open + "node TutorialWindow\ntap btnClose\nwait 1\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_NE(run.out.find("node TutorialWindow 858 593 "), std::string::npos) << run.out;
    EXPECT_EQ(profileIn(bytesOf(saveFolder(sandbox) + "profile_0.dat"))->newPassiveBonus, 0);
    const DriverRun again = drive(sandbox, open + "node TutorialWindow\nquit\n");
    ASSERT_EQ(again.exitCode, 0) << again.log;
    EXPECT_NE(again.out.find("node TutorialWindow none"), std::string::npos) << again.out;
}
