// The one-shot bonuses fired from the bonus panel, the panel itself, the
// boosters and the end-of-level run, played through the headless board
// with its rules on.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "animationeditor/scene_node.h"
#include "board/board_tasks.h"
#include "board/chip.h"
#include "board/chip_manager.h"
#include "board/chip_prototype.h"
#include "board/game_field.h"
#include "board/task.h"
#include "board/task_manager.h"
#include "active_lesson.h"
#include "board_sim_fixture.h"
#include "dialogs/buy_bonus_window.h"
#include "dialogs/dialog_window_manager.h"
#include "flow/game_level.h"
#include "game_helpers/bonus.h"
#include "game_helpers/bonus_chip_helper.h"
#include "game_helpers/bonus_gold_helper.h"
#include "game_helpers/goals_helper.h"
#include "game_helpers/level_end_helper.h"
#include "game_helpers/limit_helper.h"
#include "game_helpers/passive_bonus.h"
#include "game_helpers/progress_helper.h"
#include "meta/player_profile.h"
#include "planted_level.h"
#include "window_over.h"

using BoardSimFixture::BoardSimTest;

namespace {

// Runs levels with the game rules enabled, a stock of one-shot bonuses and a set of armed
// boosters, and reads the bonus panel, the player profile and the field's task queue.
class BonusTest : public BoardSimTest {
protected:
    // The level under its rules with that stock and those boosters armed;
    // with `settle`, until the limit has landed and the level is free.
    void begin(const std::string& level, std::array<int, 4> stock = {3, 3, 3, 3},
               std::array<int, 3> boosters = {0, 0, 0}, bool settle = true, uint32_t seed = 1)
    {
        // Any earlier sim is dropped first, so begin can be called again in a test to move on to
        // another level.
        mSim.reset();
        BoardSim::useSeed(seed);
        mSim = std::make_unique<BoardSim>(mOut);
        mSim->enableRules();
        mSim->setBonusStock(stock);
        mSim->setBoosters(boosters);
        mSim->start("media", level);
        ASSERT_NO_FATAL_FAILURE(finishEntry());
        if (!settle)
            return;
        // At most 900 frames, until the level is not busy and the sim is idle; the busy count must
        // then be zero.
        for (int i = 0; i < 900 && (busy() > 0 || !mSim->isIdle()); ++i)
            mSim->frame();
        ASSERT_EQ(busy(), 0);
    }
    void beginPlanted(const std::vector<std::string>& plants, const std::string& fields = std::string(),
                      uint32_t seed = 1)
    {
        // Each planted level gets a fresh name from the counter, planted0_lua, planted1_lua and so
        // on, so planting twice in a test adds two resources.
        const std::string name = "planted" + std::to_string(mBoards++) + "_lua";
        addLevel(name, plantedLevel(plants, fields));
        begin(name, {3, 3, 3, 3}, {0, 0, 0}, true, seed);
    }
    BonusRules& bonus() { return *mSim->mode().bonusRules; }
    BonusGoldHelper& panel() { return *bonus().panel(); }
    PlayerProfile& profile() { return bonus().profile(); }
    // The level's busy count; a fired bonus raises it, and the tests expect it back at 0 once the
    // bonus frees the board.
    int busy() { return mSim->level().busyCount; }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            mSim->frame();
    }
    // Frames until the bonus's scene has played and its tasks are queued.
    void untilTasks()
    {
        // At most 300 frames; fails the test when no task has been queued by then.
        for (int i = 0; i < 300 && field().taskManager->tasks.empty(); ++i)
            mSim->frame();
        ASSERT_FALSE(field().taskManager->tasks.empty());
    }
    // The queued destructions, cell "C,R" to delay.
    std::map<std::string, float> destructions()
    {
        // Keyed by "C,R"; a cell queued twice keeps the delay of the last task seen.
        std::map<std::string, float> cells;
        for (const std::unique_ptr<Task>& task : field().taskManager->tasks)
            if (auto* destroy = dynamic_cast<DestroyChipInCellTask*>(task.get()))
                cells[std::to_string(destroy->column) + "," + std::to_string(destroy->row)] = destroy->delay;
        return cells;
    }
    // Fires the comet; the columns it takes.
    std::set<int> cometColumns()
    {
        mSim->execute("bonus 0");
        std::set<int> columns;
        untilTasks();
        for (const auto& [cell, delay] : destructions())
            columns.insert(std::stoi(cell.substr(0, cell.find(','))));
        return columns;
    }
    float unlockDelay()
    {
        for (const std::unique_ptr<Task>& task : field().taskManager->tasks)
            if (dynamic_cast<UnlockerTask*>(task.get()))
                return task->delay;
        // -1 when no unlocker task is queued.
        return -1.0f;
    }
    int liveNamed(const std::string& prefix)
    {
        int count = 0;
        for (const auto& chip : field().chipManager->chips)
            if (!chip->released && chip->prototype && chip->prototype->name.rfind(prefix, 0) == 0)
                ++count;
        return count;
    }
    int liveBonusChips()
    {
        int count = 0;
        for (const auto& chip : field().chipManager->chips)
            if (!chip->released && hasBonusLayer(chip.get()))
                ++count;
        return count;
    }

    int mBoards = 0;
};

TEST_F(BonusTest, LightningClearsEveryOtherRowFromTheCentreAndFreesTheBoardAfterTheFirstRow)
{
    // Firing takes the stock of kind 1 from 3 to 2, marks the level busy, stops gravity and
    // disables the panel.
    beginPlanted({});
    mSim->execute("bonus 1");
    EXPECT_EQ(profile().bonusCounts[1], 2);
    EXPECT_EQ(busy(), 1);
    EXPECT_FALSE(field().gravityEnabled);
    EXPECT_FALSE(panel().enabled);
    ASSERT_NO_FATAL_FAILURE(untilTasks());
    const std::map<std::string, float> cells = destructions();
    // Rows 1, 3, 5, 7 and 9, whole; row r starts at r * 0.125 s from column 4.
    EXPECT_EQ(cells.size(), 5u * 9u);
    for (int column = 0; column < 9; ++column) {
        ASSERT_TRUE(cells.count(std::to_string(column) + ",1"));
        // Row 1's cell at column c goes at 0.125 + |c - 4| * 0.05 s: column 4 at 0.125 s, column 0
        // at 0.325 s, which is when the unlock is queued.
        EXPECT_NEAR(cells.at(std::to_string(column) + ",1"), 0.125f + std::abs(column - 4) * 0.05f, 0.02f);
        EXPECT_FALSE(cells.count(std::to_string(column) + ",2"));
    }
    EXPECT_NEAR(unlockDelay(), 0.325f, 0.02f);
    // Past the unlock the board is free and gravity is back, while rows 3 to 9 are still queued.
    frames(21);  // 0.35 s
    EXPECT_EQ(busy(), 0);
    EXPECT_TRUE(field().gravityEnabled);
    EXPECT_TRUE(panel().enabled);
    // Later rows are still on their way.
    EXPECT_FALSE(destructions().empty());
}

TEST_F(BonusTest, TheCometTakesThreeColumnsOneOfThemAGoalColumnWhenThereIsOne)
{
    // For seeds 1 to 4, a wall at 8,5 as the only one of the goal; the comet's three columns must
    // include column 8 every time.
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        // The only wall of a walls goal stands in column 8.
        beginPlanted({"8 5 Wall"}, "LevelGoals = { 1, 0 },", seed);
        const std::set<int> columns = cometColumns();
        EXPECT_EQ(columns.size(), 3u);
        EXPECT_TRUE(columns.count(8));
        // Taken left to right, 0.3 s apart: the same row goes later in each
        // column further right.
        std::vector<float> firstRow;
        // The columns come from a set, so in ascending order; each column's row 1 is expected 0.3
        // s after the previous column's.
        for (int column : columns)
            firstRow.push_back(destructions()[std::to_string(column) + ",1"]);
        ASSERT_EQ(firstRow.size(), 3u);
        EXPECT_NEAR(firstRow[1] - firstRow[0], 0.3f, 0.001f);
        EXPECT_NEAR(firstRow[2] - firstRow[1], 0.3f, 0.001f);
        // The comet falls for (height + 5) * 0.125 s.
        EXPECT_NEAR(unlockDelay(), 14 * 0.125f, 0.02f);
    }
    // With no goal on the board the comet still takes three columns.
    beginPlanted({});
    EXPECT_EQ(cometColumns().size(), 3u);
}

TEST_F(BonusTest, ArrowsHitTheGoalChipsFirstAndNeverAFallingGoal)
{
    beginPlanted({"2 2 Wall", "6 7 Wall", "4 4 FallingLevelGoal"}, "LevelGoals = { 1, 0 },");
    mSim->execute("bonus 2");
    ASSERT_NO_FATAL_FAILURE(untilTasks());
    std::map<float, std::string> byDelay;
    // Keyed by delay, so the check of five hits also requires five distinct delays; two cells at
    // the same delay would collapse into one entry.
    for (const auto& [cell, delay] : destructions())
        byDelay[delay] = cell;
    ASSERT_EQ(byDelay.size(), 5u);
    auto it = byDelay.begin();
    const std::set<std::string> firstTwo{it->second, std::next(it)->second};
    // The two walls are the earliest hits, the first at 0.6 s, and the falling goal at 4,4 is
    // never among the five.
    EXPECT_EQ(firstTwo, (std::set<std::string>{"2,2", "6,7"}));
    EXPECT_NEAR(it->first, 0.6f, 0.02f);
    for (const auto& [delay, cell] : byDelay)
        EXPECT_NE(cell, "4,4");
    EXPECT_NEAR(unlockDelay(), 1.6f, 0.02f);
}

TEST_F(BonusTest, TheDetonatorSetsTheBonusChipsOffOneAtATimeOnceTheBoardIsStill)
{
    // Three bonus chips are planted; kind 3 must sit in slot 3 and be able to fire.
    beginPlanted({"2 2 Bomb_R", "5 5 WaveHor_R", "7 8 WaveVer_R"});
    ASSERT_EQ(panel().slotOfKind(3), 3);
    Bonus& detonator = *panel().bonuses[3];
    EXPECT_TRUE(detonator.canActivate());
    mSim->execute("bonus 3");
    EXPECT_EQ(busy(), 1);
    // The detonator leaves the board's flow on.
    EXPECT_TRUE(field().gravityEnabled);
    ASSERT_NO_FATAL_FAILURE(untilTasks());
    int homing = 0;
    for (GameFieldEffect* effect : renderer().effectList().effects)
        homing += dynamic_cast<ChipSceneEffect*>(effect) != nullptr;
    // One homing scene effect per bonus chip, and none of them has gone off within 58 frames.
    EXPECT_EQ(homing, 3);
    EXPECT_EQ(liveBonusChips(), 3);
    frames(58);  // just under a second
    EXPECT_EQ(liveBonusChips(), 3);
    // One goes at a time: the next waits for the board to settle again.
    std::vector<int> drops;
    // Starts true so the first drop needs no earlier settle; it turns true again only on a frame
    // that ends with the field no longer unsettled.
    bool settledSinceDrop = true;
    for (int i = 0; i < 1200 && busy() > 0; ++i) {
        const int before = liveBonusChips();
        mSim->frame();
        if (liveBonusChips() < before) {
            // Each drop removes exactly one bonus chip, and only after the board has settled since
            // the previous drop.
            EXPECT_EQ(before - liveBonusChips(), 1);
            EXPECT_TRUE(settledSinceDrop);
            drops.push_back(i);
            settledSinceDrop = false;
        }
        if (!field().isUnsettled())
            settledSinceDrop = true;
    }
    EXPECT_EQ(drops.size(), 3u);
    EXPECT_EQ(busy(), 0);
    EXPECT_EQ(liveBonusChips(), 0);
    EXPECT_TRUE(panel().enabled);
    EXPECT_FALSE(detonator.canActivate());
    // Once the board is still without a bonus chip the button disables.
    frames(120);
    EXPECT_FALSE(panel().buttons[3]->enabled);
}

TEST_F(BonusTest, ThePanelShowsOneButtonPerUnlockedKindAndOpensTheShopWithoutStock)
{
    beginPlanted({});
    // Kinds 2 and 0 unlocked give two buttons in that order, kind 2 in slot 0 and kind 0 in slot
    // 1, and slot 2 shows its lock; only kind 0 has stock.
    profile().unlockedBonuses = {2, 0};
    profile().bonusCounts = {1, 0, 0, 0};
    panel().reset();
    EXPECT_EQ(panel().buttonCount, 2);
    EXPECT_EQ(panel().slotOfKind(2), 0);
    EXPECT_EQ(panel().slotOfKind(0), 1);
    auto lockShown = [&](int slot) { return panel().slots[static_cast<size_t>(slot)]->findNode("#lock_icon")->enabled; };
    EXPECT_FALSE(lockShown(0));
    EXPECT_FALSE(lockShown(1));
    EXPECT_TRUE(lockShown(2));
    // Slot 0 (the arrows) has none: "#buy" instead of "#count".
    EXPECT_TRUE(panel().slots[0]->findNode("#buy")->enabled);
    EXPECT_FALSE(panel().slots[0]->findNode("#count")->enabled);
    EXPECT_TRUE(panel().slots[1]->findNode("#count")->enabled);

    // A scripted mouse over the first button: hover, press, release.
    panel().update(0.0f);
    const VQ::Vector2f over = panel().buttons[0]->scene->worldPosition;
    // The mouse over the button gives state 1, held down 2, released 0; kind 2 has no stock, so
    // the release opens the shop for it, named after slot 0.
    panel().updateButtons(over, false, false);
    EXPECT_EQ(panel().buttons[0]->state, 1);
    panel().updateButtons(over, true, false);
    EXPECT_EQ(panel().buttons[0]->state, 2);
    panel().updateButtons(over, false, true);
    EXPECT_EQ(panel().buttons[0]->state, 0);
    EXPECT_EQ(panel().buyWindow->name, "bonus0");
    EXPECT_EQ(panel().buyWindow->kind, 2);
    // The shop closed without a purchase: the level is given back.
    EXPECT_EQ(busy(), 0);
    EXPECT_EQ(panel().buttons[0]->state, 0);

    // A press while the level is busy does nothing.
    ++mSim->level().busyCount;
    panel().press(1);
    EXPECT_EQ(profile().bonusCounts[0], 1);
    mSim->level().releaseBusy();
    panel().press(1);
    EXPECT_EQ(profile().bonusCounts[0], 0);

    // The tutorial's bonus without stock leaves the stock at 0; a kind
    // without a button does nothing.
    frames(300);
    // Firing kind 0 with no stock leaves its count at 0, and kind 3, which has no button, leaves
    // the level free.
    panel().activateBonus(0);
    EXPECT_EQ(profile().bonusCounts[0], 0);
    frames(300);
    panel().activateBonus(3);
    EXPECT_EQ(busy(), 0);
}

// While a lesson is on screen a press only tells the tutorial: a bonus in
// stock is not spent or fired, and one out of stock opens no shop.
TEST_F(BonusTest, APressWhileALessonIsUpNeitherFiresNorOpensTheShop)
{
    beginPlanted({});
    profile().unlockedBonuses = {0, 1};
    profile().bonusCounts = {2, 0, 0, 0};
    panel().reset();
    // A marker name: opening the shop would rename the window after its button, as "bonus0" in the
    // panel test.
    panel().buyWindow->name = "unopened";
    {
        ActiveLesson lesson;
        ASSERT_TRUE(lesson.active());
        // Slot 0 holds kind 0 with stock 2 and slot 1 kind 1 without, so both the firing path and
        // the shop path are checked under the lesson.
        for (int slot : {0, 1}) {
            SCOPED_TRACE(slot);
            panel().press(slot);
            EXPECT_EQ(profile().bonusCounts[0], 2);
            EXPECT_EQ(busy(), 0);
            EXPECT_TRUE(panel().enabled);
            EXPECT_EQ(panel().buyWindow->name, "unopened") << "the shop opens named after its button";
        }
    }
    // The lesson over, the same press fires the bonus.
    panel().press(0);
    EXPECT_EQ(profile().bonusCounts[0], 1);
    EXPECT_EQ(busy(), 1);
}

TEST_F(BonusTest, TheHintPlaysOnceWhenTheLimitWarnsAndNotWithoutALimit)
{
    beginPlanted({});
    frames(10);
    EXPECT_FALSE(panel().hintShown);
    auto* moves = dynamic_cast<MoveLimitHelper*>(mSim->rules()->limit());
    ASSERT_NE(moves, nullptr);
    // Three moves left with the warning flag brings the limit to its warning; within one frame the
    // hint plays on the panel's and the first button's "hotspot" markers.
    moves->setMoves(3, true);
    frames(1);
    EXPECT_TRUE(panel().hintShown);
    AE::Marker* panelHint = panel().panelScene->getMarker("hotspot");
    AE::Marker* buttonHint = panel().buttons[0]->scene->getMarker("hotspot");
    ASSERT_NE(panelHint, nullptr);
    ASSERT_NE(buttonHint, nullptr);
    EXPECT_EQ(panelHint->getState(), AE::Marker::PLAYING);
    EXPECT_EQ(buttonHint->getState(), AE::Marker::PLAYING);
    // Once a level: still warning, it does not play again.
    panelHint->setState(AE::Marker::STOPPED);
    buttonHint->setState(AE::Marker::STOPPED);
    frames(10);
    EXPECT_EQ(panelHint->getState(), AE::Marker::STOPPED);
    EXPECT_EQ(buttonHint->getState(), AE::Marker::STOPPED);

    // On a level with no limit the hint never plays in 600 frames, and all four kinds have
    // buttons.
    begin("rules_no_limit_lua");
    frames(600);
    EXPECT_FALSE(panel().hintShown);
    EXPECT_EQ(panel().buttonCount, 4);
}

TEST_F(BonusTest, TheButtonsAreWeighedOnlyOnceTheLevelHasBegun)
{
    // Built by hand without finishEntry, so the level has not begun when the panel updates.
    mSim.reset();
    BoardSim::useSeed(1);
    mSim = std::make_unique<BoardSim>(mOut);
    mSim->enableRules();
    mSim->setBonusStock({3, 3, 3, 3});
    mSim->start("media", "rules_moves_lua");
    ASSERT_FALSE(mSim->level().mode->hasLevelBegun());
    // A button out of step with its bonus stays so until the level begins.
    panel().buttons[0]->enabled = false;
    // Button 0 is forced off with a refresh pending; the update before the level begins must leave
    // it off, and after the entry and settle it is on.
    panel().refreshPending = true;
    panel().update(0.0f);
    EXPECT_FALSE(panel().buttons[0]->enabled);
    ASSERT_NO_FATAL_FAILURE(finishEntry());
    for (int i = 0; i < 900 && (busy() > 0 || !mSim->isIdle()); ++i)
        mSim->frame();
    EXPECT_TRUE(panel().buttons[0]->enabled);
}

TEST_F(BonusTest, ALimitsFlightHoldsThePanelAndItsButtonsUntilItLands)
{
    beginPlanted({});
    auto* moves = dynamic_cast<MoveLimitHelper*>(mSim->rules()->limit());
    ASSERT_NE(moves, nullptr);
    panel().update(0.0f);
    const VQ::Vector2f over = panel().buttons[0]->scene->worldPosition;
    // The mouse is first put over button 0 so the flight is seen clearing an existing hover.
    panel().updateButtons(over, false, false);
    ASSERT_EQ(panel().buttons[0]->state, 1);

    // Adding five moves disables the panel and clears the hover at once; hover stays off each
    // frame until the limit reports PREVIEW_LANDED, within 300 frames.
    moves->addMoves(5);
    EXPECT_FALSE(panel().enabled);
    EXPECT_EQ(panel().buttons[0]->state, 0);
    // No hover while the "+5" flies in.
    panel().updateButtons(over, false, false);
    EXPECT_EQ(panel().buttons[0]->state, 0);
    for (int i = 0; i < 300 && moves->state != FlyingLimitHelper::PREVIEW_LANDED; ++i) {
        EXPECT_FALSE(panel().enabled);
        mSim->frame();
    }
    ASSERT_EQ(moves->state, FlyingLimitHelper::PREVIEW_LANDED);
    EXPECT_TRUE(panel().enabled);
    panel().updateButtons(over, false, false);
    EXPECT_EQ(panel().buttons[0]->state, 1);
}

// A window over the level, shown or only queued, takes the mouse from the
// panel's buttons.
TEST_F(BonusTest, ThePanelsButtonsIgnoreTheMouseUnderAWindow)
{
    beginPlanted({});
    panel().update(0.0f);
    const VQ::Vector2f over = panel().buttons[0]->scene->worldPosition;
    DialogWindowManager dialogs;
    DialogWindow window;
    // Inside the callback a window is over the level and the mouse over button 0 leaves it at
    // state 0; after it the same position hovers again.
    withWindowOver(dialogs, window, [&] {
        panel().updateButtons(over, false, false);
        EXPECT_EQ(panel().buttons[0]->state, 0);
    });
    panel().updateButtons(over, false, false);
    EXPECT_EQ(panel().buttons[0]->state, 1);
}

TEST_F(BonusTest, TheBoostersRunOneAfterAnotherAndClearTheirFlags)
{
    // No bonus stock, all three boosters armed and no settling, so the boosters are watched from
    // the start.
    begin("rules_moves_lua", {0, 0, 0, 0}, {1, 1, 1}, false);
    PassiveBonusHelper& boosters = *bonus().boosters();
    ASSERT_EQ(boosters.boosters.size(), 3u);
    std::vector<int> order;
    int colourChips = -1, bombChips = -1;
    for (int i = 0; i < 3000 && order.size() < 3; ++i) {
        for (const auto& booster : boosters.boosters)
            if (booster->started && booster->used && std::find(order.begin(), order.end(), booster->getType()) == order.end()) {
                order.push_back(booster->getType());
                // The live chips of the kind a booster places are counted on the frame it is first
                // seen used: three each for the colour and the bomb booster.
                if (booster->getType() == BOOSTER_COLOR)
                    colourChips = liveNamed("DestroyColor");
                if (booster->getType() == BOOSTER_BOMB)
                    bombChips = liveNamed("Bomb_");
            }
        // Never two at once.
        int running = 0;
        for (const auto& booster : boosters.boosters)
            running += booster->started && !booster->used;
        // A booster started but not yet used is the one running; at most one may run at any frame.
        EXPECT_LE(running, 1);
        mSim->frame();
    }
    EXPECT_EQ(order, (std::vector<int>{BOOSTER_COLOR, BOOSTER_MOVES, BOOSTER_BOMB}));
    EXPECT_EQ(colourChips, 3);
    EXPECT_EQ(bombChips, 3);
    frames(120);
    EXPECT_EQ(dynamic_cast<MoveLimitHelper*>(mSim->rules()->limit())->moves, 20);
    EXPECT_EQ(profile().passiveBonusArmed, (std::array<uint8_t, 3>{0, 0, 0}));

    // On a timed level the moves booster brings 15 seconds.
    begin("rules_time_lua", {0, 0, 0, 0}, {0, 1, 0}, false);
    auto* timer = dynamic_cast<TimerHelper*>(mSim->rules()->limit());
    ASSERT_NE(timer, nullptr);
    ASSERT_EQ(bonus().boosters()->boosters.size(), 1u);
    EXPECT_TRUE(static_cast<MovesPassiveBonus&>(*bonus().boosters()->boosters[0]).timed);
    frames(600);
    EXPECT_TRUE(bonus().boosters()->boosters[0]->used);
    EXPECT_NEAR(timer->timeLeft, 33.0f + 15.0f, 0.01f);
}

// A lesson on screen holds what would act on the board by itself: a
// booster waits to start and the end-of-level run to go on, each until the
// lesson is over.
TEST_F(BonusTest, ABoosterAndTheEndRunWaitWhileALessonIsUp)
{
    // The lesson is put up before begin, so the booster meets it from the level's start; while it
    // is up for 300 frames the colour booster does not start.
    auto lesson = std::make_unique<ActiveLesson>();
    begin("rules_moves_lua", {0, 0, 0, 0}, {1, 0, 0}, false);
    PassiveBonus& colour = *bonus().boosters()->boosters.at(0);
    frames(300);
    EXPECT_FALSE(colour.started);
    EXPECT_EQ(liveNamed("DestroyColor"), 0);
    lesson.reset();
    for (int i = 0; i < 600 && !colour.used; ++i)
        mSim->frame();
    EXPECT_TRUE(colour.used);
    EXPECT_EQ(liveNamed("DestroyColor"), 3);

    LevelEndHelper& end = *bonus().levelEnd();
    // The end run reaches its win scene and stays there with the lesson up for 300 frames; one
    // frame after the lesson goes it moves on.
    mSim->execute("levelend");
    lesson = std::make_unique<ActiveLesson>();
    frames(300);
    EXPECT_EQ(end.state, LevelEndHelper::WIN_SCENE);
    lesson.reset();
    frames(1);
    EXPECT_NE(end.state, LevelEndHelper::WIN_SCENE);
}

TEST_F(BonusTest, TheEndRunPaysEachMoveLeftAsABonusChipThenSetsThemOffHalfASecondApart)
{
    beginPlanted({});
    auto* moves = dynamic_cast<MoveLimitHelper*>(mSim->rules()->limit());
    ASSERT_NE(moves, nullptr);
    // Three moves left, each to become one bonus chip in the run.
    moves->setMoves(3, true);
    LevelEndHelper& end = *bonus().levelEnd();
    const float ordinary = field().chipAcceleration;
    // The payout acceleration must be above the ordinary one, so the run's quicker falls can be
    // told apart.
    ASSERT_GT(field().payoutChipAcceleration, ordinary);
    mSim->execute("levelend");
    EXPECT_TRUE(end.started);
    EXPECT_EQ(field().chipAcceleration, field().payoutChipAcceleration) << "the run's falls are quicker";
    std::vector<std::string> made;
    std::vector<double> detonations;
    int conversions = 0;
    for (int i = 0; i < 60 * 60 && !end.done; ++i) {
        const int before = liveBonusChips();
        const int state = end.state;
        mSim->frame();
        if (end.conversions > conversions) {
            conversions = end.conversions;
            // On each new conversion, every kind whose live count now exceeds the times it was
            // recorded is appended; three conversions are expected to give a bomb, then a
            // horizontal wave, then a vertical wave.
            for (const char* kind : {"Bomb_", "WaveHor_", "WaveVer_"})
                if (liveNamed(kind) > static_cast<int>(std::count(made.begin(), made.end(), kind)))
                    made.push_back(kind);
        }
        // Drops of the live bonus chip count in frames that began in the detonating state are
        // taken as detonations, with their game time; consecutive ones must be at least 0.49 s
        // apart.
        if (state == LevelEndHelper::DETONATING && liveBonusChips() < before)
            detonations.push_back(mSim->gameTime());
    }
    EXPECT_TRUE(end.done);
    EXPECT_EQ(end.state, LevelEndHelper::FINISHED);
    EXPECT_EQ(made, (std::vector<std::string>{"Bomb_", "WaveHor_", "WaveVer_"}));
    EXPECT_EQ(moves->moves, 0);
    ASSERT_GE(detonations.size(), 1u);
    for (size_t i = 1; i < detonations.size(); ++i)
        EXPECT_GE(detonations[i] - detonations[i - 1], 0.49);
    EXPECT_EQ(liveBonusChips(), 0);
    EXPECT_EQ(field().chipAcceleration, ordinary) << "the board falls as before once the run is done";

    // A run cut short (the level left or played again) gives the board its
    // ordinary falls back too.
    end.reset();
    moves->setMoves(2, true);
    mSim->execute("levelend");
    mSim->frame();
    ASSERT_TRUE(end.started);
    end.reset();
    EXPECT_EQ(field().chipAcceleration, ordinary);
}

TEST_F(BonusTest, TheEndRunClearsTheLinesOnTheBoardBeforeItsFirstConversion)
{
    // Reds planted at 2,1, 2,2 and 3,3; swapping the chips of 2,3 and 3,3 later puts three reds in
    // column 2.
    beginPlanted({"2 1 R", "2 2 R", "3 3 R"});
    LevelEndHelper& end = *bonus().levelEnd();
    mSim->execute("levelend");
    for (int i = 0; i < 60 * 20 && end.state != LevelEndHelper::SETTLING; ++i)
        mSim->frame();
    ASSERT_EQ(end.state, LevelEndHelper::SETTLING);
    // A line of reds in column 2 made in the model, just before the pass.
    FieldCell* left = field().cellAt(2, 3);
    FieldCell* right = field().cellAt(3, 3);
    std::swap(left->chip, right->chip);
    for (Chip* chip : {left->chip, right->chip}) {
        // The chip now at 2,3 came from column 3, so its x moves back by one, the other's forward
        // by one; targetX is set to match so neither slides.
        chip->x += chip == left->chip ? -1.0f : 1.0f;
        chip->targetX = chip->x;
    }
    ASSERT_TRUE(anyReadyLine());
    // A timer this short ends the settling pause on the next frame; the run finds the line and
    // stays in settling, and its first conversion comes only after all the reds are gone.
    end.timer = 0.001f;
    mSim->frame();
    EXPECT_EQ(end.state, LevelEndHelper::SETTLING) << "lines found: the board settles again";
    for (int i = 0; i < 60 * 20 && end.conversions == 0; ++i)
        mSim->frame();
    EXPECT_EQ(end.conversions, 1);
    EXPECT_EQ(liveNamed("Simple_R"), 0);
}

TEST_F(BonusTest, TheEndRunOfATimedLevelTakesThreeSecondsAConversion)
{
    begin("rules_time_lua");
    auto* timer = dynamic_cast<TimerHelper*>(mSim->rules()->limit());
    ASSERT_NE(timer, nullptr);
    // Ten seconds left at three seconds a conversion gives four conversions, and the timer ends at
    // 0.
    timer->timeLeft = 10.0f;
    LevelEndHelper& end = *bonus().levelEnd();
    mSim->execute("levelend");
    for (int i = 0; i < 60 * 60 && !end.done; ++i)
        mSim->frame();
    EXPECT_TRUE(end.done);
    EXPECT_EQ(end.conversions, 4);
    EXPECT_EQ(timer->timeLeft, 0.0f);

    // A level without a limit has nothing to pay: straight to the
    // detonations.
    begin("rules_no_limit_lua");
    mSim->execute("levelend");
    for (int i = 0; i < 60 * 60 && !bonus().levelEnd()->done; ++i)
        mSim->frame();
    EXPECT_TRUE(bonus().levelEnd()->done);
    EXPECT_EQ(bonus().levelEnd()->conversions, 0);
}

TEST_F(BonusTest, TheEndRunLevelIsWonAndFinishes)
{
    begin("bonus_end_run_lua");
    // Its score goal, the first star score.
    const int goal = mSim->rules()->goals()->counters[GoalsHelper::SCORE_COUNTER].target;
    ASSERT_GT(goal, 0);
    // At most 60 random useful swaps, each settled, until the score reaches the target; the run
    // must then finish with at least one conversion.
    for (int i = 0; i < 60 && mSim->rules()->progress()->score < goal; ++i) {
        ASSERT_TRUE(mSim->playRandomUsefulSwap());
        float taken = 0.0f;
        mSim->settle(taken);
    }
    ASSERT_GE(mSim->rules()->progress()->score, goal);
    mSim->execute("levelend");
    for (int i = 0; i < 60 * 120 && !bonus().levelEnd()->done; ++i)
        mSim->frame();
    EXPECT_TRUE(bonus().levelEnd()->done);
    EXPECT_GT(bonus().levelEnd()->conversions, 0);
}

}  // namespace
