/*
 * Checks the board's Chip through its public fields: what reset clears and what it keeps, how a
 * prototype is applied, the fall, group and swap queries over a stack of layers, and the snapshot
 * taken of a chip. Layers come from the board fixture's makeLayer. Each test builds its chip by
 * hand and pushes layers straight onto its stack, so no board or level is needed.
 */
#include <gtest/gtest.h>

#include "board/chip.h"
#include "board/chip_prototype.h"
#include "board/chip_selector.h"
#include "board_fixture.h"

namespace {

using BoardFixture::makeLayer;

TEST(Chip, NewAndResetChipsTakeTheResetValues)
{
    Chip chip;
    EXPECT_EQ(chip.colour, -1);
    EXPECT_EQ(chip.spin, 0.0f);
    // Read before the reset so the test can check that reset advances the stamp by exactly one
    // rather than setting it to a fixed value.
    const int firstStamp = chip.landingStamp;

    chip.x = 4.5f;
    chip.y = 2.5f;
    chip.colour = 3;
    chip.spin = 12.5f;
    chip.targetX = 4.5f;
    chip.targetY = 6.5f;
    chip.selected = chip.released = chip.hitThisPass = true;
    chip.fallSpeed = 20.0f;
    chip.wobbleLeft = chip.wobbleTotal = 0.6f;
    chip.pushX = 1.0f;
    chip.radius = 3;
    chip.detonateCounter = 2;
    chip.falling = 1;
    chip.selector = createChipSelector("NearestChipSameGroupSelector");
    chip.layers.add(makeLayer(BEHAVIOR_SIMPLE));
    chip.setUserData("limit", 4);

    // The checks below split the fields set above into those reset restores and those it keeps, so
    // a field added to Chip belongs in one of the two groups.
    chip.reset();
    EXPECT_EQ(chip.x, 0.5f);
    EXPECT_EQ(chip.y, 0.5f);
    EXPECT_FALSE(chip.selected || chip.released || chip.hitThisPass);
    EXPECT_EQ(chip.fallSpeed, 7.5f);
    EXPECT_EQ(chip.wobbleLeft, 0.0f);
    EXPECT_EQ(chip.pushX, 0.0f);
    EXPECT_EQ(chip.radius, 1);
    EXPECT_EQ(chip.detonateCounter, 0);
    EXPECT_EQ(chip.falling, 0);
    EXPECT_EQ(chip.selector, nullptr);
    EXPECT_TRUE(chip.layers.empty());
    EXPECT_TRUE(chip.userData.empty());
    EXPECT_EQ(chip.landingStamp, firstStamp + 1);
    // Kept across a reset.
    EXPECT_EQ(chip.colour, 3);
    EXPECT_EQ(chip.spin, 12.5f);
    EXPECT_EQ(chip.targetX, 4.5f);
    EXPECT_EQ(chip.targetY, 6.5f);
}

TEST(Chip, ApplyPrototypeCopiesLayersColourAndSelector)
{
    ChipPrototype prototype;
    prototype.colour = 2;
    prototype.selector = createChipSelector("AllChipsSameGroupSelector");
    prototype.layers.add(makeLayer(BEHAVIOR_SIMPLE));
    prototype.layers.add(makeLayer(BEHAVIOR_CHAIN, false));

    Chip chip;
    chip.x = 3.5f;
    // A null prototype is a no-op: the chip is not even reset, so x keeps 3.5.
    chip.applyPrototype(nullptr);
    EXPECT_EQ(chip.x, 3.5f);

    // Applying a real prototype resets the chip first, which is why x drops back to 0.5. It then
    // copies the colour and takes the prototype's selector pointer as it is.
    chip.applyPrototype(&prototype);
    EXPECT_EQ(chip.x, 0.5f);
    EXPECT_EQ(chip.colour, 2);
    EXPECT_EQ(chip.selector, prototype.selector);
    ASSERT_EQ(chip.layers.size(), 2u);
    // Layers are copied, not shared: the chip's first layer is a different object of the same
    // type, and their order is kept.
    EXPECT_NE(chip.layers.objects.front(), prototype.layers.objects.front());
    EXPECT_EQ(chip.layers.objects.front()->type, BEHAVIOR_SIMPLE);
    EXPECT_EQ(chip.layers.objects.back()->type, BEHAVIOR_CHAIN);
}

TEST(Chip, QueriesOverTheLayerStack)
{
    struct Case {
        const char* what;
        std::vector<Behavior*> layers;
        bool canFall;
        bool canIterate;
        bool swappable;
    };
    // Each row gives the layers and the expected canFall, canIterateWithGroup and isSwappable. An
    // empty stack can fall and iterate but is not swappable, and adding a chain to a plain chip
    // stops both falling and swapping.
    const Case cases[] = {
        {"no layers", {}, true, true, false},
        {"a plain chip", {makeLayer(BEHAVIOR_SIMPLE)}, true, true, true},
        {"a wave", {makeLayer(BEHAVIOR_WAVE_HOR)}, true, true, true},
        {"a wall", {makeLayer(BEHAVIOR_WALL, false, false)}, false, false, false},
        {"a chained plain chip", {makeLayer(BEHAVIOR_SIMPLE), makeLayer(BEHAVIOR_CHAIN, false)}, false, true, false},
        {"a falling goal", {makeLayer(BEHAVIOR_FALLING_LEVEL_GOAL, true, false)}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chip chip;
        for (Behavior* layer : c.layers)
            chip.layers.add(layer);
        EXPECT_EQ(chip.canFall(), c.canFall);
        EXPECT_EQ(chip.canIterateWithGroup(), c.canIterate);
        EXPECT_EQ(chip.isSwappable(), c.swappable);
    }
}

TEST(Chip, SnapshotRecordsCellColourTypesAndGoals)
{
    Chip chip;
    chip.x = 3.5f;
    chip.y = 7.5f;
    chip.colour = 4;
    chip.layers.add(makeLayer(BEHAVIOR_SIMPLE));
    Behavior* goal = makeLayer(BEHAVIOR_FALLING_LEVEL_GOAL);
    // Only this layer is marked as a level goal, so the snapshot should count exactly one.
    goal->LevelGoal = true;
    chip.layers.add(goal);

    const ChipSnapshot snapshot(chip);
    // Column and row are the truncated coordinates: x 3.5 gives column 3 and y 7.5 gives row 7.
    EXPECT_EQ(snapshot.column, 3);
    EXPECT_EQ(snapshot.row, 7);
    EXPECT_EQ(snapshot.colour, 4);
    EXPECT_EQ(snapshot.types, (std::vector<int>{BEHAVIOR_SIMPLE, BEHAVIOR_FALLING_LEVEL_GOAL}));
    EXPECT_EQ(snapshot.levelGoals, 1);
    EXPECT_EQ(snapshot.chip, &chip);
    // hasAnyBehavior is true when at least one listed type is among the chip's layer types; here
    // the goal layer matches.
    EXPECT_TRUE(snapshot.hasAnyBehavior({BEHAVIOR_WALL, BEHAVIOR_FALLING_LEVEL_GOAL}));
    EXPECT_FALSE(snapshot.hasAnyBehavior({BEHAVIOR_WALL, BEHAVIOR_CHAIN}));
}

}  // namespace
