#pragma once
// A rule that one level adds to the board (its limit, its goals, the score
// bar, ...). The mode creates the components a level needs and hands them to
// the level state, which keeps them in ascending priority and drives them
// every frame; whoever deletes a component, it leaves the level's list.

#include <cstdint>

#include "board/helper_kind.h"
#include "board/level_owner.h"

class GameField;
class GameHelper;

// The "LevelLimitType" of a level script that limits its moves; any other
// value gives the level a timer.
constexpr int LEVEL_LIMIT_MOVES = 0;

// What the components ask of the level they play in, beyond what the board
// asks. The level state sits above them and answers through this interface.
class HelperLevel : public LevelOwner {
public:
    // Raises the busy counter by one: the level holds the player's input.
    virtual void holdBusy() = 0;
    // Lowers the busy counter by one, never below 0.
    virtual void releaseBusy() = 0;
    // The level fades in or out.
    virtual bool levelFading() const = 0;
    virtual void removeHelper(GameHelper* helper) = 0;
    virtual void setAmbientVolume(float volume) = 0;
};

// The level being played and its board; null without them. The layer that
// knows which level plays names where to look; until it does there is none.
HelperLevel* currentGameLevel();
void setHelperLevelSource(HelperLevel* (*source)());
GameField* currentGameField();
// A tutorial lesson is on screen.
bool tutorialLessonActive();
// A dialog window is shown or waiting to be shown.
bool dialogWindowActive();
// A pending step of a blocker rule, taken once the board is quiet: nothing
// while a task waits or a chip falls or a play cell is empty, and while the
// settling scan still finds lines to clear. True (with `pending` cleared) when the step is to run now.
bool takeSettledStep(bool& pending);

class GameHelper {
public:
    GameHelper() = default;
    GameHelper(const GameHelper&) = delete;
    GameHelper& operator=(const GameHelper&) = delete;
    // Leaves the list of the level being played, when there is one.
    virtual ~GameHelper();

    // Per frame, after the mode's update and before the board's.
    virtual void update(float dt) { (void)dt; }
    virtual void drawUnderField() {}
    // After the board, before the level's widgets.
    virtual void drawOverField() {}
    // Forgets the level played before.
    virtual void reset() {}
    virtual HelperKind getType() { return HelperKind::None; }

    // The level keeps its list in ascending priority, ties in the order
    // the components were added.
    int32_t priority = 0;
};
