/*
 * Implements the timed board steps and the blast's helper. One task shows a wave effect in a cell,
 * and another destroys whatever chip rests at a column and row. The free function queues either a
 * tile hit or a chip destruction on the field's task manager. Each task runs once, returning true
 * on its first run.
 */
#include "board_tasks.h"

#include "chip.h"
#include "field_tasks.h"
#include "game_field.h"
#include "task_manager.h"

namespace {

// A lone bonus chip shows its detonation this much longer before it goes.
constexpr float DETONATION_DELAY = 1.0f;

}  // namespace

SpawnEffectTask::SpawnEffectTask(FieldCell* target, int index, GameField* board)
    : cell(target), effectIndex(index), field(board)
{
    blockWhileDelayed = true;
}

bool SpawnEffectTask::run(float)
{
    field->spawnWaveEffect(cell, effectIndex);
    return true;
}

DestroyChipInCellTask::DestroyChipInCellTask(GameField* board, int columnValue, int rowValue)
    : field(board), column(columnValue), row(rowValue)
{
    blockWhileRunning = true;
    blockWhileDelayed = true;
}

bool DestroyChipInCellTask::run(float)
{
    field->destroyChipAt(column, row);
    return true;
}

void destroyChipInCell(GameField* field, FieldCell* cell, Chip* destroyer, float delay, float specialDelay)
{
    // A null cell or an inactive field queues nothing.
    if (!cell || !field->active)
        return;
    Chip* chip = cell->chip;
    // A cell with no chip, or only a released one, gets a ReduceCellTask with the same delay
    // instead of a destruction.
    if (!chip || chip->released) {
        auto task = std::make_unique<ReduceCellTask>(field, cell);
        task->delay = delay;
        field->taskManager->addTask(std::move(task));
        return;
    }
    // Falling level goals, generators and chip-up pieces are never destroyed by a blast.
    if (chip->hasBehavior(BEHAVIOR_FALLING_LEVEL_GOAL) || chip->hasBehavior(BEHAVIOR_CHIP_GENERATOR) ||
        chip->hasBehavior(BEHAVIOR_CHIP_UP))
        return;
    // A non-simple chip that is not falling, holds no level goal and has a single layer ignores
    // `delay`. It waits `specialDelay` plus one second instead: a specialDelay of 0.3 gives 1.3.
    if (!chip->hasBehavior(BEHAVIOR_SIMPLE) && !chip->falling && chip->layers.countLevelGoals() == 0 &&
        chip->layers.size() == 1) {
        chip->detonateCounter = 1;
        delay = specialDelay + DETONATION_DELAY;
    }
    // The destroyer is stored on the chip before the task is queued.
    chip->setUserData("destroyer", chipSlot(destroyer));
    auto task = std::make_unique<DestroyChipTask>(chip, field, false);
    task->delay = delay;
    field->taskManager->addTask(std::move(task));
}
