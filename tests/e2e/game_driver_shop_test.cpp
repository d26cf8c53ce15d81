// The shops driven headless: the star shop from the map's top panel, the
// bonus offer beside its panel button in a level, and the star page over a
// blocker's message.

#include <gtest/gtest.h>

#include <cmath>

#include "e2e/game_driver_support.h"
#include "meta/player_profile.h"

using namespace TestSupport;
using namespace GameDriverTest;

namespace {

// A player standing on the fifth level of the first part, with `silver`
// silver, six stars and, when `firstPartDone`, the whole first part won (the
// way on closed by a blocker the stars do not open).
void writeShopProgress(GameSandbox& sandbox, int silver, bool firstPartDone = false,
                       std::vector<int32_t> unlockedBonuses = {})
{
    SaveFixtures::ProfileValues values = SaveFixtures::freshProfile();
    values.silver = silver;
    values.levelStars = 6;
    values.unlockedBonuses = std::move(unlockedBonuses);
    const int won = firstPartDone ? firstPartLevels() : 4;
    SaveFixtures::MainModeValues campaign = firstPartWon(won, 1000);
    campaign.levelIndex = firstPartDone ? won - 1 : won;
    writeProfile(sandbox, values, campaign);
}

// The centre of the `row`-th star row, from the box of the button the
// driver finds first (the last row's: later rows are drawn over earlier
// ones); rows are 96 units and a gap of 10 apart.
std::string starRowButton(const std::string& out, int row)
{
    const std::vector<float> last = numbersAfter(out, "node #btn:purchaseItem ");
    if (last.size() != 4)
        return "0 0";
    const float x = last[0] + last[2] / 2;
    const float y = last[1] + last[3] / 2 - float(3 - row) * 106.0f;
    return std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y));
}

}  // namespace

// The top panel's star button: four packs; five stars bought with 350
// silver close the shop and are saved; the twenty with what is left keep it
// open and change nothing; the silver and gold buttons open nothing.
TEST(GameDriver, TheStarShopSellsStarPacksForSilverFromTheMap)
{
    GameSandbox sandbox;
    writeShopProgress(sandbox, 350);
    const DriverRun where = drive(sandbox, TO_MAP + "tap btnBuyStars\nwait 1\nnode #btn:purchaseItem\nquit\n");
    ASSERT_EQ(where.exitCode, 0) << where.log;
    const DriverRun run =
        drive(sandbox, TO_MAP + "tap btnBuyStars\nwait 1\nshot stars.png\nclick " + starRowButton(where.out, 1) +
                           "\nwait 1\ndialog\ntext #silver\ntext #stars\n"
                           "tap btnBuyStars\nwait 1\nclick " + starRowButton(where.out, 3) +
                           "\nwait 1\ndialog\ntext #silver\ntext #stars\ntap btnClose\nwait 1\n"
                           "tap btnBuySilver\nwait 1\ndialog\ntap btnBuyGold\nwait 1\ndialog\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const std::vector<std::string> dialogs = linesStarting(run.out, "dialog");
    ASSERT_EQ(dialogs.size(), 4u) << run.out;
    EXPECT_EQ(dialogs[0], "dialog none") << "the purchase closed the shop";
    EXPECT_EQ(dialogs[1], "dialog buy_valuta_window_ui") << "too little silver keeps it open";
    EXPECT_EQ(dialogs[2], "dialog none") << "the silver page has nothing";
    EXPECT_EQ(dialogs[3], "dialog none") << "the gold page has nothing";
    // Nor does the top panel offer those pages: no "+" that opens nothing.
    EXPECT_NE(run.out.find("tap btnBuySilver none\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("tap btnBuyGold none\n"), std::string::npos) << run.out;
    expectInOrder(splitLines(run.out), {"text #silver 200", "text #stars 11", "text #silver 200", "text #stars 11"});
    EXPECT_FALSE(sandbox.logContains("ERROR: Can't find marker"));

    const std::unique_ptr<PlayerProfile> profile = profileIn(bytesOf(saveFolder(sandbox) + "profile_0.dat"));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->silver, 200);
    ASSERT_EQ(profile->starPurchases.size(), 1u);
    EXPECT_EQ(profile->starPurchases[0].count, 5);
    EXPECT_GT(profile->starPurchases[0].time, 0);

    // Four rows in the shop's well: parchment where 350 silver covers the
    // pack (75, 150), veiled where it does not (450, 600).
    Picture shot;
    ASSERT_TRUE(shot.read(sandbox.file("stars.png")));
    const std::vector<float> last = numbersAfter(where.out, "node #btn:purchaseItem ");
    ASSERT_EQ(last.size(), 4u);
    for (int row = 0; row < 4; ++row) {
        const float y = last[1] + last[3] / 2 - float(3 - row) * 106.0f;
        const float parchment = share(shot, last[0] - 200, y - 30, last[0] - 120, y + 30, parchmentColour);
        if (row < 2)
            EXPECT_GT(parchment, 0.3f) << row;
        else
            EXPECT_LT(parchment, 0.05f) << row;
    }
}

// The arrows' panel button without stock opens the bonus offer beside it;
// 60 silver buy one, 40 are short and keep the offer. Leaving the level and
// using the star shop afterwards touches nothing the level took away.
TEST(GameDriver, TheBonusOfferSellsABonusBesideItsPanelButton)
{
    // The first panel button in landscape, once the limit has landed, in a
    // level without a lesson.
    const std::string toOffer = "until MainMenu\nlevel 0 0 3\nuntil GameLevel\nwait 5\nclick 412 591\nwait 1\n";
    struct Case {
        int silver;
        int left;
        int stock;
    };
    for (const Case c : {Case{60, 10, 1}, Case{40, 40, 0}}) {
        GameSandbox sandbox;
        writeShopProgress(sandbox, c.silver, false, {2});
        const DriverRun run =
            drive(sandbox, toOffer + "dialog\nshot offer.png\nnode bubble\ntap btnBuy\nwait 1\ndialog\ntext #silver\n"
                                     "tap btnClose\nwait 1\nkey Escape\nwait 1\ntap btnMap\nwait 1\ntap btnAccept\n"
                                     "until MainModeMap\nwait 0.5\ntap btnBuyStars\nwait 1\ndialog\ntap btnClose\n"
                                     "wait 1\ndialog\nquit\n");
        ASSERT_EQ(run.exitCode, 0) << run.log;
        const std::vector<std::string> dialogs = linesStarting(run.out, "dialog");
        ASSERT_EQ(dialogs.size(), 4u) << run.out;
        EXPECT_EQ(dialogs[0], "dialog buy_bonus_window_ui") << c.silver;
        EXPECT_EQ(dialogs[1], c.stock ? "dialog none" : "dialog buy_bonus_window_ui") << c.silver;
        EXPECT_EQ(dialogs[2], "dialog buy_valuta_window_ui") << c.silver;
        EXPECT_EQ(dialogs[3], "dialog none") << c.silver;
        // A bought bonus closes the offer, whose silver is then seen no more
        // (the saved profile below holds what is left); a kept offer shows it.
        EXPECT_EQ(printedText(run.out, "#silver"), c.stock ? std::string("none") : std::to_string(c.left));
        // The bubble stands right of the button.
        const std::vector<float> bubble = numbersAfter(run.out, "node bubble ");
        ASSERT_EQ(bubble.size(), 4u) << run.out;
        EXPECT_GT(bubble[0], 412.0f);

        const std::unique_ptr<PlayerProfile> profile = profileIn(bytesOf(saveFolder(sandbox) + "profile_0.dat"));
        ASSERT_TRUE(profile);
        EXPECT_EQ(profile->silver, c.left);
        EXPECT_EQ(profile->bonusCounts[2], c.stock);
    }
}

// A blocker the stars do not open: its message's "btnBuyStars" opens the
// star page over it.
TEST(GameDriver, TheBlockerMessageOpensTheStarPageAboveItself)
{
    GameSandbox sandbox;
    writeShopProgress(sandbox, 100, true);
    const DriverRun run = drive(sandbox, TO_MAP + clickOnGate(sandbox, "#blocker:1") +
                                             "wait 1\ndialog\ntap btnBuyStars\nwait 1\ndialog\n"
                                             "tap btnClose\nwait 1\ndialog\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    // The shop closes back onto the message it opened over.
    EXPECT_EQ(linesStarting(run.out, "dialog"),
              (std::vector<std::string>{"dialog blocker_message_window_ui", "dialog buy_valuta_window_ui",
                                        "dialog blocker_message_window_ui"}));
}
