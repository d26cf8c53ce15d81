// The level's rule components over a board loaded from a level and its level
// state: the list they live in, the limits, the goals, the score bar and the
// floating scores.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "board/chip.h"
#include "board/chip_manager.h"
#include "board/game_field.h"
#include "board/move_hint.h"
#include "board/task.h"
#include "board/task_manager.h"
#include "active_lesson.h"
#include "board_sim_fixture.h"
#include "dialogs/buy_moves_time_window.h"
#include "dialogs/dialog_window_manager.h"
#include "flow/game_level.h"
#include "flow/game_state_manager.h"
#include "game_helpers/goals_helper.h"
#include "game_helpers/limit_helper.h"
#include "game_helpers/progress_helper.h"
#include "game_helpers/score_text_helper.h"
#include "meta/player_profile.h"
#include "tutorial/tutorial_lesson.h"
#include "tutorial/tutorial_registry.h"
#include "tutorial/tutorial_sequence.h"
#include "ui/ui_font.h"

using BoardSimFixture::BoardSimTest;

namespace {

// --- The level's list ---

class CountingHelper : public GameHelper {
public:
    // Holds the log by reference, so the log must outlive every helper that writes to it; each
    // update appends this helper's name, so the log records the order in which helpers were
    // updated.
    CountingHelper(std::vector<std::string>& log, std::string name) : mLog(log), mName(std::move(name)) {}
    void update(float) override { mLog.push_back(mName); }

private:
    std::vector<std::string>& mLog;
    std::string mName;
};

// Checks the level's helper list: a lower priority value goes first, equal priorities keep their
// addition order, and adding a helper a second time does not grow the list. Traced: c has -1 and
// the others the default, so one frame logs C, A, B, and two frames log that sequence twice.
TEST(GameHelperList, KeepsPriorityThenAdditionOrderAndEachComponentOnce)
{
    GameLevel level;
    GameStateManager states{&level};
    std::vector<std::string> log;
    CountingHelper a(log, "A"), b(log, "B"), c(log, "C");
    // Added last but with -1, c is placed ahead of a and b.
    c.priority = -1;
    level.addHelper(&a);
    level.addHelper(&b);
    // A repeated add of a is ignored; the size check of three below depends on it.
    level.addHelper(&a);
    level.addHelper(&c);
    ASSERT_EQ(level.helpers.size(), 3u);
    // Walks the list in its order for two frames, so the log shows the update order twice.
    for (int frame = 0; frame < 2; ++frame)
        for (GameHelper* helper : level.helpers)
            helper->update(0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"C", "A", "B", "C", "A", "B"}));
}

// Destroying a helper takes it out of the list of the level the state manager points to. Removing
// it first, destroying one that was never added, and destroying one while the manager has no level
// each leave the list as it is.
TEST(GameHelperList, ADeletedComponentLeavesTheLevelOfTheStateManager)
{
    GameLevel level;
    // The manager is given this level, which is the list a destroyed helper leaves.
    GameStateManager states{&level};
    std::vector<std::string> log;
    CountingHelper kept(log, "kept");
    level.addHelper(&kept);
    auto gone = std::make_unique<CountingHelper>(log, "gone");
    level.addHelper(gone.get());
    auto later = std::make_unique<CountingHelper>(log, "later");
    level.addHelper(later.get());
    // gone sits between kept and later; destroying it closes the gap and keeps the order of the
    // other two.
    gone.reset();
    EXPECT_EQ(level.helpers, (std::vector<GameHelper*>{&kept, later.get()}));
    // Never added, or removed already: the list stays as it is.
    { CountingHelper stranger(log, "stranger"); }
    // Removed explicitly first, so its destruction on the next line finds nothing to take out.
    level.removeHelper(later.get());
    later.reset();
    EXPECT_EQ(level.helpers, (std::vector<GameHelper*>{&kept}));
    // No level is played: nothing to leave.
    states.level = nullptr;
    { CountingHelper alone(log, "alone"); }
    // With the manager's level cleared, destroying alone touches nothing, and kept stays as the
    // only entry.
    EXPECT_EQ(level.helpers.size(), 1u);
}

// --- Limits ---

// What a test level draws its chips from, on the whole grid.
const char* const CHIPS =
    "AvailableChips = { 'Simple_R', 'Simple_G', 'Simple_B', 'Simple_Y', 'Simple_M' }, Grid = { Cells = {} }";

// Records every callback as text in call order, so a test can compare the exact sequence; a change
// carries both the old and the new value, such as "changed 1 0".
class CountingListener : public LimitHelperListener {
public:
    void onLimitShown() override { calls.push_back("shown"); }
    void onLimitReached() override { calls.push_back("reached"); }
    void onLimitChanged(int previous, int current) override
    {
        calls.push_back("changed " + std::to_string(previous) + " " + std::to_string(current));
    }
    void onTimerStarted() override { calls.push_back("timer"); }
    std::vector<std::string> calls;
};

// Runs a level through the board simulation and reads its rule components; rules() and level()
// dereference the simulation, so play must be called before either.
class RulesTest : public BoardSimTest {
protected:
    BoardSim& play(const std::string& level, uint32_t seed = 3) { return start(level, seed, true); }
    LevelRules& rules() { return *mSim->rules(); }
    GameLevel& level() { return mSim->level(); }
    // Frames until the limit's first addition has landed.
    void untilShown(LimitHelper& limit)
    {
        // Only flying limits have a landing state; the cast is asserted so that another kind of
        // limit fails the test here.
        auto* flying = dynamic_cast<FlyingLimitHelper*>(&limit);
        ASSERT_NE(flying, nullptr);
        // Bounded at 900 frames, so a flight that never lands fails the assertion below instead of
        // hanging the test.
        for (int i = 0; i < 900 && (flying->state != FlyingLimitHelper::PREVIEW_LANDED); ++i)
            mSim->frame();
        ASSERT_EQ(flying->state, FlyingLimitHelper::PREVIEW_LANDED);
    }
    // Narrows each UTF-16 unit to a char, which keeps the digits and ':' these counters show.
    std::string counterText(LimitHelper& limit)
    {
        std::string text;
        for (char16_t c : limit.counterText->rawText)
            text += static_cast<char>(c);
        return text;
    }
    AE::Marker::State panelMarker(LimitHelper& limit, const std::string& name)
    {
        // The marker is dereferenced without a check, so the panel scene must contain the named
        // marker.
        return limit.panelScene->getMarker(name)->getState();
    }
};

// Traces a moves limit from entry to exhaustion: the level script gives it 15 moves, which fly in
// while the level is held and the board's tasks are off, and each consume reports a change. At
// zero, another consume still reports.
TEST_F(RulesTest, AMovesLimitFliesInHoldingTheLevelAndCountsEveryMoveDownToReached)
{
    play("rules_moves_lua");
    auto* moves = dynamic_cast<MoveLimitHelper*>(rules().limit());
    ASSERT_NE(moves, nullptr);
    EXPECT_EQ(moves->getType(), HelperKind::MoveLimit);
    CountingListener listener;
    moves->addListener(&listener);
    // Ending the entry starts the flight that brings in the 15 moves.
    finishEntry();
    // The entry has started the flight: the level and the board wait.
    EXPECT_EQ(level().busyCount, 1);
    EXPECT_FALSE(field().taskManager->enabled);
    EXPECT_EQ(moves->pendingMoves, 15);
    EXPECT_FALSE(moves->isLimitReached());
    untilShown(*moves);
    EXPECT_EQ(level().busyCount, 0);
    EXPECT_TRUE(field().taskManager->enabled);
    EXPECT_EQ(moves->moves, 15);
    EXPECT_EQ(counterText(*moves), "15");
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"shown"}));

    // Drops straight to one move so the next consume reaches zero.
    moves->setMoves(1, true);
    listener.calls.clear();
    moves->consume();
    // One second of play brings the counter text up to date with the new value.
    mSim->step(1.0f);
    EXPECT_EQ(counterText(*moves), "0");
    moves->consume();
    EXPECT_EQ(moves->moves, 0);
    // Consuming at zero does not go below it, yet it reports again: a change from 0 to 0, then a
    // second reached.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"changed 1 0", "reached", "changed 0 0", "reached"}));
    EXPECT_TRUE(moves->isLimitReached());
    EXPECT_TRUE(moves->isWarning());
    // Detached before the local listener is destroyed at the end of the test.
    moves->removeListener(&listener);
}

// Pending moves count as moves: adding 5 to an empty limit clears both reached and warning before
// they land. A second addition made during a flight joins it: 5 + 2 = 7 pending, with the level
// held once rather than twice, and all 7 land together.
TEST_F(RulesTest, MovesInFlightCountAndAdditionsDuringAFlightJoinIt)
{
    play("rules_moves_lua");
    auto* moves = dynamic_cast<MoveLimitHelper*>(rules().limit());
    finishEntry();
    untilShown(*moves);
    // The warning starts below four moves.
    moves->setMoves(4, true);
    EXPECT_FALSE(moves->isWarning());
    // Three is the first value that warns; four does not.
    moves->setMoves(3, true);
    EXPECT_TRUE(moves->isWarning());
    moves->setMoves(0, true);
    moves->addMoves(5);
    EXPECT_FALSE(moves->isLimitReached());
    EXPECT_FALSE(moves->isWarning());
    // One hold for the flight that the addition of 5 started.
    EXPECT_EQ(level().busyCount, 1);
    mSim->frame();
    moves->addMoves(2);
    EXPECT_EQ(moves->pendingMoves, 7);
    EXPECT_EQ(level().busyCount, 1);
    untilShown(*moves);
    EXPECT_EQ(moves->moves, 7);
    EXPECT_EQ(moves->pendingMoves, 0);
    EXPECT_EQ(level().busyCount, 0);
    // A purchase lands as an addition.
    moves->buyWindow->result = BuyMovesTimeWindow::BOUGHT;
    moves->onHidden(moves->buyWindow.get());
    EXPECT_EQ(moves->pendingMoves, 5);
}

TEST(LimitTime, IsShownInWholeMinutesAndSeconds)
{
    // Whole seconds are kept by truncation: 65.9 s is 65 s, which is 1 minute and 5 seconds; 0.4 s
    // shows as zero; minutes and seconds each take two digits.
    EXPECT_EQ(formatLimitTime(65.9f), "01:05");
    EXPECT_EQ(formatLimitTime(0.4f), "00:00");
    EXPECT_EQ(formatLimitTime(600.0f), "10:00");
}

// A lesson that only sits on screen.
// A task that holds the board while it waits.
class WaitingTask : public Task {
public:
    // A delay of 1000 keeps this task pending through the one-second step that follows its
    // addition, and that pending task is what holds the timer.
    WaitingTask() { delay = 1000.0f; }
    bool run(float) override { return false; }
};

// The timer holds still after landing until it is set running. Once running, it stops while the
// level is busy, while a dialog is pending, while a lesson is active, and while the board has a
// pending task. Each hold lasts one second, so only the free steps count: 33 - 1 - 0.5 = 31.5.
TEST_F(RulesTest, ATimerRunsOnlyAfterTheFirstMoveAndWhileNothingHoldsTheLevel)
{
    play("rules_time_lua");
    auto* timer = dynamic_cast<TimerHelper*>(rules().limit());
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getType(), HelperKind::Timer);
    finishEntry();
    untilShown(*timer);
    EXPECT_FLOAT_EQ(timer->timeLeft, 33.0f);
    mSim->step(2.0f);
    EXPECT_FLOAT_EQ(timer->timeLeft, 33.0f);

    // Set directly, as a first move would set it.
    timer->running = true;
    mSim->step(1.0f);
    EXPECT_NEAR(timer->timeLeft, 32.0f, 0.02f);
    // A raised busy count holds the level; releaseBusy lowers it again before the next check.
    ++level().busyCount;
    mSim->step(1.0f);
    EXPECT_NEAR(timer->timeLeft, 32.0f, 0.02f);
    level().releaseBusy();
    // A queued dialog holds it as a shown one does.
    {
        // Scoped so the manager is gone before the next check; its pending window is cleared
        // first.
        DialogWindowManager dialogs;
        dialogs.pendingWindow = timer->buyWindow.get();
        mSim->step(1.0f);
        dialogs.pendingWindow = nullptr;
    }
    EXPECT_NEAR(timer->timeLeft, 32.0f, 0.02f);
    {
        // The lesson is active for as long as this object exists.
        ActiveLesson lesson;
        ASSERT_TRUE(lesson.active());
        mSim->step(1.0f);
    }
    EXPECT_NEAR(timer->timeLeft, 32.0f, 0.02f);
    // With every hold gone, the clock runs again: 32 - 0.5 = 31.5.
    mSim->step(0.5f);
    EXPECT_NEAR(timer->timeLeft, 31.5f, 0.02f);
    field().taskManager->addTask(std::make_unique<WaitingTask>());
    mSim->step(1.0f);
    EXPECT_NEAR(timer->timeLeft, 31.5f, 0.02f);
}

// The panel's normal marker restarts in the frame a dialog becomes pending, and not again in later
// frames while that dialog stays pending.
TEST_F(RulesTest, TheMovesPanelGoesBackToNormalAsADialogOpens)
{
    play("rules_moves_lua");
    auto* moves = dynamic_cast<MoveLimitHelper*>(rules().limit());
    finishEntry();
    untilShown(*moves);
    AE::Marker* normal = moves->panelScene->getMarker("normal");
    // Stopped by hand, so a restart shows up as a state other than STOPPED.
    normal->setState(AE::Marker::STOPPED);
    DialogWindowManager dialogs;
    dialogs.pendingWindow = moves->buyWindow.get();
    mSim->frame();
    EXPECT_NE(normal->getState(), AE::Marker::STOPPED);
    // Once as it opens, not every frame it stays open.
    normal->setState(AE::Marker::STOPPED);
    mSim->frame();
    EXPECT_EQ(normal->getState(), AE::Marker::STOPPED);
    dialogs.pendingWindow = nullptr;
}

// The timer reports changes in whole seconds and warns below ten. 10.4 - 0.5 = 9.9 crosses from 10
// to 9, so one change is reported and the warning marker plays.
TEST_F(RulesTest, ATimerWarnsBelowTenSecondsAndBoughtTimeLiftsItOut)
{
    play("rules_time_lua");
    auto* timer = dynamic_cast<TimerHelper*>(rules().limit());
    finishEntry();
    untilShown(*timer);
    CountingListener listener;
    timer->addListener(&listener);
    timer->running = true;
    timer->timeLeft = 10.4f;
    mSim->step(0.5f);
    EXPECT_NEAR(timer->timeLeft, 9.9f, 0.02f);
    EXPECT_EQ(panelMarker(*timer, "warning"), AE::Marker::PLAYING);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"changed 10 9"}));
    EXPECT_TRUE(timer->isWarning());

    timer->panelScene->getMarker("normal")->setState(AE::Marker::STOPPED);
    timer->buyWindow->result = BuyMovesTimeWindow::BOUGHT;
    // Buying adds 15 seconds. The clock does not move during the flight, so the result is 9.9 + 15
    // = 24.9, shown truncated as 00:24.
    timer->onHidden(timer->buyWindow.get());
    untilShown(*timer);
    EXPECT_NEAR(timer->timeLeft, 24.9f, 0.02f);
    EXPECT_NE(panelMarker(*timer, "normal"), AE::Marker::STOPPED) << "the landing lifts the panel out of the warning";
    EXPECT_EQ(counterText(*timer), "00:24");
    EXPECT_FALSE(timer->isWarning());
    // The bonus panel's hint is asked for from 20 s, before the panel warns.
    timer->panelScene->getMarker("warning")->setState(AE::Marker::STOPPED);
    // 20.2 - 0.5 = 19.7: isWarning is already true below 20, but the panel's warning marker stays
    // stopped because the panel warns only below ten.
    timer->timeLeft = 20.2f;
    mSim->step(0.5f);
    EXPECT_TRUE(timer->isWarning());
    EXPECT_EQ(panelMarker(*timer, "warning"), AE::Marker::STOPPED);

    // Run out: reached once, when the last whole second goes.
    timer->timeLeft = 1.5f;
    listener.calls.clear();
    // A two-second step from 1.5 s stops at exactly zero, with one change from 1 to 0 and a single
    // reached.
    mSim->step(2.0f);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"changed 1 0", "reached"}));
    EXPECT_EQ(timer->timeLeft, 0.0f);
    EXPECT_TRUE(timer->isLimitReached());
    timer->removeListener(&listener);
}

// Each limit's own offer: moves for 250 gold, time for 4, charged from the
// purse through the window the limit opens, and flown in once bought. With
// nothing left there is nothing to add to, and no offer.
TEST_F(RulesTest, ALimitSellsMoreAtItsOwnPriceAndOnlyWhileSomeIsLeft)
{
    // One limit per case: the level to play, the price the offer must show, whether the offer
    // sells time, and the amount a purchase adds.
    struct Case {
        const char* level;
        int price;
        bool forTime;
        float added;
    };
    for (const Case c : {Case{"rules_moves_lua", 250, false, 5.0f}, Case{"rules_time_lua", 4, true, 15.0f}}) {
        SCOPED_TRACE(c.level);
        // Before the level, so that its limit's offer window has its tree.
        DialogWindowManager dialogs;
        play(c.level);
        auto* limit = dynamic_cast<FlyingLimitHelper*>(rules().limit());
        ASSERT_NE(limit, nullptr);
        finishEntry();
        untilShown(*limit);
        // 300 gold covers either price once.
        PlayerProfile purse;
        purse.gold = 300;
        BuyMovesTimeWindow& offer = *limit->buyWindow;
        offer.profile = &purse;

        // The limit opens its offer in SHOWING; finishing the show marker makes it SHOWN, buy
        // charges the purse, and finishing the hide marker hands the purchase back to the limit as
        // a pending addition.
        limit->buy();
        ASSERT_EQ(offer.state, DialogWindow::SHOWING);
        EXPECT_EQ(offer.price, c.price);
        EXPECT_EQ(offer.forTime, c.forTime);
        offer.onMarkerFinished(offer.showMarker);
        ASSERT_EQ(offer.state, DialogWindow::SHOWN);
        offer.buy();
        EXPECT_EQ(purse.gold, 300 - c.price);
        offer.onMarkerFinished(offer.hideMarker);
        auto* moves = dynamic_cast<MoveLimitHelper*>(limit);
        auto* timer = dynamic_cast<TimerHelper*>(limit);
        // Reads whichever pending field the limit has: 5 moves or 15 seconds.
        EXPECT_FLOAT_EQ(moves ? float(moves->pendingMoves) : timer->pendingSeconds, c.added);
        untilShown(*limit);

        // Empties the limit, so the next offer must stay hidden.
        if (moves)
            moves->setMoves(0, true);
        else
            timer->timeLeft = 0.0f;
        limit->buy();
        EXPECT_EQ(offer.state, DialogWindow::HIDDEN) << "nothing left, nothing offered";
        EXPECT_FALSE(dialogs.hasActiveWindow());
        // Tears down the simulation inside the iteration, while this case's dialog manager still
        // exists, so the next case starts a fresh level.
        mSim.reset();
    }
}

// Each goal of a two-goal level counts on its own counter, in either place
// of the script's list: walls reach the mode as destroyed chips, tiles as
// hit cells.
TEST_F(RulesTest, EachOfTwoGoalsIsCreditedToItsOwnCounter)
{
    // Gives each script a distinct level name.
    int index = 0;
    for (const char* goalsText : {"{ 1, 2 }", "{ 2, 1 }"}) {
        SCOPED_TRACE(goalsText);
        const std::string name = "two_goals_" + std::to_string(index++);
        addLevel(name, std::string("GameField = { LevelLimit = 10, LevelGoals = ") + goalsText +
                           ", stars = { 100, 200, 300 },\n"
                           "  AvailableChips = { 'Simple_R', 'Simple_G', 'Simple_B', 'Simple_Y', 'Simple_M' },\n"
                           "  Grid = { Cells = { { PosX = 0, PosY = 9, Solidity = 2 } } },\n"
                           "  Chips = { { Type = 'Wall', PosX = 4, PosY = 1 } } }\n");
        play(name);
        GoalsHelper& goals = *rules().goals();
        // The order of the script's list decides which slot each kind lands in, so the wall
        // counter is found by its kind.
        const int walls = goals.counters[0].kind == GOAL_WALLS ? 0 : 1;
        const GoalsHelper::Counter& wallCounter = goals.counters[walls];
        const GoalsHelper::Counter& tileCounter = goals.counters[1 - walls];
        ASSERT_EQ(wallCounter.kind, GOAL_WALLS);
        ASSERT_EQ(tileCounter.kind, GOAL_TILES);
        ASSERT_EQ(wallCounter.target, 1);
        ASSERT_EQ(tileCounter.target, 1);
        // Hits the chip until it is released, clearing hitThisPass so each call counts as a new
        // hit; four hits bound a chip that never goes.
        const auto destroy = [&](Chip* chip) {
            for (int hit = 0; hit < 4 && !chip->released; ++hit) {
                chip->hitThisPass = false;
                chip->destroyInField(&field(), false, true);
            }
        };
        finishEntry();
        // Up to 600 frames for the board to settle before chips are read by position.
        for (int i = 0; i < 600 && !mSim->isIdle(); ++i)
            mSim->frame();
        ASSERT_NE(chipAt(4, 1), nullptr);
        ASSERT_NE(chipAt(0, 9), nullptr);
        destroy(chipAt(4, 1));
        // The wall's destruction credits only the wall counter.
        EXPECT_EQ(wallCounter.count, 1);
        EXPECT_EQ(tileCounter.count, 0);
        destroy(chipAt(0, 9));
        EXPECT_EQ(wallCounter.count, 1);
        EXPECT_EQ(tileCounter.count, 1);
        // Both targets are 1 and both counts are 1, so the goals are complete.
        EXPECT_TRUE(goals.isComplete());
        mSim.reset();
    }
}

// --- The rule levels ---

TEST_F(RulesTest, EveryRuleLevelStartsWithoutAReadyLineAndWithAMove)
{
    // Every rule level must start with no ready line before entry, no match handled in its first
    // frame, and at least one move.
    for (const char* name : {"rules_moves_lua", "rules_time_lua", "goal_walls_lua", "goal_tiles_lua",
                             "goal_falling_lua", "goal_strong_walls_lua", "rules_no_limit_lua",
                             "blocker_chain_bomb_lua", "blocker_generator_lua", "blocker_rising_lua",
                             "blocker_ice_lua", "blocker_ice_timed_lua"}) {
        SCOPED_TRACE(name);
        start(name);
        ASSERT_TRUE(field().active);
        EXPECT_FALSE(anyReadyLine());
        // Clears the captured output so countOutput sees only what follows the entry.
        mOut.str("");
        finishEntry();
        mSim->frame();
        EXPECT_EQ(countOutput("mode onMatch"), 0);
        FieldCell* move[2] = {nullptr, nullptr};
        // findMove fills the pair of cells; a non-null first cell means a move exists.
        field().moveHint->findMove(move);
        EXPECT_NE(move[0], nullptr);
        mSim.reset();
    }
}

// --- Goals ---

TEST_F(RulesTest, FallingTargetsAreReleasedAsTheOnesOnTheBoardComeDown)
{
    // 6 = the 5 TargetChips plus the one placed on the grid. TargetsInField 2 puts the placed chip
    // and one queued chip on the board, leaving 5 - 1 = 4 to release.
    addLevel("falling_five", std::string("GameField = { LevelLimit = 10, LevelGoals = { 3, 0 }, TargetChips = 5, "
                                         "TargetsInField = 2, stars = { 100, 200, 300 }, ") +
                                 CHIPS + ",\n  Chips = { { Type = 'FallingLevelGoal', PosX = 4, PosY = 1 } } }\n");
    play("falling_five");
    GoalsHelper& goals = *rules().goals();
    const GoalsHelper::Counter& counter = goals.counters[0];
    EXPECT_EQ(counter.kind, GOAL_FALLING);
    EXPECT_EQ(counter.target, 6);
    EXPECT_EQ(goals.targetChips, 4);
    EXPECT_EQ(goals.fallingChipsOnBoard, 2);
    // Counts falling goal chips waiting in the chip manager's queue of next chips.
    const auto queued = [] {
        const auto& next = ChipManager::instance()->nextChips;
        return std::count(next.begin(), next.end(), "FallingLevelGoal");
    };
    EXPECT_EQ(queued(), 1);
    // Each of the first four collections releases one of the four remaining chips, keeping two on
    // the board; the fifth finds none left, so one stays.
    for (int collected = 1; collected <= 5; ++collected)
        goals.addGoalProgress(0);
    EXPECT_EQ(goals.targetChips, 0);
    EXPECT_EQ(goals.fallingChipsOnBoard, 1);
    EXPECT_FALSE(goals.isComplete());
    goals.addGoalProgress(0);
    EXPECT_TRUE(goals.isComplete());
    goals.addGoalProgress(0);
    EXPECT_FALSE(goals.isComplete()) << "a count above its target is not complete";
}

TEST_F(RulesTest, AScoreKindEndsTheGoalListSoTheScoreWins)
{
    int index = 0;
    for (const char* goalsText : {"{ 4, 1 }", "{ 0, 1 }", "{ }"}) {
        SCOPED_TRACE(goalsText);
        const std::string name = "score_only_" + std::to_string(index++);
        addLevel(name, std::string("GameField = { LevelLimit = 10, LevelGoals = ") + goalsText +
                           ", stars = { 100, 200, 300 }, " + CHIPS + " }\n");
        play(name);
        GoalsHelper& goals = *rules().goals();
        EXPECT_TRUE(goals.hasNoGoals());
        EXPECT_EQ(goals.counters[0].kind, GOAL_NONE);
        EXPECT_EQ(goals.counters[1].kind, GOAL_NONE);
        EXPECT_FALSE(goals.isComplete());
        // 100 is the level's first star value; with it the score counter completes the level.
        goals.counters[GoalsHelper::SCORE_COUNTER].count = 100;
        EXPECT_TRUE(goals.isComplete());
        mSim.reset();
    }
}

// goalKindOfLayers ranks the three flags in a fixed order: the first set flag decides the kind,
// and no flag at all gives walls. A wall chip on the level then credits its counter, and a plain
// chip does not.
TEST_F(RulesTest, ChipsAreCountedAndCreditedByOneOrderOfTheirLayers)
{
    EXPECT_EQ(goalKindOfLayers(true, true, true), GOAL_FALLING);
    EXPECT_EQ(goalKindOfLayers(false, true, true), GOAL_STRONG_WALLS);
    EXPECT_EQ(goalKindOfLayers(false, false, true), GOAL_CHIP_UP);
    EXPECT_EQ(goalKindOfLayers(false, false, false), GOAL_WALLS);

    play("goal_walls_lua");
    GoalsHelper& goals = *rules().goals();
    EXPECT_EQ(goals.counters[0].kind, GOAL_WALLS);
    EXPECT_EQ(goals.counters[0].target, 6);
    // Scans the rows in order; the !wall test keeps the first wall found.
    Chip* wall = nullptr;
    for (auto& row : field().rows)
        for (FieldCell& cell : row)
            if (cell.chip && cell.chip->hasBehavior(BEHAVIOR_WALL) && !wall)
                wall = cell.chip;
    ASSERT_NE(wall, nullptr);
    // Credit is given from a snapshot of the chip rather than from the chip itself.
    goals.onChipDestroyed(ChipSnapshot(*wall));
    EXPECT_EQ(goals.counters[0].count, 1);
    // A chip without a goal layer counts for nothing.
    goals.onChipDestroyed(ChipSnapshot(*chipAt(0, 1)));
    EXPECT_EQ(goals.counters[0].count, 1);
}

TEST_F(RulesTest, AGoalCounterCountsSmoothlyToItsLastValue)
{
    play("goal_walls_lua");
    GoalsHelper& goals = *rules().goals();
    // A long first update settles whatever the counter was showing from the start.
    goals.update(1.0f);
    goals.addGoalProgress(0);
    goals.update(0.1f);
    goals.addGoalProgress(0);
    goals.update(0.1f);
    goals.addGoalProgress(0);
    // After the third addition the timer reads 0.3. The shown text then needs 0.4 s in all to
    // reach 3 of the target 6: it is still short after 0.2 s and reaches the value after another
    // 0.2 s.
    EXPECT_NEAR(goals.counters[0].timer, 0.3f, 1e-4f) << "one timer for the three steps";
    goals.update(0.2f);
    const std::u16string shown = goals.counters[0].text->rawText;
    EXPECT_NE(shown, u"3/6");
    goals.update(0.2f);
    EXPECT_EQ(goals.counters[0].text->rawText, u"3/6");
    EXPECT_EQ(goals.counters[0].shown, 3);
}

TEST_F(RulesTest, AMissingGoalMarkerIsLogged)
{
    // A scene with only a goals0 marker, so looking up the marker for the second goal fails.
    addResource("goals_missing_xml", "scenes/goals_missing.xml",
                "<?xml version=\"1.0\"?>\n<Scene><markers><marker><name>goals0</name><playList/></marker>"
                "</markers></Scene>\n");
    addLevel("two_goals", std::string("GameField = { LevelGoals = { 1, 2 }, stars = { 1, 2, 3 }, ") + CHIPS + " }\n");
    play("two_goals");
    // Built from the resource name, with both kinds set before reset reads the scene.
    GoalsHelper goals("goals_missing_xml");
    goals.goalKinds[0] = GOAL_WALLS;
    goals.goalKinds[1] = GOAL_TILES;
    goals.reset();
    const std::vector<std::string> log = logLines();
    EXPECT_NE(std::find_if(log.begin(), log.end(),
                           [](const std::string& line) {
                               return line.find("ERROR: Can't find marker 'goals2'") != std::string::npos;
                           }),
              log.end());
    // The missing marker is logged, and the goal stays counted.
    EXPECT_EQ(goals.goalCount(), 2);
}

// --- Score bar and floating scores ---

TEST_F(RulesTest, TheBarFillsItsSegmentsAndLightsEachStarOnce)
{
    play("rules_moves_lua");
    ProgressHelper& bar = *rules().progress();
    ASSERT_NE(bar.thumb, nullptr);
    EXPECT_FLOAT_EQ(bar.segmentTimes[0], 1.0f);
    EXPECT_FLOAT_EQ(bar.segmentTimes[1], 1.0f);
    EXPECT_FLOAT_EQ(bar.segmentTimes[2], 1.0f);
    bar.setThresholds(1000, 1000, 1000);
    bar.setScore(1500);
    // Half a second into a one-second segment, the shown score is between 0 and 1500.
    bar.update(0.5f);
    EXPECT_GT(bar.shownScore, 0);
    EXPECT_LT(bar.shownScore, 1500);
    bar.update(0.5f);
    EXPECT_EQ(bar.shownScore, 1500);
    EXPECT_FLOAT_EQ(bar.barPosition, 1.5f);
    EXPECT_EQ(bar.starsShown, 1);
    EXPECT_NE(bar.scene->getMarker("#star1")->getState(), AE::Marker::STOPPED);

    // 9000 is past all three spans, so the bar stops at 3.0 with three stars.
    bar.setScore(9000);
    bar.update(1.0f);
    EXPECT_FLOAT_EQ(bar.barPosition, 3.0f);
    EXPECT_EQ(bar.starsShown, 3);
    // Stopped by hand; the next update must not start it again.
    bar.scene->getMarker("#star3")->setState(AE::Marker::STOPPED);
    bar.update(0.1f);
    EXPECT_EQ(bar.scene->getMarker("#star3")->getState(), AE::Marker::STOPPED) << "played once";

    // Equal thresholds: a segment without a span is full.
    bar.setThresholds(1000, 0, 0);
    // Segments without a span count as full, so 1000 points fill the whole bar: 3.0.
    bar.setScore(1000);
    EXPECT_FLOAT_EQ(bar.barTarget, 3.0f);
    bar.reset();
    EXPECT_EQ(bar.starsShown, 0);
    EXPECT_FLOAT_EQ(bar.barPosition, 0.0f);
}

TEST(ScoreMarkers, TheLimitIsTheNumberAfterThePrefix)
{
    // The number is read after a leading "limit:": parsing stops at the first non-digit, so "-5x"
    // gives -5. An empty number, or a prefix that is not at the start, gives 0.
    EXPECT_EQ(scoreMarkerLimit("limit:100"), 100);
    EXPECT_EQ(scoreMarkerLimit("limit:-5x"), -5);
    EXPECT_EQ(scoreMarkerLimit("limit:"), 0);
    EXPECT_EQ(scoreMarkerLimit("xlimit:12"), 0);
}

// markerFor picks the largest limit not above the points, and falls back to the smallest limit.
// Traced: 120 gets 100, 800 gets 300, 5000 gets 1000 and 20 gets 0.
TEST_F(RulesTest, AFrameOfPointsFloatsAsOneTextWithTheMarkerOfItsSize)
{
    play("rules_moves_lua");
    ScoreTextHelper text;
    ASSERT_EQ(text.texts.size(), 2u);
    ASSERT_EQ(text.scoreMarkers.size(), 4u);
    EXPECT_EQ(text.markerFor(120), "limit:100");
    EXPECT_EQ(text.markerFor(800), "limit:300");
    EXPECT_EQ(text.markerFor(5000), "limit:1000");
    EXPECT_EQ(text.markerFor(20), "limit:0");
    EXPECT_EQ(text.markerFor(-5), "limit:0") << "below every limit: the smallest";

    GameFieldEffectList& effects = renderer().effectList();
    effects.clear();
    text.setPosition(2, 3);
    // Both scores arrive before the update, so they float as one text: 20 + 40 = +60.
    text.addScore(20);
    text.addScore(40);
    text.update(0.0f);
    ASSERT_EQ(effects.effects.size(), 1u);
    auto* floating = dynamic_cast<TextScoreEffect*>(effects.effects.front());
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->layer, 2000);
    EXPECT_EQ(dynamic_cast<AE::TextSceneNode*>(floating->scene->findNode("#text[1]"))->rawText, u"+60");
    // Column 2's centre: 2.5 cells from the left.
    EXPECT_FLOAT_EQ(floating->scene->posX, field().cellSize * 2.5f);
    text.update(0.0f);
    EXPECT_EQ(effects.effects.size(), 1u) << "nothing pending, nothing more";
    // 120 frames at 60 per second give the text two seconds to finish.
    for (int i = 0; i < 120 && !effects.effects.empty(); ++i)
        effects.update(1.0f / 60.0f);
    EXPECT_TRUE(effects.effects.empty()) << "the text ends with its marker";
}

// A text scored on the top row (or the spawn row above it, where the
// lightning's and the end-of-level run's last chips can be) starts low
// enough that its line never rises over the board's top edge; one further
// down floats from its own cell.
TEST_F(RulesTest, AFloatingScoreNeverRisesOverTheBoardsTopEdge)
{
    // Covers rows 0 and 1 with small and large scores, and row 6 as a row further down.
    play("rules_moves_lua");
    ScoreTextHelper text;
    GameFieldEffectList& effects = renderer().effectList();
    const float cell = float(field().cellSize);
    struct Case {
        int row;
        int points;
    };
    for (const Case c : {Case{1, 20}, Case{1, 120}, Case{0, 800}, Case{1, 5000}, Case{6, 5000}}) {
        SCOPED_TRACE("row " + std::to_string(c.row) + ", " + std::to_string(c.points) + " points");
        effects.clear();
        text.setPosition(4, c.row);
        text.addScore(c.points);
        text.update(0.0f);
        ASSERT_EQ(effects.effects.size(), 1u);
        auto* floating = dynamic_cast<TextScoreEffect*>(effects.effects.front());
        ASSERT_NE(floating, nullptr);
        // Row 6 starts at its cell's centre: 6 + 0.5 = 6.5 cells.
        if (c.row == 6) {
            EXPECT_FLOAT_EQ(floating->scene->posY, cell * 6.5f);
        }
        // Lowest y reached so far by the top of any visible line; a smaller y is higher on screen.
        float highest = 1e9f;
        for (int i = 0; i < 240 && !effects.effects.empty(); ++i) {
            // The shown line of each text: its font's line in the middle of
            // its area.
            for (AE::TextSceneNode* node : {dynamic_cast<AE::TextSceneNode*>(floating->scene->findNode("#text[0]")),
                                            dynamic_cast<AE::TextSceneNode*>(floating->scene->findNode("#text[1]"))}) {
                ASSERT_NE(node, nullptr);
                ASSERT_NE(node->getFont(), nullptr);
                // Texts with an alpha of at most 1 are not drawn visibly and do not count.
                if (node->getWorldColor().a <= 1)
                    continue;
                const float line = node->getFont()->lineHeight(node->ycoeff);
                float x = 0.0f;
                float y = 0.0f;
                // (size.y - line) / 2 is where the top of a vertically centred line sits;
                // transforming it gives its height on screen.
                node->worldMatrix.transformPoint(0.0f, (node->getSize().y - line) / 2.0f, x, y);
                highest = std::min(highest, y);
            }
            effects.update(1.0f / 60.0f);
        }
        // The board's top edge lies one cell down, below the spawn row, so no line may rise above
        // y = cell.
        EXPECT_GE(highest, cell - 0.01f);
        EXPECT_TRUE(effects.effects.empty());
    }
}

TEST_F(RulesTest, AScoreTextWithoutMarkersFinishesAtOnce)
{
    play("rules_moves_lua");
    auto* empty = new AE::ISceneNode();
    // With no markers to play, the effect is finished from construction.
    TextScoreEffect effect(empty, "");
    EXPECT_TRUE(effect.finished);
}

}  // namespace
