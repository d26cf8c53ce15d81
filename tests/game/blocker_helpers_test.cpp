// The living blockers over the sample levels played with their rules: chain
// bombs, chip generators, rising chips and ice.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "board/chip.h"
#include "board/chip_manager.h"
#include "board/field_tasks.h"
#include "board/game_field.h"
#include "board/move_hint.h"
#include "board/task_manager.h"
#include "board_sim_fixture.h"
#include "flow/game_level.h"
#include "game_helpers/chain_bomb_helper.h"
#include "game_helpers/chip_generator_helper.h"
#include "game_helpers/chip_up_helper.h"
#include "game_helpers/goals_helper.h"
#include "game_helpers/ice_helper.h"
#include "level_rules.h"

using BoardSimFixture::BoardSimTest;

namespace {

// Plays the sample blocker levels in the board simulator and reads the rule helpers' state either
// directly or through the simulator's text commands, whose output lands in mOut.
class BlockersTest : public BoardSimTest {
protected:
    // Starts the level with the given game seed, finishes the entry, waits out any hold on the
    // board, then settles.
    void play(const std::string& level, uint32_t seed = 3)
    {
        start(level, seed, true);
        finishEntry();
        // The limit's first addition flies in holding the level.
        for (int i = 0; i < 600 && field().levelBusyCount() > 0; ++i)
            mSim->frame();
        // The wait above gives up after 600 frames even if the level stays busy, so a stuck hold
        // fails the later checks instead of hanging the test.
        settle();
    }
    // Reference to the simulator's rules, used to reach the blocker helpers.
    LevelRules& rules() { return *mSim->rules(); }
    void settle() { mSim->execute("settle"); }
    // A kept swap of the player, away from every chip that is not plain
    // (from the bottom up, far from the blockers of the sample levels), and
    // the board settled after it.
    bool move()
    {
        // Rows run from gridHeight down to 1, and each cell is paired with its neighbours at
        // column + 1 and row + 1. A pair is skipped when a neighbour is missing, a chip is not
        // plain, or the move hint finds the swap useless. The first usable pair is sent as a swap
        // command and the board settled; false means no such pair exists.
        GameField& board = field();
        for (int row = board.gridHeight; row >= 1; --row)
            for (int column = 0; column < board.gridWidth; ++column) {
                FieldCell* a = board.cellAt(column, row);
                for (FieldCell* b : {board.cellAt(column + 1, row), board.cellAt(column, row + 1)}) {
                    if (!b || !plain(a->chip) || !plain(b->chip) || !board.moveHint->isUsefulSwap(a, b))
                        continue;
                    mSim->execute("swap " + std::to_string(a->column) + ' ' + std::to_string(a->row) + ' ' +
                                  std::to_string(b->column) + ' ' + std::to_string(b->row));
                    settle();
                    return true;
                }
            }
        return false;
    }
    static bool plain(const Chip* chip)
    {
        // Plain means exactly one layer, and that layer simple; a null chip is not plain.
        return chip && chip->layers.size() == 1 && chip->hasBehavior(BEHAVIOR_SIMPLE);
    }
    // Chips whose layers are exactly these types, bottom first.
    int countChips(const std::vector<int>& types)
    {
        // Released chips are skipped; layer types are compared in stack order, and each match adds
        // 1.
        int count = 0;
        for (const auto& chip : field().chipManager->chips) {
            if (chip->released || chip->layers.size() != types.size())
                continue;
            std::vector<int> have;
            for (const Behavior* layer : chip->layers.objects)
                have.push_back(layer->type);
            count += have == types;
        }
        return count;
    }
    Chip* findChip(int type)
    {
        // The first chip still on the board with a layer of that type, or null.
        for (const auto& chip : field().chipManager->chips)
            if (!chip->released && chip->hasBehavior(type))
                return chip.get();
        return nullptr;
    }
    std::string rulesLine(const std::string& prefix)
    {
        // Clearing mOut first keeps only this rules command's output; rfind at position 0 is a
        // starts-with test, and an empty string means no line matched.
        mOut.str("");
        mSim->execute("rules");
        for (const std::string& line : outputLines())
            if (line.rfind(prefix, 0) == 0)
                return line;
        return std::string();
    }
};

// --- Chain bombs ---

std::string limitText(Chip* bomb)
{
    // Searches every layer's idle scene roots for a text node named #limit and returns its text,
    // or none if no layer shows one.
    for (const Behavior* layer : bomb->layers.objects)
        for (AE::ISceneNode* root : layer->idleSceneRoots())
            if (auto* text = dynamic_cast<AE::TextSceneNode*>(root->findNode("#limit")))
                return std::string(text->rawText.begin(), text->rawText.end());
    return "none";
}

TEST_F(BlockersTest, AChainBombCountsThreeMovesThenChainsTwoPlainChipsAndCountsAgain)
{
    play("blocker_chain_bomb_lua");
    Chip* bomb = findChip(BEHAVIOR_CHAIN_BOMB);
    ASSERT_NE(bomb, nullptr);
    // A fresh bomb shows 3, and the rules output lists it at 4,4 with 3 left.
    EXPECT_EQ(limitText(bomb), "3");
    EXPECT_EQ(rulesLine("chainbomb"), "chainbomb 4,4 left 3");
    std::vector<std::string> shown;
    std::vector<int> chained;
    // Each move is followed by a second of flight time and a settle, so any step and its chains
    // have finished before the readings.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(move());
        mSim->step(1.0f);
        settle();
        shown.push_back(limitText(bomb));
        chained.push_back(countChips({BEHAVIOR_SIMPLE, BEHAVIOR_CHAIN}));
    }
    // The count falls by one per move; the move after 1 fires the bomb and it shows 3 again.
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "1", "3", "2", "1", "3"}));
    // Two chains land on each burst; the lines that follow may take a
    // chained chip again.
    EXPECT_EQ(chained[0], 0);
    EXPECT_EQ(chained[1], 0);
    EXPECT_GE(chained[2], 1);
    EXPECT_LE(chained[2], 2);
    EXPECT_GT(chained[5], chained[4]);
    // The flights release their hold: nothing keeps the level busy, and gravity and spawning are
    // back on.
    EXPECT_EQ(field().levelBusyCount(), 0);
    EXPECT_TRUE(field().gravityEnabled && field().spawnEnabled);
}

// The sorted cells of the chips with a layer of `type`.
std::vector<std::pair<int, int>> cellsWith(GameField& board, int type)
{
    // Positions are truncated to cells and sorted, so runs compare equal whatever the order of the
    // chip list.
    std::vector<std::pair<int, int>> cells;
    for (const auto& chip : board.chipManager->chips)
        if (!chip->released && chip->hasBehavior(type))
            cells.emplace_back(int(chip->x), int(chip->y));
    std::sort(cells.begin(), cells.end());
    return cells;
}

// The chains' and the moss's places come from the game's one random
// sequence: the same seed replays them, whatever the C library's own
// sequence holds.
TEST_F(BlockersTest, ChainsAndMossLandWhereTheGamesSeedPutsThem)
{
    // Each run reseeds the C library differently but plays with game seed 5; after three moves the
    // landing cells must match across all three runs.
    for (const auto& [level, type] : {std::pair{"blocker_chain_bomb_lua", BEHAVIOR_CHAIN},
                                      std::pair{"blocker_generator_lua", BEHAVIOR_STUFF_CHIP}}) {
        SCOPED_TRACE(level);
        std::vector<std::vector<std::pair<int, int>>> runs;
        for (unsigned other : {1u, 2u, 3u}) {
            std::srand(other);
            play(level, 5);
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(move());
                mSim->step(1.0f);
                settle();
            }
            runs.push_back(cellsWith(field(), type));
            // An empty run would make the comparisons below pass trivially.
            ASSERT_FALSE(runs.back().empty());
        }
        EXPECT_EQ(runs[1], runs[0]);
        EXPECT_EQ(runs[2], runs[0]);
    }
}

TEST_F(BlockersTest, AChainBombWithOnePlainChipLeftChainsThatChipOnce)
{
    play("blocker_chain_bomb_lua");
    Chip* only = nullptr;
    // Every plain chip but the first gets a chain layer, leaving exactly one chip the bomb can
    // take.
    for (const auto& chip : field().chipManager->chips)
        if (!chip->released && plain(chip.get())) {
            if (!only)
                only = chip.get();
            else
                chip->layers.add(createBehavior(BEHAVIOR_CHAIN, chip->colour));
        }
    ChainBombHelper& bombs = *rules().chainBombs();
    // With one move left and a step pending, the next frame fires the bomb.
    bombs.chainBombs.front()->setUserData("left", DataSlot(1));
    bombs.stepPending = true;
    mSim->frame();
    // Only one flight starts, though a burst otherwise chains two, and gravity stays off while it
    // flies.
    EXPECT_EQ(bombs.flights.size(), 1u);
    EXPECT_FALSE(field().gravityEnabled);
    mSim->step(1.0f);
    // After the flight the one plain chip carries its chain as a second layer.
    EXPECT_EQ(only->layers.size(), 2u);
}

TEST_F(BlockersTest, AChainBombStepWaitsForTasksAndReadyLines)
{
    play("blocker_chain_bomb_lua");
    ChainBombHelper& bombs = *rules().chainBombs();
    Chip* bomb = bombs.chainBombs.front();
    // A task on the board holds the step.
    auto* task = new DestroyChipTask(chipAt(0, 1), &field(), true);
    task->delay = 0.5f;
    field().taskManager->addTask(task);
    bombs.stepPending = true;
    // An update with no elapsed time cannot finish the task, so the step stays pending.
    bombs.update(0.0f);
    EXPECT_TRUE(bombs.stepPending);
    settle();
    // Once settle has run the task, the step runs and the count drops from 3 to 2.
    EXPECT_FALSE(bombs.stepPending);
    EXPECT_EQ(bomb->getIntData("left"), 2);
    // A ready line is cleared first (the scan queues it) and the step waits.
    Chip* a = chipAt(0, 9);
    // Columns 1 and 2 of row 9 take column 0's colour, making a ready line of three.
    for (int column = 1; column < 3; ++column)
        chipAt(column, 9)->colour = a->colour;
    bombs.stepPending = true;
    bombs.update(0.0f);
    EXPECT_TRUE(bombs.stepPending);
    // The scan has queued the line's clearing as a task, and the count stays at 2 until it is
    // done.
    EXPECT_GT(field().taskManager->count, 0);
    EXPECT_EQ(bomb->getIntData("left"), 2);
}

// The lines of a move may leave chips falling into more lines: the step
// waits until they have landed, so that the chains go to chips that stay.
TEST_F(BlockersTest, AChainBombStepWaitsForFallingChips)
{
    play("blocker_chain_bomb_lua");
    ChainBombHelper& bombs = *rules().chainBombs();
    Chip* bomb = bombs.chainBombs.front();
    Chip* chip = chipAt(0, 1);
    // A chip marked falling holds the step; clearing the flag lets the next update run it.
    chip->falling = 1;
    bombs.stepPending = true;
    bombs.update(0.0f);
    EXPECT_TRUE(bombs.stepPending);
    chip->falling = 0;
    bombs.update(0.0f);
    EXPECT_FALSE(bombs.stepPending);
    EXPECT_EQ(bomb->getIntData("left"), 2);
}

TEST_F(BlockersTest, OnATimedLevelEachWholeSecondIsAChainBombStep)
{
    std::string text = TestSupport::readFile((media() / "levels/blocker_chain_bomb.lua").string());
    // Turns the move-limited level into a timed one: 18 is the length of LevelLimitType = 0, and
    // replace throws std::out_of_range if that text is absent.
    text.replace(text.find("LevelLimitType = 0"), 18, "LevelLimitType = 1");
    addLevel("timed_chain_bomb", text);
    play("timed_chain_bomb");
    Chip* bomb = rules().chainBombs()->chainBombs.front();
    mOut.str("");
    ASSERT_TRUE(move());
    // 2.05 s covers at least two whole seconds; each limit changed line whose value went down
    // counts as one second.
    mSim->step(2.05f);
    settle();
    int seconds = 0;
    for (const std::string& line : outputLines()) {
        int previous = 0, current = 0;
        if (std::sscanf(line.c_str(), "limit changed %d %d", &previous, &current) == 2 && current < previous)
            ++seconds;
    }
    ASSERT_GE(seconds, 2);
    // Each second is a step from 3: after 2 seconds 3 - 2 = 1 is left, and a multiple of 3 means
    // the bomb fired and reset to 3.
    EXPECT_EQ(bomb->getIntData("left"), seconds % 3 == 0 ? 3 : 3 - seconds % 3);
}

TEST_F(BlockersTest, AChainTargetDestroyedInFlightGetsNoChain)
{
    play("blocker_chain_bomb_lua");
    ChainBombHelper& bombs = *rules().chainBombs();
    // One left and a step pending: the next frame launches two flights.
    bombs.chainBombs.front()->setUserData("left", DataSlot(1));
    bombs.stepPending = true;
    mSim->frame();
    ASSERT_EQ(bombs.flights.size(), 2u);
    // The flights map holds each flight's target chip as its value.
    Chip* target = bombs.flights.begin()->second;
    const int column = static_cast<int>(target->x), row = static_cast<int>(target->y);
    // The target is destroyed before it lands, so it is released and its chain is dropped; only
    // the other flight's chip gets one.
    field().destroyChipAt(column, row);
    EXPECT_TRUE(target->released);
    mSim->step(1.0f);
    EXPECT_EQ(countChips({BEHAVIOR_SIMPLE, BEHAVIOR_CHAIN}), 1);
    // The dropped flight still gives up its hold on the level.
    EXPECT_EQ(field().levelBusyCount(), 0);
}

// --- Chip generators ---

TEST_F(BlockersTest, AGeneratorMakesMossEverySecondCountedMoveAndSkipsAHitMove)
{
    play("blocker_generator_lua");
    ChipGeneratorHelper& generators = *rules().generators();
    ASSERT_EQ(generators.generators.size(), 1u);
    // The generator at 4,4 starts two counted moves away from making moss.
    EXPECT_EQ(rulesLine("generator"), "generator 4,4 left 2");
    ASSERT_TRUE(move());
    EXPECT_EQ(rulesLine("generator"), "generator 4,4 left 1");
    EXPECT_EQ(countChips({BEHAVIOR_STUFF_CHIP}), 0);
    ASSERT_TRUE(move());
    // The second move makes one moss chip and restarts the count at 2.
    EXPECT_EQ(countChips({BEHAVIOR_STUFF_CHIP}), 1);
    EXPECT_EQ(rulesLine("generator"), "generator 4,4 left 2");
    // A move that hit the generator is not counted.
    generators.onNeighbourDestroyed(generators.generators.front());
    ASSERT_TRUE(move());
    EXPECT_EQ(rulesLine("generator"), "generator 4,4 left 2");
    EXPECT_FALSE(generators.hitThisTurn);
}

TEST_F(BlockersTest, AGeneratorListsNearerChipsMoreOften)
{
    play("blocker_generator_lua");
    Chip* generator = rules().generators()->generators.front();
    // Candidate cells are listed with repeats, so a random pick favours the cells that appear
    // twice.
    const std::vector<FieldCell*> cells = ChipGeneratorHelper::candidateCells(generator);
    auto times = [&](int column, int row) {
        return std::count(cells.begin(), cells.end(), field().cellAt(column, row));
    };
    // Around the generator at 4,4, cells one step away, diagonals included, appear twice, cells
    // two steps away once and cells three away not at all.
    EXPECT_EQ(times(5, 4), 2);
    EXPECT_EQ(times(3, 3), 2);
    EXPECT_EQ(times(6, 6), 1);
    EXPECT_EQ(times(4, 2), 1);
    EXPECT_EQ(times(7, 4), 0);
    // The eight cells one step away twice each, plus the sixteen two steps away (5 x 5 - 3 x 3)
    // once each, give 32 entries.
    EXPECT_EQ(cells.size(), 8u * 2 + 16u);
}

TEST_F(BlockersTest, MossGoesWithItsNeighbourAndADestroyedGeneratorStops)
{
    play("blocker_generator_lua");
    ChipGeneratorHelper& generators = *rules().generators();
    Chip* generator = generators.generators.front();
    // Radius 1 keeps the generated moss next to the generator.
    generator->setUserData("radius", DataSlot(1));
    // generate places moss at once, without waiting for the move count.
    generators.generate(generator);
    settle();
    Chip* stuff = findChip(BEHAVIOR_STUFF_CHIP);
    ASSERT_NE(stuff, nullptr);
    const int column = static_cast<int>(stuff->x), row = static_cast<int>(stuff->y);
    // A plain neighbour of the moss that is not the generator.
    int nc = column, nr = row;
    for (auto [dc, dr] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
        if (plain(chipAt(column + dc, row + dr))) {
            nc = column + dc;
            nr = row + dr;
            break;
        }
    // Encoded as column * 100 + row, equal values would mean no plain neighbour was found.
    ASSERT_NE(nc * 100 + nr, column * 100 + row);
    // Destroyed as a line destroys it, telling its neighbours.
    chipAt(nc, nr)->destroyInField(&field(), true, false);
    EXPECT_TRUE(stuff->released);
    settle();
    // Then the generator at 4,4 is destroyed; it may be released or only lose its generator layer.
    field().destroyChipAt(4, 4);
    settle();
    EXPECT_TRUE(generator->released || !generator->hasBehavior(BEHAVIOR_CHIP_GENERATOR));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(move());
    EXPECT_EQ(countChips({BEHAVIOR_STUFF_CHIP}), 0);
    // Three more moves make no moss, and the rules output no longer lists a generator.
    EXPECT_EQ(rulesLine("generator"), "");
}

// --- Rising chips ---

TEST_F(BlockersTest, RisingChipsClimbOneRowInASecondExceptUnderAWall)
{
    play("blocker_rising_lua");
    ChipUpHelper& chipUp = *rules().chipUp();
    // The level holds five rising chips.
    EXPECT_EQ(chipUp.chips.size(), 5u);
    Chip* rising = chipAt(1, 9);
    Chip* walled = chipAt(7, 9);
    Chip* above = chipAt(1, 8);
    // Four of them start a climb task; the one under a wall at 7,9 gets none and is not marked
    // swap_process.
    chipUp.raiseChips();
    EXPECT_EQ(field().taskManager->count, 4);
    EXPECT_TRUE(walled->hasUserData("swap_process") == false);
    mSim->step(0.5f);
    // Half way through the one-second climb, the rising chip and the chip above both stand near y
    // 9.0, so the two move towards each other at the same pace.
    EXPECT_NEAR(rising->y, 9.0f, 0.05f);
    EXPECT_NEAR(above->y, 9.0f, 0.05f);
    mSim->step(0.55f);
    settle();
    // After the second the two chips have traded cells, the walled chip has not moved and the
    // swap_process mark is gone.
    EXPECT_EQ(chipAt(1, 8), rising);
    EXPECT_EQ(chipAt(1, 9), above);
    EXPECT_EQ(chipAt(7, 9), walled);
    EXPECT_FALSE(rising->hasUserData("swap_process"));
}

TEST_F(BlockersTest, ARisingChipWaitsForAnEmptyCellBelowAndNeverSharesACell)
{
    play("blocker_rising_lua");
    ChipUpHelper& chipUp = *rules().chipUp();
    // The first climb takes the rising chip from 1,9 to 1,8.
    chipUp.raiseChips();
    mSim->step(1.05f);
    settle();
    Chip* rising = chipAt(1, 8);
    ASSERT_TRUE(rising->hasBehavior(BEHAVIOR_CHIP_UP));
    // The cell below empties: the rising chip waits.
    FieldCell* below = field().cellAt(1, 9);
    Chip* kept = below->chip;
    // While the cell below is emptied, no exchange may involve column 1; the chip is put back
    // afterwards.
    below->chip = nullptr;
    chipUp.raiseChips();
    for (const auto& task : field().taskManager->tasks)
        if (auto* swap = dynamic_cast<SwapChipsTask*>(task)) {
            EXPECT_NE(swap->lower->column, 1);
        }
    below->chip = kept;
    // Every cell is in at most one exchange.
    std::vector<FieldCell*> cells;
    // No cell may be the upper or lower end of two exchanges at once.
    for (const auto& task : field().taskManager->tasks)
        if (auto* swap = dynamic_cast<SwapChipsTask*>(task)) {
            EXPECT_EQ(std::count(cells.begin(), cells.end(), swap->upper), 0);
            EXPECT_EQ(std::count(cells.begin(), cells.end(), swap->lower), 0);
            cells.push_back(swap->upper);
            cells.push_back(swap->lower);
        }
}

// Under a goal chip a rising chip waits; while the others climb the board
// is held: a line made meanwhile is cleared only after the exchange.
TEST_F(BlockersTest, ARisingChipWaitsUnderAGoalChipAndTheClimbHoldsTheBoard)
{
    play("blocker_rising_lua");
    ChipUpHelper& chipUp = *rules().chipUp();
    Chip* rising = chipAt(1, 9);
    // The chip above the rising one gets a rising layer too, so the lower rising chip has a goal
    // chip above it and waits.
    chipAt(1, 8)->layers.add(createBehavior(BEHAVIOR_CHIP_UP, chipAt(1, 8)->colour));
    chipUp.raiseChips();
    // Only three climbs start, none of them in column 1.
    EXPECT_EQ(field().taskManager->count, 3);
    for (const Task* task : field().taskManager->tasks)
        if (auto* swap = dynamic_cast<const SwapChipsTask*>(task)) {
            EXPECT_NE(swap->lower->column, 1);
        }
    mSim->step(0.3f);
    Chip* a = chipAt(0, 1);
    // A line of three is made at row 1 while the others climb.
    for (int column = 1; column < 3; ++column)
        chipAt(column, 1)->colour = a->colour;
    mSim->step(0.3f);
    // Held by the climb, the line is not cleared and its chip stays put until the exchanges end
    // and the board settles.
    EXPECT_FALSE(a->released);
    EXPECT_EQ(chipAt(0, 1), a);
    mSim->step(0.5f);
    settle();
    EXPECT_NE(chipAt(0, 1), a);
    // The waiting rising chip is still at 1,9.
    EXPECT_EQ(chipAt(1, 9), rising);
}

TEST_F(BlockersTest, TheRisingChipsGoalCountsThem)
{
    play("blocker_rising_lua");
    // Goal 0 counts rising chips: none of the 5 at first, one after a rising chip is destroyed.
    EXPECT_EQ(rulesLine("goal 0"), "goal 0 6 0/5");
    field().destroyChipAt(1, 9);
    settle();
    EXPECT_EQ(rulesLine("goal 0"), "goal 0 6 1/5");
}

// --- Ice ---

TEST_F(BlockersTest, TheColdCarriesThroughAFrozenChipOnlyWithRadiusTwo)
{
    // Radius 2, then 1; mSim.reset at the end of each pass makes the next play start a fresh
    // simulator.
    for (int radius : {2, 1}) {
        play("blocker_ice_lua");
        IceHelper& ice = *rules().ice();
        EXPECT_EQ(rulesLine("ice"), "ice radius 2 timed 0 next 0");
        // The level's radius is 2; the override applies to the spreads below.
        ice.radius = radius;
        // The chip the player holds is never frozen under the cursor; the
        // next spread takes it.
        field().selectedChip = chipAt(3, 4);
        ice.spread();
        field().selectedChip = nullptr;
        EXPECT_FALSE(chipAt(3, 4)->hasBehavior(BEHAVIOR_ICE_CHIP1));
        EXPECT_TRUE(chipAt(4, 5)->hasBehavior(BEHAVIOR_ICE_CHIP1));
        // Only with radius 2 does the cold pass the frozen chip at 5,4 to reach 6,4 and 5,3.
        EXPECT_EQ(chipAt(6, 4)->hasBehavior(BEHAVIOR_ICE_CHIP1), radius == 2) << radius;
        EXPECT_EQ(chipAt(5, 3)->hasBehavior(BEHAVIOR_ICE_CHIP1), radius == 2) << radius;
        // The frozen chip is not frozen further.
        EXPECT_EQ(chipAt(5, 4)->layers.size(), 2u);
        ice.spread();
        EXPECT_TRUE(chipAt(3, 4)->hasBehavior(BEHAVIOR_ICE_CHIP1));
        ice.spread();
        ice.spread();
        // Three spreads take 3,4 from stage 1 to stage 3; each stage replaces the last, so it
        // still has two layers.
        EXPECT_TRUE(chipAt(3, 4)->hasBehavior(BEHAVIOR_ICE_CHIP3));
        EXPECT_EQ(chipAt(3, 4)->layers.size(), 2u);
        mSim.reset();
    }
}

TEST_F(BlockersTest, AMoveSpreadsTheIceOnAMovesLevel)
{
    play("blocker_ice_lua");
    ASSERT_TRUE(move());
    // After the move and settle no spread is pending, and some plain chips carry stage-1 ice.
    EXPECT_FALSE(rules().ice()->spreadPending);
    EXPECT_GT(countChips({BEHAVIOR_SIMPLE, BEHAVIOR_ICE_CHIP1}), 0);
}

TEST_F(BlockersTest, TimedIceSpreadsEveryThreeSecondsAndAfterBoughtTime)
{
    play("blocker_ice_timed_lua");
    IceHelper& ice = *rules().ice();
    // The timed level starts with radius 1 and the next spread at 35 seconds.
    EXPECT_EQ(rulesLine("ice"), "ice radius 1 timed 1 next 35");
    std::vector<int> spreads;
    for (int second = 37; second >= 28; --second) {
        const int before = ice.spreadCounter;
        // Each call reports the limit falling by one second; spreadCounter changes only when a
        // spread happens.
        ice.onLimitChanged(second + 1, second);
        if (ice.spreadCounter != before)
            spreads.push_back(second);
    }
    // Spreads at 35, 32 and 29: one every three seconds.
    EXPECT_EQ(spreads, (std::vector<int>{35, 32, 29}));
    // Radius 1, three spreads: the four neighbours of the source are at the
    // third stage.
    EXPECT_EQ(countChips({BEHAVIOR_SIMPLE, BEHAVIOR_ICE_CHIP3}), 4);
    // Bought time raises the limit from 50 to 65, and the next spread is set three seconds below
    // it, at 62.
    ice.onLimitChanged(50, 65);
    EXPECT_EQ(ice.spreadCounter, 62);
}

TEST_F(BlockersTest, APlainChipCracksTheIceBesideItAWallDoesNot)
{
    play("blocker_ice_lua");
    IceHelper& ice = *rules().ice();
    ice.spread();
    ice.spread();
    Chip* frozen = chipAt(3, 4);
    ASSERT_TRUE(frozen->hasBehavior(BEHAVIOR_ICE_CHIP2));
    Chip wall;
    // A chip off the board, built from the level's wall prototype; colour -1 takes the first
    // prototype of the type.
    wall.layers.add(createBehavior(BEHAVIOR_WALL, -1));
    // A destroyed wall beside the frozen chip does not crack the ice, and the call returns false.
    EXPECT_FALSE(ice.onNeighbourDestroyed(frozen, &wall));
    // A plain neighbour does: the stage-2 ice layer goes and the simple layer remains.
    EXPECT_TRUE(ice.onNeighbourDestroyed(frozen, chipAt(2, 4)));
    EXPECT_FALSE(frozen->hasBehavior(BEHAVIOR_ICE_CHIP2));
    EXPECT_TRUE(frozen->hasBehavior(BEHAVIOR_SIMPLE));
}

TEST_F(BlockersTest, AHugeIceRadiusSpreadsAtOnce)
{
    play("blocker_ice_lua");
    IceHelper& ice = *rules().ice();
    // Everything frozen solid but one far corner: the cold must travel the
    // whole board.
    for (const auto& chip : field().chipManager->chips)
        if (!chip->released && plain(chip.get()) && !(chip->x < 1 && chip->y > 9))
            chip->layers.add(createBehavior(BEHAVIOR_ICE_CHIP3, -1));
    // Every plain chip except the one at 0,9 was frozen at stage 3 above; radius 40 lets a single
    // spread reach that last chip.
    ice.radius = 40;
    ice.spread();
    EXPECT_TRUE(chipAt(0, 9)->hasBehavior(BEHAVIOR_ICE_CHIP1));
}

}  // namespace
