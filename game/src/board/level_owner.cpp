/*
 * Keeps the function that names the played level and answers board queries through it, with fixed
 * fallbacks when no source or no level exists.
 */
#include "level_owner.h"

#include "game_field.h"

namespace {

// Null until setPlayedLevelSource is called, so playedLevel returns null.
LevelOwner* (*playedLevelSource)() = nullptr;

}  // namespace

LevelOwner* playedLevel()
{
    return playedLevelSource ? playedLevelSource() : nullptr;
}

void setPlayedLevelSource(LevelOwner* (*source)())
{
    playedLevelSource = source;
}

int currentBoardCellSize()
{
    const LevelOwner* level = playedLevel();
    const GameField* field = level ? level->levelField() : nullptr;
    return field ? field->cellSize : 0;
}

float currentLevelFade()
{
    const LevelOwner* level = playedLevel();
    return level ? level->levelFade() : 1.0f;
}
