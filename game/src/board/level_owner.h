#pragma once
// What the board asks of the level it plays in. The board sits below the
// game's flow and cannot name it, so the owner of the level (the level state
// in the game) answers through this interface: the rules, the busy counter,
// the entry fade, the level's effect scenes and shake, whether a window holds
// the screen, which cells the tutorial lets the player touch and whether a
// lesson is on screen. A board built without a level (tools, tests) has no
// owner and asks nothing.

#include <string>

class GameField;
class Mode;

class LevelOwner {
public:
    virtual ~LevelOwner() = default;

    // The rules the level is played under, or null.
    virtual Mode* levelMode() const = 0;
    // Above 0: something over the board is still running, and the board
    // holds the work that waits for a quiet level.
    virtual int levelBusyCount() const = 0;
    // The board's entry, 0 to 1; the board's drawing fades in by it.
    virtual float levelFade() const = 0;
    // The board being played, or null.
    virtual GameField* levelField() const = 0;
    // A result scene (a win, a loss) plays over the board.
    virtual bool effectPlaying() const = 0;
    // Plays a shake marker of the scene the board sits in; nothing when it
    // has none.
    virtual void playShake(const std::string& markerName) = 0;
    // A window is shown or waits for its turn: the board holds still.
    virtual bool dialogShown() const = 0;
    // The player may touch cell (column, row): a lesson waiting for certain
    // chips allows only those.
    virtual bool cellAllowed(const int cell[2]) const = 0;
    // A lesson is on screen: the board's own move hint waits, so that a
    // new player is shown one swap, the lesson's.
    virtual bool lessonShown() const = 0;
};

// The level being played, or null: what the board's drawing asks where no
// board is at hand (a chip's sprite, an effect). The layer that knows which
// level plays names where to look; until it does there is none.
LevelOwner* playedLevel();
void setPlayedLevelSource(LevelOwner* (*source)());

// The cell size of the board being played; 0 without one.
int currentBoardCellSize();
// The entry fade of the level being played; 1 without one.
float currentLevelFade();
