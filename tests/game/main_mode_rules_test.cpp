// The campaign mode's rules of a level, played through the headless board:
// the limit read from the level script, the points and goals of tile hits,
// the goals check, the panels' order by their anchors, and the move warning.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "board/game_field.h"
#include "board/task_manager.h"
#include "board_sim_fixture.h"
#include "flow/game_level.h"
#include "flow/main_mode.h"
#include "game_helpers/goals_helper.h"
#include "game_helpers/ice_helper.h"
#include "game_helpers/limit_helper.h"
#include "game_helpers/progress_helper.h"
#include "support/test_support.h"
#include "tutorial/game_event.h"
#include "tutorial/tutorial_registry.h"

using BoardSimFixture::BoardSimTest;

namespace {

// Every level script built by play() gets these five chip kinds in its GameField table.
const char* const CHIPS = "AvailableChips = { 'Simple_R', 'Simple_G', 'Simple_B', 'Simple_Y', 'Simple_M' }";
const char* const PLAIN = "Grid = { Cells = {} }";
// Two tiles of two layers.
const char* const TILES =
    "Grid = { Cells = { { PosX = 4, PosY = 4, Solidity = 3 }, { PosX = 5, PosY = 4, Solidity = 3 } } }";

// Each test builds one level script through play(), runs it under the campaign mode, and drops the
// simulation with mSim.reset() before the next case builds a fresh one.
class MainModeRulesTest : public BoardSimTest {
protected:
    void TearDown() override
    {
        // The field scene is unloaded only while a simulation still exists; a test that already
        // reset mSim skips this step.
        if (mSim)
            mSim->level().loadFieldScene("");
        TutorialRegistry::destroy();
        BoardSimTest::TearDown();
    }
    // A level of the given keys in its GameField table, played under the
    // campaign mode.
    MainMode& play(const std::string& keys, const char* grid = PLAIN)
    {
        // The pieces join into one table, e.g. play("LevelLimit = 20") writes "GameField = {
        // LevelLimit = 20, AvailableChips = {...}, Grid = { Cells = {} } }".
        addLevel("case_lua", "GameField = { " + keys + ", " + CHIPS + ", " + grid + " }\n");
        // The level is registered and started as case_lua, the name later steps reload through
        // field().loadLevel.
        start("case_lua", 3, true);
        return mode();
    }
    // This dereferences the campaign without a check, so it is valid only after play() or start()
    // has built the simulation.
    MainMode& mode() { return *mSim->mode().campaign; }
    GameLevel& level() { return mSim->level(); }
};

// --- The limit ---

TEST_F(MainModeRulesTest, TheLimitComesFromTheLevelScriptWithTheMovesBoughtBefore)
{
    struct Case {
        const char* keys;
        int extraMoves;
        // The kind and value are both checked against whichever limit object the mode ends up
        // holding.
        int kind;  // 0 none, 1 moves, 2 time
        // The expected total of what is counted and what is still pending, e.g. 25 moves plus 5
        // bought moves gives 30.
        float value;
        // What is left of the bought moves after loading: a moves limit uses them up (5 becomes
        // 0), while a timed level leaves them (5 stays 5).
        int extraMovesAfter;
    };
    const Case cases[] = {
        {"LevelLimit = 25, LevelLimitType = 0", 5, 1, 30, 0},
        {"LevelLimit = 25, LevelLimitType = 1", 5, 2, 25, 5},
        {"LevelTime = 90, LevelLimitType = 1", 0, 2, 90, 0},
        // Without a kind the limit counts moves.
        {"LevelTime = 40", 0, 1, 40, 0},
        {"LevelLimit = '12'", 0, 1, 12, 0},
        // "LevelLimit" wins over "LevelTime", even when it gives nothing.
        {"LevelLimit = 0, LevelTime = 50, LevelLimitType = 1", 3, 0, 0, 3},
        {"LevelLimit = 'many', LevelTime = 50", 0, 0, 0, 0},
        {"LevelLimitType = 0", 2, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        MainMode& campaign = play(c.keys);
        // The level entered again with moves bought before it.
        campaign.extraMoves = c.extraMoves;
        // Loading the same script again is the step that applies the bought moves, so extraMoves
        // is set just before it.
        field().loadLevel("case_lua");
        EXPECT_EQ(campaign.extraMoves, c.extraMovesAfter);
        // The limit is a MoveLimitHelper, a TimerHelper or absent, and getHelper must agree with
        // whichever cast succeeds.
        auto* moves = dynamic_cast<MoveLimitHelper*>(campaign.limit.get());
        auto* timer = dynamic_cast<TimerHelper*>(campaign.limit.get());
        EXPECT_EQ(campaign.getHelper(HelperKind::MoveLimit), moves);
        EXPECT_EQ(campaign.getHelper(HelperKind::Timer), timer);
        switch (c.kind) {
        case 0:
            EXPECT_EQ(campaign.limit, nullptr);
            break;
        case 1:
            ASSERT_NE(moves, nullptr);
            // A moves limit can hold part of its count as pending, so only the sum is compared.
            EXPECT_EQ(moves->moves + moves->pendingMoves, static_cast<int>(c.value));
            EXPECT_TRUE(moves->hasListener(&campaign));
            break;
        default:
            ASSERT_NE(timer, nullptr);
            EXPECT_FLOAT_EQ(timer->timeLeft + timer->pendingSeconds, c.value);
            EXPECT_TRUE(timer->hasListener(&campaign));
            // A timed limit reports to the ice helper as well as to the campaign.
            EXPECT_TRUE(timer->hasListener(campaign.ice.get()));
            break;
        }
        if (campaign.limit) {
            const auto& list = level().helpers;
            // Reloading the level must not list the limit a second time.
            EXPECT_EQ(std::count(list.begin(), list.end(), campaign.limit.get()), 1);
        }
        // Each case leaves its simulation so the next play() starts from nothing.
        mSim.reset();
    }
}

namespace {

// Notes the level scripts of the level starts it is told about.
class LevelStartProbe : public TutorialLesson {
public:
    LevelStartProbe() : TutorialLesson(nullptr) {}
    void onEvent(GameEvent* event) override
    {
        // Only BEGIN_LEVEL events are recorded; every other event is ignored.
        if (event->type == GameEvent::BEGIN_LEVEL)
            started.push_back(static_cast<BeginLevelGameEvent*>(event)->levelScript);
    }
    std::vector<std::string> started;
};

}  // namespace

TEST_F(MainModeRulesTest, ALevelWithoutALimitTellsTheTutorialAtItsBeginningAndOneWithALimitOnceItsPanelShows)
{
    for (const bool limited : {false, true}) {
        SCOPED_TRACE(limited ? "moves" : "no limit");
        MainMode& campaign = play(limited ? "LevelLimit = 20" : "LevelLimitType = 0");
        // The script name set here is what the begin event carries and the probe records.
        campaign.levelScript = "case_lua";
        std::vector<std::unique_ptr<TutorialLesson>> lessons;
        // The raw pointer stays usable after ownership passes to the lesson list and then the
        // registry, until the registry is destroyed below.
        auto* probe = new LevelStartProbe();
        lessons.emplace_back(probe);
        TutorialRegistry::instance()->add(new TutorialSequence("probe", std::move(lessons)));

        campaign.onLevelBegin();
        // With a limit, the begin event waits until onLimitShown, so nothing is recorded before
        // that call.
        if (limited) {
            EXPECT_EQ(probe->started, std::vector<std::string>{});
            campaign.onLimitShown();
        }
        EXPECT_EQ(probe->started, std::vector<std::string>{"case_lua"});
        // The registry is destroyed each round so that the next round's probe is the only lesson
        // listening.
        TutorialRegistry::destroy();
        mSim.reset();
    }
}

// --- Tile hits and the goals check ---

TEST_F(MainModeRulesTest, ATileHitScoresByTheSolidityLeftAndOnlyAClearedTileCountsForTheTileGoal)
{
    struct Case {
        int solidityLeft;
        int points;
        int tileGoalCount;
    };
    // The solidity is set before the hit: 2 or 1 score 500, only 1 counts toward the tile goal,
    // and 0 or a full 3 score nothing.
    const Case cases[] = {{2, 500, 0}, {1, 500, 1}, {0, 0, 0}, {3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.solidityLeft);
        MainMode& campaign = play("LevelLimit = 20, LevelGoals = { 2, 0 }", TILES);
        // The tile goal's place among the first two counters is found rather than assumed.
        const int tileGoal = campaign.goals->counters[0].kind == GOAL_TILES ? 0 : 1;
        ASSERT_EQ(campaign.goals->counters[tileGoal].kind, GOAL_TILES);
        FieldCell* cell = field().cellAt(4, 4);
        ASSERT_NE(cell, nullptr);
        cell->solidity = c.solidityLeft;
        campaign.onTileHit(cell);
        EXPECT_EQ(campaign.progress->score, c.points);
        // Counter 2 follows the score and must equal the points of the hit.
        EXPECT_EQ(campaign.goals->counters[2].count, c.points);
        EXPECT_EQ(campaign.goals->counters[tileGoal].count, c.tileGoalCount);
        mSim.reset();
    }
}

TEST_F(MainModeRulesTest, MetGoalsHoldTheLevelOnceAndAScoreOnlyLevelNever)
{
    {
        MainMode& campaign = play("LevelLimit = 20, stars = { 100, 200, 300 }");
        // With only star scores there are no goals, so no amount of score can hold the level.
        ASSERT_TRUE(campaign.goals->hasNoGoals());
        const int before = level().busyCount;
        FieldCell* cell = field().cellAt(4, 4);
        for (int i = 0; i < 3; ++i) {
            cell->solidity = 1;
            campaign.onTileHit(cell);
        }
        // Three hits give at least 1500, past every star score (100, 200, 300), and busyCount
        // still does not change.
        EXPECT_GE(campaign.progress->score, 1500);
        EXPECT_EQ(level().busyCount, before);
        mSim.reset();
    }
    MainMode& campaign = play("LevelLimit = 20, LevelGoals = { 2, 0 }", TILES);
    const int before = level().busyCount;
    const int target = campaign.goals->counters[0].target;
    ASSERT_GT(target, 0);
    FieldCell* cell = field().cellAt(4, 4);
    for (int i = 0; i < target; ++i) {
        cell->solidity = 1;
        campaign.onTileHit(cell);
    }
    EXPECT_TRUE(campaign.goals->isComplete());
    // Met goals hold the level by raising busyCount exactly once.
    EXPECT_EQ(level().busyCount, before + 1);
    // A later check finds them met again and holds nothing more.
    cell->solidity = 2;
    campaign.onTileHit(cell);
    EXPECT_EQ(level().busyCount, before + 1);
}

// --- Layout ---

TEST_F(MainModeRulesTest, ThePanelsTakeTheirAnchorsDepthsAsPrioritiesAndTheListFollows)
{
    MainMode& campaign = play("LevelLimit = 20");
    level().loadFieldScene("level_field_xml");
    // The panels' priorities and positions are read from the anchors of the field scene loaded
    // just before.
    campaign.layoutLevelUi(false);
    const GameLevel::Anchor score = level().anchor("score");
    const GameLevel::Anchor goals = level().anchor("goals");
    const GameLevel::Anchor moves = level().anchor("moves");
    EXPECT_EQ(campaign.progress->priority, score.depth);
    EXPECT_EQ(campaign.goals->priority, goals.depth);
    EXPECT_EQ(campaign.limit->priority, moves.depth);
    // The shipped frame orders the goal panel (1), the limit (2), the score
    // bar (3).
    ASSERT_LT(goals.depth, score.depth);
    const auto& list = level().helpers;
    // The index of a helper in the level's list, used to compare the order of the panels.
    const auto at = [&](const GameHelper* helper) { return std::find(list.begin(), list.end(), helper) - list.begin(); };
    EXPECT_LT(at(campaign.goals.get()), at(campaign.progress.get()));
    EXPECT_LT(at(campaign.limit.get()), at(campaign.progress.get()));
    // The whole list stays sorted by priority, not only the three panels.
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_LE(list[i - 1]->priority, list[i]->priority);
    // The panels stand at their anchors.
    EXPECT_FLOAT_EQ(campaign.goals->scene->posX, goals.x);
    EXPECT_FLOAT_EQ(campaign.progress->scene->posY, score.y);
}

// The score bar's stars stand whole above its flask, between it and the goal
// panel above: over the flask's edge they read as part of it.
TEST_F(MainModeRulesTest, TheScoreBarsStarsStandClearAboveItsFlask)
{
    MainMode& campaign = play("LevelLimit = 20");
    level().loadFieldScene("level_field_xml");
    campaign.layoutLevelUi(false);
    AE::ISceneNode& bar = *campaign.progress->scene;
    AE::ISceneNode& goals = *campaign.goals->scene;
    // Updating both roots computes the world matrices that the span below reads.
    AE::ISceneNode::update(&bar, 0.0f);
    AE::ISceneNode::update(&goals, 0.0f);
    // World top and bottom of a child of the panel's root, unscaled (an
    // unearned star is scaled to nothing).
    const auto span = [](AE::ISceneNode* node) {
        // The top adds the node's posY to the parent's world matrix entry m21 and ignores scale,
        // so a star scaled to nothing still has a full span.
        const float top = node->parent->worldMatrix.m21 + node->posY;
        return std::pair{top, top + node->getSize().y};
    };
    AE::ISceneNode* flask = bar.findNode("frame");
    AE::ISceneNode* panel = goals.findNode("panel");
    ASSERT_TRUE(flask && panel);
    const float flaskTop = span(flask).first;
    const float panelBottom = span(panel).second;
    for (const char* name : {"slot1", "slot2", "slot3", "star1", "star2", "star3"}) {
        SCOPED_TRACE(name);
        AE::ISceneNode* star = bar.findNode(name);
        ASSERT_NE(star, nullptr);
        const auto [top, bottom] = span(star);
        // Each slot and star must end above the flask's top and begin below the goal panel's
        // bottom.
        EXPECT_LE(bottom, flaskTop);
        EXPECT_GE(top, panelBottom);
    }
}

TEST_F(MainModeRulesTest, LeavingTheLevelDeletesTheComponentsAndEachLeavesTheLevelsList)
{
    MainMode& campaign = play("LevelLimit = 20");
    const std::vector<GameHelper*> listed = level().helpers;
    // A moves level lists twelve helpers, with the goal panel first and the limit last.
    ASSERT_EQ(listed.size(), 12u);
    EXPECT_EQ(listed.front(), campaign.goals.get());
    // Leaving the level deletes the helpers, clears the level's list and empties the mode's
    // lookup.
    campaign.onStateLeave("GameLevel");
    EXPECT_TRUE(level().helpers.empty());
    EXPECT_EQ(campaign.goals, nullptr);
    EXPECT_EQ(campaign.limit, nullptr);
    EXPECT_EQ(campaign.getHelper(HelperKind::MoveLimit), nullptr);
    // The next level builds them again, in the same order.
    field().loadLevel("case_lua");
    ASSERT_EQ(level().helpers.size(), 12u);
    EXPECT_EQ(level().helpers.front(), campaign.goals.get());
    EXPECT_EQ(level().helpers.back(), campaign.limit.get());
}

// --- The move warning ---

TEST_F(MainModeRulesTest, TheMoveWarningShowsEachOfTheLastFiveCountsOnce)
{
    MainMode& campaign = play("LevelLimit = 7, stars = { 100, 200, 300 }");
    auto* moves = dynamic_cast<MoveLimitHelper*>(campaign.limit.get());
    ASSERT_NE(moves, nullptr);
    // The warning is wired by hand to the level's limit and goals; lastShown -1 means no count has
    // been shown yet.
    MoveWarning warning(false);
    ASSERT_NE(warning.scene, nullptr);
    warning.limit = moves;
    warning.goals = campaign.goals.get();
    warning.lastShown = -1;
    const auto playing = [&](int n) {
        // A count is shown when its marker, named by the number, is playing.
        return warning.scene->getMarker(std::to_string(n))->getState() == AE::Marker::PLAYING;
    };
    struct Step {
        int moves;
        int pending;
        int shown;  // the marker started by this step, -1 none
    };
    // 7 left plays nothing; 5, 4, ... each once; 5 bought at 2 (7) plays
    // nothing until the count is 5 again.
    const Step steps[] = {{7, 0, -1}, {5, 0, 5}, {5, 0, -1}, {4, 0, 4}, {2, 0, 2}, {2, 5, -1}, {6, 0, -1},
                          {5, 0, 5},  {1, 0, 1}, {0, 0, 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.moves) + "+" + std::to_string(step.pending));
        // Markers are stopped before each step, so only a marker started by this step can be found
        // playing.
        warning.scene->stopMarkers(true, true);
        moves->moves = step.moves;
        moves->pendingMoves = step.pending;
        warning.update();
        for (int n = 0; n <= 5; ++n)
            EXPECT_EQ(playing(n), n == step.shown) << n;
    }
    // Met goals silence it.
    warning.lastShown = -1;
    warning.scene->stopMarkers(true, true);
    campaign.goals->counters[2].count = campaign.goals->counters[2].target;
    ASSERT_TRUE(campaign.goals->isComplete());
    moves->moves = 3;
    warning.update();
    EXPECT_FALSE(playing(3));
    // Without a moves limit (a timed level) there is nothing to warn of.
    warning.goals = nullptr;
    warning.limit = nullptr;
    warning.update();
    EXPECT_FALSE(playing(3));
}

// --- The reshuffle and the level's content ---

TEST_F(MainModeRulesTest, TheReshuffleAfterTheNoMovesEffectResumesTheTimerThroughABoardTask)
{
    MainMode& campaign = play("LevelLimit = 60, LevelLimitType = 1");
    auto* timer = dynamic_cast<TimerHelper*>(campaign.limit.get());
    ASSERT_NE(timer, nullptr);
    finishEntry();
    // The timer's seconds land first (the board waits meanwhile).
    for (int i = 0; i < 900 && timer->state != FlyingLimitHelper::PREVIEW_LANDED; ++i)
        mSim->frame();
    ASSERT_EQ(timer->state, FlyingLimitHelper::PREVIEW_LANDED);
    // The timer is set running so the test can see the reshuffle pause it.
    timer->running = true;
    campaign.onNoPossibleMoves();
    EXPECT_TRUE(campaign.shuffling);
    EXPECT_FALSE(timer->running);
    // A second report while shuffling changes nothing.
    campaign.onNoPossibleMoves();
    EXPECT_TRUE(campaign.shuffling);
    // The end of the no-moves effect ends shuffling but leaves the timer stopped; resuming falls
    // to a board task.
    campaign.onEffectPlayed(EFFECT_NO_POSSIBLE_MOVES);
    EXPECT_FALSE(campaign.shuffling);
    EXPECT_FALSE(timer->running);
    // The task waits its tenth of a second on the board, which first plays
    // the shuffle.
    mSim->step(0.05f);
    EXPECT_FALSE(timer->running);
    // After 0.05 seconds the task is still waiting, so the timer stays stopped and one task
    // remains queued.
    EXPECT_EQ(field().taskManager->count, 1);
    for (int i = 0; i < 600 && !timer->running; ++i)
        mSim->frame();
    EXPECT_TRUE(timer->running);
    EXPECT_EQ(field().taskManager->count, 0);
    // Once the task has run, the timer is running again and the level counts as started.
    EXPECT_TRUE(campaign.levelStarted);
}

TEST_F(MainModeRulesTest, AFieldSceneWithoutItsBoardNodeOrAnAnchorIsAFatalReportNamingIt)
{
    play("LevelLimit = 20");
    addResource("bare_field_xml", "scenes/bare_field.xml",
                "<Scene><Object name=\"#shaker\"><Parameters X=\"0\" Y=\"0\" scaleX=\"1\" scaleY=\"1\" "
                "A=\"1\" Enable=\"1\"/></Object></Scene>\n");
    start("case_lua", 3, true);
    // A scene that has only the shaker node must fail, and the report must name both the missing
    // board node and the scene.
    const VQ::FatalReport missingBoard =
        TestSupport::catchFatal([&] { level().loadFieldScene("bare_field_xml"); });
    EXPECT_NE(missingBoard.description.find("#game_field"), std::string::npos) << missingBoard.description;
    EXPECT_NE(missingBoard.description.find("bare_field_xml"), std::string::npos) << missingBoard.description;
    // The failed scene is unloaded before the next load is tried.
    level().loadFieldScene("");
    const VQ::FatalReport missingScene = TestSupport::catchFatal([&] { level().loadFieldScene("no_such_xml"); });
    EXPECT_NE(missingScene.description.find("no_such_xml"), std::string::npos) << missingScene.description;
    level().loadFieldScene("level_field_xml");
    const VQ::FatalReport missingAnchor = TestSupport::catchFatal([&] { level().anchor("nowhere"); });
    // A missing anchor's report names it with the @h: prefix.
    EXPECT_NE(missingAnchor.description.find("@h:nowhere"), std::string::npos) << missingAnchor.description;
}

}  // namespace
