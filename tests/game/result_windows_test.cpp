// The level result windows over a small scene of the test's own: the win
// window's count-up with its coin bursts, closing it early, its stars, the
// fail window's buttons, the out-of-moves offer, and the one-value
// formatter of localised texts.
#include <gtest/gtest.h>

#include <memory>

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "dialogs/dialog_window_manager.h"
#include "dialogs/fail_level_window.h"
#include "dialogs/nomoves_level_window.h"
#include "dialogs/win_level_window.h"
#include "flow/game_state_manager.h"
#include "flow/main_mode.h"
#include "game_helpers/goals_helper.h"
#include "meta/localized_format.h"
#include "meta/player_profile.h"
#include "support/ui_scene_fixture.h"
#include "ui/text_manager.h"

using namespace TestSupport;
using namespace TestSupport::SceneXml;

namespace {

// The buttons shared by both window layouts; the last line also closes the gui node, the window's
// childs and the table opened at 148 and 151, so this text must come last.
const std::string BUTTONS = "    { id = 'btnClose', class = 'UIButton', customClientRect = { 0, 0, 40, 40 } },\n"
                            "    { id = 'btnNext', class = 'UIButton', customClientRect = { 0, 0, 40, 40 } },\n"
                            "    { id = 'btnReplay', class = 'UIButton', customClientRect = { 0, 0, 40, 40 } } } } } }\n";

class ResultWindowsTest : public UISceneTest {
protected:
    void SetUp() override
    {
        UISceneTest::SetUp();
        // The window fades from alpha 0 at frame 0 to 1 at frame 8 and holds the score, money and
        // level texts, a burst group animated over frames 0 to 4, three stars and both friends'
        // boards.
        const std::string window =
            group("window", 100, 100,
                  frames({{0, 100, 100, 0}, {8, 100, 100, 1}}) +
                      children(text("#score", 0, 0) + text("#money", 0, 30) + text("#levelNum", 0, 60) +
                               group("burst", 0, 90, frames({{0, 0, 90, 0}, {4, 0, 90, 1}})) +
                               star(1) + star(2) + star(3) + friendsBoard("left") + friendsBoard("bottom")));
        // init, show and hide play the window's frames 0 to 0, 0 to 8 and 8 to 0; stars0 only
        // holds frame 8, and starsN plays stars 1 to N from dark to lit, so only the first N stars
        // reach alpha 1.
        std::string common = marker("init", {{"window", 0, 0}}) + marker("show", {{"window", 0, 8}}) +
                             marker("hide", {{"window", 8, 0}}) + marker("leftPanel") + marker("bottomPanel") +
                             marker("stars0", {{"window", 8, 8}}) + marker("stars1", {{"star1", 0, 8}}) +
                             marker("stars2", {{"star1", 0, 8}, {"star2", 0, 8}}) +
                             marker("stars3", {{"star1", 0, 8}, {"star2", 0, 8}, {"star3", 0, 8}});
        std::string bursts;
        // Three burst markers, silverEffect[0] to [2], each replaying the burst group; the
        // "#effectCount:3" marker tells the win window how many there are.
        for (int i = 0; i < 3; ++i)
            bursts += marker("silverEffect[" + std::to_string(i) + "]", {{"burst", 0, 4}});
        addScene("wl_xml", window + markers(common + bursts + marker("#effectCount:3")));
        // The fail scene reuses the layout and the common markers but has no bursts and no effect
        // count.
        addScene("fl_xml", window + markers(common));
        addLua("win_level_window_ui", "WinLevelWindow = { id = 'WinLevelWindow', class = 'UIWidget', childs = {\n"
                                      "  { id = 'gui', class = 'UISceneNode', scene = 'wl_xml', childs = {\n" +
                                          BUTTONS);
        addLua("fail_level_window_ui", "FailLevelWindow = { id = 'FailLevelWindow', class = 'UIWidget', childs = {\n"
                                       "  { id = 'gui', class = 'UISceneNode', scene = 'fl_xml', childs = {\n" +
                                           BUTTONS);
        // Started only after every scene and Lua table has been registered above.
        startSceneUI();
        mStates = std::make_unique<GameStateManager>(nullptr);
        mManager = std::make_unique<DialogWindowManager>();
        // Star thresholds 500, 1000 and 2000: a score of 1234 reaches the second but not the
        // third, so 2 stars.
        mLevel.title = "7";
        mLevel.starScores[0] = 500;
        mLevel.starScores[1] = 1000;
        mLevel.starScores[2] = 2000;
    }
    void TearDown() override
    {
        // Windows go first, then the managers, in the reverse order of their creation, before the
        // base teardown.
        mWin.reset();
        mFail.reset();
        mManager.reset();
        mStates.reset();
        UISceneTest::TearDown();
    }

    // A friends' board of the window: its group with the title and the
    // note for a level without scores.
    static std::string friendsBoard(const std::string& side)
    {
        // The board group sits at y 200 with its title and, 40 below, the note shown when there
        // are no scores; side is "left" or "bottom".
        return group("#" + side + "_board", 0, 200,
                     children(text("#" + side + "_list_title", 0, 0) + text("#" + side + "_list_empty", 0, 40)));
    }
    // A star lit (alpha 1) by the markers of its count, dark at frame 0.
    static std::string star(int index)
    {
        // Stars 1 to 3 stand at x 20, 40 and 60, each fading from alpha 0 at frame 0 to 1 at frame
        // 8.
        return group("star" + std::to_string(index), 20.0f * float(index), 120,
                     frames({{0, 20.0f * float(index), 120, 0}, {8, 20.0f * float(index), 120, 1}}));
    }
    static std::string textOf(DialogWindow& window, const std::string& name)
    {
        auto* node = dynamic_cast<AE::TextSceneNode*>(window.sceneNode(name));
        // A missing or non-text node yields "none", so the equality checks fail instead of
        // crashing.
        return node ? VQ::wideToAnsi(node->rawText) : "none";
    }
    WinLevelWindow& win()
    {
        // Created once and reused, so later openings in a test run on the same window and its
        // leftover state.
        if (!mWin)
            mWin = std::make_unique<WinLevelWindow>();
        return *mWin;
    }
    // Opened and fully shown; the stars marker has not finished yet.
    WinLevelWindow& shownWin(int score, int coins)
    {
        WinLevelWindow& w = win();
        w.open(&mLevel, score, coins);
        // Finishing the show marker moves the window to SHOWN.
        w.onMarkerFinished(w.showMarker);
        return w;
    }

    std::unique_ptr<GameStateManager> mStates;
    std::unique_ptr<DialogWindowManager> mManager;
    std::unique_ptr<WinLevelWindow> mWin;
    std::unique_ptr<FailLevelWindow> mFail;
    LevelInfo mLevel;
};

}  // namespace

TEST_F(ResultWindowsTest, TheCoinsCountUpInStepsOfTenOrMoreWithABurstEachWrappingAfterTheCount)
{
    WinLevelWindow& w = shownWin(1234, 57);
    EXPECT_EQ(w.state, DialogWindow::SHOWN);
    // 1234 lies between 1000 and 2000, so two stars.
    EXPECT_EQ(w.stars, 2);
    EXPECT_EQ(w.effectCount, 3);
    EXPECT_EQ(textOf(w, "#money"), "0");
    // Nothing counts before the stars have been lit.
    w.update(0.5f);
    EXPECT_EQ(textOf(w, "#score"), "0");
    // Only the end of the stars marker starts the count.
    w.onMarkerFinished(w.scene->getMarker("stars2"));
    ASSERT_EQ(w.phase, WinLevelWindow::COUNT_RUNNING);

    std::vector<int> shown = {0};
    std::vector<int> bursts;
    // Up to 70 frames of 1/30 s; the loop leaves as soon as the count is done.
    for (int frame = 0; frame < 70 && w.phase == WinLevelWindow::COUNT_RUNNING; ++frame) {
        // Read before the update, because the update that changes the money also advances the
        // index.
        const int index = w.effectIndex;
        w.update(1.0f / 30.0f);
        const int money = std::stoi(textOf(w, "#money"));
        // Each change of the shown money must have started the burst at the old index and moved
        // the index on modulo 3.
        if (money != shown.back()) {
            shown.push_back(money);
            bursts.push_back(index);
            EXPECT_EQ(w.scene->getMarker("silverEffect[" + std::to_string(index) + "]")->getState(),
                      AE::Marker::PLAYING);
            EXPECT_EQ(w.effectIndex, (index + 1) % 3);
        }
    }
    EXPECT_EQ(w.phase, WinLevelWindow::COUNT_DONE);
    EXPECT_EQ(textOf(w, "#score"), "1234");
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.back(), 57);
    // Every step but the last is at least 10; the last may be smaller, as it must land on exactly
    // 57.
    for (size_t i = 1; i + 1 < shown.size(); ++i)
        EXPECT_GE(shown[i] - shown[i - 1], 10) << i;
    // Bursts cycle 0, 1, 2, 0, and so on, from the first change.
    for (size_t i = 0; i < bursts.size(); ++i)
        EXPECT_EQ(bursts[i], int(i % 3));
}

TEST_F(ResultWindowsTest, ClosingWhileTheStarsPlayShowsTheFinalFiguresAtTheNextUpdate)
{
    WinLevelWindow& w = shownWin(4321, 12);
    // Closing before the stars finish starts hiding while the count is still running.
    w.close();
    EXPECT_EQ(w.result, WinLevelWindow::CLOSED);
    EXPECT_EQ(w.state, DialogWindow::HIDING);
    EXPECT_EQ(w.phase, WinLevelWindow::COUNT_RUNNING);
    // One update is enough to jump to the final score and money and end the count.
    w.update(1.0f / 30.0f);
    EXPECT_EQ(textOf(w, "#score"), "4321");
    EXPECT_EQ(textOf(w, "#money"), "12");
    EXPECT_EQ(w.phase, WinLevelWindow::COUNT_DONE);
}

TEST_F(ResultWindowsTest, TheStarsAreThoseOfTheScoreOrOfTheBestScoreForMinusOne)
{
    const struct {
        int score, best, stars;
    } cases[] = {{499, 0, 0}, {500, 0, 1}, {1999, 0, 2}, {2000, 0, 3}, {-1, 1000, 2}, {-1, 0, 0}, {99999, 0, 3}};
    for (const auto& c : cases) {
        mLevel.bestScore = c.best;
        WinLevelWindow& w = win();
        w.open(&mLevel, c.score, 0);
        EXPECT_EQ(w.stars, c.stars) << c.score << " " << c.best;
    }
    // Thresholds are counted from the first and stop at the first above.
    mLevel.starScores[1] = 5000;
    // With thresholds 500, 5000 and 2000, 3000 passes the first, stops at 5000 and gives 1, though
    // it is above the third.
    EXPECT_EQ(WinLevelWindow::starsReached(mLevel, 3000), 1);
}

TEST_F(ResultWindowsTest, EachOpeningLightsOnlyItsOwnStarsAndCountsFromZero)
{
    // Two wins in one session on the reused window: 3 stars, then 2.
    const auto litStars = [this](int score, int coins) {
        WinLevelWindow& w = shownWin(score, coins);
        // Skipping the stars marker to its end and reporting it finished lights the stars at once
        // and starts the count.
        w.scene->getMarker("stars" + std::to_string(w.stars))->skipToEnd();
        w.onMarkerFinished(w.scene->getMarker("stars" + std::to_string(w.stars)));
        EXPECT_EQ(textOf(w, "#score"), "0");
        EXPECT_EQ(textOf(w, "#money"), "0");
        // A step of the whole count time shows the final figures in one update.
        w.update(WinLevelWindow::COUNT_TIME);
        EXPECT_EQ(textOf(w, "#score"), std::to_string(score));
        EXPECT_EQ(textOf(w, "#money"), std::to_string(coins));
        std::string lit;
        for (int i = 1; i <= 3; ++i)
            lit += w.sceneNode("star" + std::to_string(i))->getColor().a == 255 ? '*' : '.';
        // next, the finished hide marker and the manager update close the window so the same
        // object can open again.
        w.next();
        w.onMarkerFinished(w.hideMarker);
        mManager->update(0.0f);
        return lit;
    };
    // 2500, 1200 and 600 give 3, 2 and 1 stars; stars lit by an earlier opening must be dark
    // again.
    EXPECT_EQ(litStars(2500, 40), "***");
    EXPECT_EQ(litStars(1200, 15), "**.");
    EXPECT_EQ(litStars(600, 5), "*..");
}

TEST_F(ResultWindowsTest, TheEffectCountIsReadFromTheFirstMarkerNamingIt)
{
    // The win scene carries the "#effectCount:3" marker.
    EXPECT_EQ(WinLevelWindow::effectCountOf(*win().scene), 3);
    AE::ISceneNode plain;
    // A node without markers counts 0.
    EXPECT_EQ(WinLevelWindow::effectCountOf(plain), 0);
    plain.addMarker(std::make_unique<AE::Marker>("#effectCount:12x4"));
    plain.addMarker(std::make_unique<AE::Marker>("#effectCount:5"));
    // The first naming marker wins even with text after its digits, giving 12 and not the later 5.
    EXPECT_EQ(WinLevelWindow::effectCountOf(plain), 12);

    // Without a count no burst plays.
    win().effectCount = 0;
    WinLevelWindow& w = shownWin(1000, 40);
    w.hide();
    // After hiding, one update shows the final 40; with no count the index stays 0 and no burst
    // plays.
    w.update(0.1f);
    EXPECT_EQ(textOf(w, "#money"), "40");
    EXPECT_EQ(w.effectIndex, 0);
    EXPECT_NE(w.scene->getMarker("silverEffect[0]")->getState(), AE::Marker::PLAYING);
}

TEST_F(ResultWindowsTest, TheFailWindowReplaysWithZeroAndClosesWithOne)
{
    mFail = std::make_unique<FailLevelWindow>();
    // Each pair holds a button's member function and the result it must give, run in turn on the
    // same window.
    for (const auto& [button, wanted] : {std::pair{&FailLevelWindow::replay, FailLevelWindow::REPLAY},
                                         std::pair{&FailLevelWindow::close, FailLevelWindow::CLOSED}}) {
        // 7 matches neither result, so an unchanged 7 shows the button did nothing.
        mFail->result = 7;
        mFail->open(&mLevel, 250);
        // Not yet shown: the buttons do nothing.
        (mFail.get()->*button)();
        EXPECT_EQ(mFail->result, 7);
        mFail->onMarkerFinished(mFail->showMarker);
        (mFail.get()->*button)();
        EXPECT_EQ(mFail->result, wanted);
        // Finishing the hide and updating the manager closes the window before the next opening.
        mFail->onMarkerFinished(mFail->hideMarker);
        mManager->update(0.0f);
    }
    // The results are pinned: replay is 0 and close is 1.
    EXPECT_EQ(FailLevelWindow::REPLAY, 0);
    EXPECT_EQ(FailLevelWindow::CLOSED, 1);
}

TEST_F(ResultWindowsTest, TheFailWindowSaysWhatWasLeftOfEachUnmetGoalOrOfTheScore)
{
    // The shipped texts.
    GoalsHelper goals("no_goals_scene_xml");
    // Fills both goals' kinds and their counters as kind, target, count.
    auto set = [&](int kind1, int count1, int target1, int kind2, int count2, int target2) {
        goals.goalKinds[0] = kind1;
        goals.goalKinds[1] = kind2;
        goals.counters[0] = {kind1, target1, count1};
        goals.counters[1] = {kind2, target2, count2};
    };
    const struct {
        int kind1, count1, target1, kind2, count2, target2, score;
        const char* reason;
    } cases[] = {
        {GOAL_TILES, 8, 10, GOAL_NONE, 0, 0, 0, "Tiles left: 2"},
        // A met goal is not named; two unmet goals both are.
        {GOAL_TILES, 10, 10, GOAL_WALLS, 1, 4, 0, "Walls left: 3"},
        {GOAL_TILES, 9, 10, GOAL_WALLS, 1, 4, 0, "Tiles left: 1    Walls left: 3"},
        // Won by its score: what the first star (500) still needed.
        {GOAL_NONE, 0, 0, GOAL_NONE, 0, 0, 320, "Points short of the first star: 180"},
        {GOAL_NONE, 0, 0, GOAL_NONE, 0, 0, 500, ""},
    };
    for (const auto& c : cases) {
        set(c.kind1, c.count1, c.target1, c.kind2, c.count2, c.target2);
        // 500 is the first star's threshold: a score of 320 falls 180 short, and 500 leaves no
        // reason.
        EXPECT_EQ(failReasonText(&goals, c.score, 500), c.reason) << c.reason;
    }
    // Without a goals helper there is nothing to report.
    EXPECT_EQ(failReasonText(nullptr, 0, 500), "");
}

TEST(LocalizedFormat, OnlyTheFirstConversionTakesTheValueAndOtherPercentSignsStay)
{
    const struct {
        const char* format;
        const char* out;
    } cases[] = {{"Level %s", "Level 7"},       {"%d points", "7 points"}, {"%s and %s", "7 and %s"},
                 {"100% sure: %d", "100% sure: 7"}, {"%x %n %%", "%x %n %%"}, {"no value", "no value"},
                 {"ends with %", "ends with %"}};
    for (const auto& c : cases)
        EXPECT_EQ(substituteOne(c.format, "7"), c.out) << c.format;
}

// --- The out-of-moves offer ---

namespace {

class NomovesWindowTest : public UISceneTest {
protected:
    void SetUp() override
    {
        UISceneTest::SetUp();
        // A goal panel: icon, check and uncheck marks at the same place, and the progress text.
        const auto panel = [](const std::string& name, float y) {
            return group(name, 0, y,
                         children(group("icon", 0, 0) + group("check", 40, 0) + group("uncheck", 40, 0) +
                                  text("text", 80, 0)));
        };
        // The window: two goal panels 50 apart, the score target text, the currency, level, title
        // and price texts, and the limit icon.
        const std::string window =
            group("window", 100, 100,
                  frames({{0, 100, 100, 0}, {8, 100, 100, 1}}) +
                      children(panel("target1", 0) + panel("target2", 50) + text("#score_target_text", 0, 100) +
                               text("#gold", 0, 130) + text("#silver", 0, 160) + text("#levelNum", 0, 190) +
                               text("#title", 0, 220) + text("#price", 0, 250) + group("#limit_icon", 0, 280)));
        // goals1 and goals2 animate the first and second panels.
        addScene("nm_xml", window + markers(marker("init", {{"window", 0, 0}}) + marker("show", {{"window", 0, 8}}) +
                                            marker("hide", {{"window", 8, 0}}) + marker("goals1", {{"target1", 0, 8}}) +
                                            marker("goals2", {{"target2", 0, 8}})));
        addLua("nomoves_level_window_ui",
               "NomovesLevelWindow = { id = 'NomovesLevelWindow', class = 'UIWidget', childs = {\n"
               "  { id = 'gui', class = 'UISceneNode', scene = 'nm_xml', childs = {\n"
               "    { id = 'btnContinue', class = 'UIButton', customClientRect = { 0, 0, 40, 40 } },\n"
               "    { id = 'btnEndLevel', class = 'UIButton', customClientRect = { 0, 0, 40, 40 } } } } } }\n");
        startSceneUI();
        mStates = std::make_unique<GameStateManager>(nullptr);
        mManager = std::make_unique<DialogWindowManager>();
        mWindow = std::make_unique<NomovesLevelWindow>();
        // Points at the test's own profile, whose silver the buying test sets.
        mWindow->profile = &mProfile;
        // Set up as a level would, then disabled as a fresh scene keeps them
        // until a goal takes them.
        mWindow->target1->setEnabled(false);
        mWindow->target2->setEnabled(false);
    }
    void TearDown() override
    {
        mWindow.reset();
        mManager.reset();
        mStates.reset();
        UISceneTest::TearDown();
    }
    std::string textOf(const std::string& name, AE::ISceneNode* under = nullptr)
    {
        // Both panels have a child named "text", so the search starts at the given panel;
        // otherwise it goes through the window.
        AE::ISceneNode* node = under ? under->findNode(name) : mWindow->sceneNode(name);
        auto* shown = dynamic_cast<AE::TextSceneNode*>(node);
        return shown ? VQ::wideToAnsi(shown->rawText) : "none";
    }
    bool enabled(AE::ISceneNode* panel, const std::string& child) { return panel->findNode(child)->enabled; }
    void shown()
    {
        // Finishing the show marker is what lets the buttons work.
        mWindow->onMarkerFinished(mWindow->showMarker);
        ASSERT_EQ(mWindow->state, DialogWindow::SHOWN);
    }

    std::unique_ptr<GameStateManager> mStates;
    std::unique_ptr<DialogWindowManager> mManager;
    std::unique_ptr<NomovesLevelWindow> mWindow;
    PlayerProfile mProfile;
};

}  // namespace

TEST_F(NomovesWindowTest, OneGoalShowsOnlyTheFirstPanelWithItsProgressTickedWhenMet)
{
    NomovesLevelWindow& w = *mWindow;
    // One wall goal of 10 with a score target of 1500: one panel in use, only goals1 plays and the
    // score target stays hidden.
    w.setGoals(GOAL_WALLS, 10, 0, 0, 1500);
    EXPECT_EQ(w.panelsInUse, 1);
    EXPECT_TRUE(w.target1->enabled);
    EXPECT_FALSE(w.target2->enabled);
    EXPECT_EQ(w.scene->getMarker("goals1")->getState(), AE::Marker::PLAYING);
    EXPECT_NE(w.scene->getMarker("goals2")->getState(), AE::Marker::PLAYING);
    EXPECT_FALSE(w.scoreTargetText->enabled);

    // Kept to show later that filling the first panel leaves the second alone.
    const std::string unused = textOf("text", w.target2);
    const struct {
        int progress;
        const char* text;
        bool met;
    } cases[] = {{7, "7/10", false}, {10, "10/10", true}, {0, "0/10", false}, {12, "12/10", false}};
    for (const auto& c : cases) {
        // The second progress, 99, has no panel to go to.
        w.open(c.progress, 99);
        EXPECT_EQ(textOf("text", w.target1), c.text);
        EXPECT_EQ(enabled(w.target1, "check"), c.met) << c.progress;
        EXPECT_EQ(enabled(w.target1, "uncheck"), !c.met) << c.progress;
    }
    // The unused panel is left as it was.
    EXPECT_EQ(textOf("text", w.target2), unused);
}

TEST_F(NomovesWindowTest, TwoGoalsFillBothPanelsAndNoGoalShowsTheScoreTarget)
{
    NomovesLevelWindow& w = *mWindow;
    // A kind of 0 first leaves the first panel to the second goal.
    w.setGoals(0, 5, GOAL_TILES, 8, 1500);
    EXPECT_EQ(w.panelsInUse, 1);
    w.open(8, 3);
    EXPECT_EQ(textOf("text", w.target1), "8/5");

    // Two goals: both panels in use, goals2 plays, and 4 of 4 ticks the second panel.
    w.setGoals(GOAL_WALLS, 10, GOAL_TILES, 4, 1500);
    EXPECT_EQ(w.panelsInUse, 2);
    EXPECT_EQ(w.scene->getMarker("goals2")->getState(), AE::Marker::PLAYING);
    w.open(7, 4);
    EXPECT_EQ(textOf("text", w.target1), "7/10");
    EXPECT_EQ(textOf("text", w.target2), "4/4");
    EXPECT_TRUE(enabled(w.target2, "check"));

    // No goals: no panel, and the score target text shows and names 1500.
    w.setGoals(0, 0, 0, 0, 1500);
    EXPECT_EQ(w.panelsInUse, 0);
    EXPECT_TRUE(w.scoreTargetText->enabled);
    EXPECT_NE(textOf("#score_target_text").find("1500"), std::string::npos) << textOf("#score_target_text");
}

TEST_F(NomovesWindowTest, ContinuingCostsThePriceOfTheLimitKindAndIsIgnoredWithoutEnoughSilver)
{
    struct Case {
        int kind;
        int silver;
        const char* price;
        int result;
        int silverAfter;
        int bought;
    };
    const Case cases[] = {
        {1, 3, "4", -1, 3, 0}, {1, 4, "4", 1, 0, 15}, {2, 9, "4", 1, 5, 15},
        {0, 249, "250", -1, 249, 0}, {0, 250, "250", 1, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.silver));
        NomovesLevelWindow& w = *mWindow;
        w.setLimitKind(c.kind);
        EXPECT_EQ(textOf("#price"), c.price);
        mProfile.silver = c.silver;
        // Reset each round, as the window is reused.
        w.result = -1;
        w.amountBought = 0;
        w.setGoals(GOAL_WALLS, 10, 0, 0, 0);
        w.open(3, 0);
        // Not yet shown: the click is not taken.
        w.buy();
        EXPECT_EQ(mProfile.silver, c.silver);
        shown();
        // An update writes the profile's silver into the window.
        w.update(0.0f);
        EXPECT_EQ(textOf("#silver"), std::to_string(c.silver));
        w.buy();
        EXPECT_EQ(w.result, c.result);
        EXPECT_EQ(mProfile.silver, c.silverAfter);
        EXPECT_EQ(w.amountBought, c.bought);
        // A buy starts hiding; a refused click leaves the window shown, and ending the level then
        // gives result 0.
        EXPECT_EQ(w.state, c.result == 1 ? DialogWindow::HIDING : DialogWindow::SHOWN);
        if (w.state == DialogWindow::SHOWN)
            w.endLevel();
        EXPECT_EQ(w.result, c.result == 1 ? 1 : 0);
        // Closed before the next round reopens the same window.
        w.onMarkerFinished(w.hideMarker);
        mManager->update(0.0f);
    }
}

// One friends' board stands, beside the window in landscape and under it in
// portrait, with its title and, without a card, its note; logged out neither
// does. Both together would list every friend twice.
TEST_F(ResultWindowsTest, OneFriendsBoardStandsByTheOrientationAndOnlyWhileLoggedIn)
{
    const struct {
        bool portrait, loggedIn;
        const char* shown;  // the board whose group, title and note are on
    } cases[] = {{false, true, "left"}, {true, true, "bottom"}, {false, false, ""}, {true, false, ""}};
    mFail = std::make_unique<FailLevelWindow>();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "portrait " << c.portrait << " logged in " << c.loggedIn);
        mStates->portrait = c.portrait;
        mFail->friendPanels.setSocialButtons(c.loggedIn);
        for (const std::string side : {"left", "bottom"})
            for (const std::string node : {"_board", "_list_title", "_list_empty"}) {
                // Every node of both boards is checked, so a board that should be off but stays on
                // fails too.
                AE::ISceneNode* found = mFail->sceneNode("#" + side + node);
                ASSERT_NE(found, nullptr) << side << node;
                EXPECT_EQ(found->enabled, side == c.shown) << side << node;
            }
    }
    // A listed card takes the note away from the standing board.
    mStates->portrait = false;
    // A null entry is enough to count as a listed card, so the note goes while the left board
    // stays.
    mFail->friendPanels.rows.push_back(nullptr);
    mFail->friendPanels.showBoards(true);
    EXPECT_TRUE(mFail->sceneNode("#left_board")->enabled);
    EXPECT_FALSE(mFail->sceneNode("#left_list_empty")->enabled);
    mFail->friendPanels.rows.clear();
}
