/*
 * Animates the swap of two cells' chips as a task. Each run moves both chips along the line
 * between the cells by the share of time gone; when time runs out, the cells exchange their chip
 * pointers and decide picks the outcome. When a chip is missing, or decide finds no line and no
 * colour destroyer, returning is set and the same slide plays again, so the second finish
 * exchanges the chips back and ends the task. Spawn and gravity are switched back on at each
 * finish.
 */
#include "field_swap_chips_task.h"

#include <algorithm>

#include "behavior.h"
#include "chip.h"
#include "chip_selector.h"
#include "game_field.h"
#include "mode.h"

FieldSwapChipsTask::FieldSwapChipsTask(FieldCell* a, FieldCell* b, GameField* board)
    : cellA(a), cellB(b), field(board)
{
    blockWhileRunning = true;
    blockWhileDelayed = true;
}

void FieldSwapChipsTask::placeChips(float k)
{
    const float columnA = cellA->column, rowA = cellA->row;
    const float columnB = cellB->column, rowB = cellB->row;
    if (Chip* chip = cellA->chip) {
        // k runs from 0 to 1, and the 0.5 puts the chip at the middle of its cell; e.g. columns 2
        // and 3 with k = 0.5 give x = 2 + 0.5 + 0.5 = 3.0.
        chip->x = columnA + (columnB - columnA) * k + 0.5f;
        chip->y = rowA + (rowB - rowA) * k + 0.5f;
    }
    if (Chip* chip = cellB->chip) {
        chip->x = columnB - (columnB - columnA) * k + 0.5f;
        chip->y = rowB - (rowB - rowA) * k + 0.5f;
    }
}

void FieldSwapChipsTask::settleSwappedChips()
{
    // After the slide each cell takes the chip now standing over it, and each chip's targets are
    // set to where it stands.
    std::swap(cellA->chip, cellB->chip);
    for (Chip* chip : {cellB->chip, cellA->chip}) {
        chip->targetX = chip->x;
        chip->targetY = chip->y;
        // Each settled chip takes the next landing stamp; one that was falling uses up one extra
        // value of the shared counter.
        chip->landingStamp = Chip::landingCounter++;
        if (chip->falling)
            ++Chip::landingCounter;
        chip->falling = 0;
    }
}

bool FieldSwapChipsTask::run(float dt)
{
    // Clamped at 0 so that the last frame places the chips exactly at k = 1; e.g. duration 0.18
    // and timeLeft 0.09 give k = 0.5.
    timeLeft = std::max(timeLeft - dt, 0.0f);
    placeChips(1.0f - timeLeft / duration);
    if (timeLeft > 0.0f)
        return false;

    const bool bothChips = cellA->chip && cellB->chip;
    if (bothChips)
        settleSwappedChips();
    field->spawnEnabled = true;
    field->gravityEnabled = true;
    // On the way back the task ends here, with the chips exchanged back into their own cells.
    if (returning)
        return true;
    // With a cell empty there is nothing to match, so the chip slides back.
    if (!bothChips) {
        returning = true;
        timeLeft = duration;
        return false;
    }
    decide();
    if (!returning) {
        if (Mode* mode = field->mode())
            mode->onPlayerMove(cellA, cellB);
    }
    // decide may have set returning and reset timeLeft to duration, which keeps the task running
    // for the slide back.
    return timeLeft == 0.0f;
}

void FieldSwapChipsTask::decide()
{
    // settleSwappedChips has already exchanged the chips, so cellB now holds the chip that started
    // in cellA.
    Chip* moved = cellB->chip;  // came from cellA
    Chip* other = cellA->chip;
    const ChipSelection movedRuns = moved->selector ? moved->selector->select(field, moved) : ChipSelection();
    const ChipSelection otherRuns = other->selector ? other->selector->select(field, other) : ChipSelection();

    const char* direction = cellA->column == cellB->column ? "ver" : "hor";
    moved->setUserData("swap", DataSlot(direction));
    other->setUserData("swap", DataSlot(direction));

    // A colour destroyer on either side, checked on the moved chip first, is destroyed with the
    // other chip stored under swappedChip. Otherwise a line through either chip starts a match
    // pass, and no line sends both chips back.
    if (moved->hasBehavior(BEHAVIOR_DESTROY_COLOR)) {
        moved->setUserData("swappedChip", chipSlot(other));
        moved->destroyInField(field, true, false);
    } else if (other->hasBehavior(BEHAVIOR_DESTROY_COLOR)) {
        other->setUserData("swappedChip", chipSlot(moved));
        other->destroyInField(field, true, false);
    } else if (matchCount(movedRuns) > 0 || matchCount(otherRuns) > 0) {
        field->runMatchPass(true);
    } else {
        returning = true;
        timeLeft = duration;
    }
}
