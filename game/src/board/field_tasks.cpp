/*
 * Two one-shot tasks: each does its board step on its first run and returns true, so it runs
 * exactly once.
 */
#include "field_tasks.h"

#include "chip.h"
#include "game_field.h"

DestroyChipTask::DestroyChipTask(Chip* target, GameField* board, bool notify)
    : field(board), chip(target), notifyNeighbours(notify)
{
    blockWhileRunning = true;
    blockWhileDelayed = true;
    // Set at creation, so the chip keeps its place through any delay before run.
    chip->setUserData("lock", DataSlot("1"));
}

bool DestroyChipTask::run(float)
{
    chip->destroyInField(field, notifyNeighbours, false);
    // A released chip keeps it until the pool resets the chip for reuse.
    if (!chip->released)
        chip->userData.erase("lock");
    return true;
}

ReduceCellTask::ReduceCellTask(GameField* board, FieldCell* target) : field(board), cell(target)
{
    blockWhileDelayed = true;
}

bool ReduceCellTask::run(float)
{
    field->reduceCell(cell);
    return true;
}
