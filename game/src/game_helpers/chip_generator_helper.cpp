/*
 * Turns plain chips near chip generators into stuff chips. collectGenerators lists the live
 * generators and clears the pending step. update takes each settled step and counts every listed
 * generator's "limitLeft" down, calling generate when it runs out. generate draws a weighted
 * random plain chip from candidateCells, strips its top layer and puts a fresh StuffChip in its
 * cell. onNeighbourDestroyed destroys a stuff chip hit next to a destroyed chip and marks the turn
 * as hit, which makes update skip the countdown of that step for every generator.
 */
#include "game_helpers/chip_generator_helper.h"

#include "board/behavior.h"
#include "board/chip.h"
#include "board/chip_manager.h"
#include "board/game_field.h"
#include "board/move_hint.h"
#include "board/task_manager.h"
#include "random.h"

namespace {

bool isGenerator(const Chip* chip)
{
    // A released chip is never a generator, so a pooled chip that was freed or now carries other
    // behaviors is passed over.
    return !chip->released && chip->hasBehavior(BEHAVIOR_CHIP_GENERATOR);
}

}  // namespace

void ChipGeneratorHelper::collectGenerators()
{
    // reset empties the list first, so collecting twice does not list a generator twice.
    reset();
    GameField* field = currentGameField();
    if (field && field->chipManager)
        for (const auto& chip : field->chipManager->chips)
            if (isGenerator(chip.get()))
                generators.push_back(chip.get());
    stepPending = false;
}

void ChipGeneratorHelper::reset()
{
    generators.clear();
    hitThisTurn = false;
}

bool ChipGeneratorHelper::onNeighbourDestroyed(Chip* chip)
{
    const bool hasStuff = chip->hasBehavior(BEHAVIOR_STUFF_CHIP);
    // Sticky over the turn: one hit stuff chip or generator is enough to make the next settled
    // step skip counting.
    hitThisTurn = hitThisTurn || hasStuff || chip->hasBehavior(BEHAVIOR_CHIP_GENERATOR);
    GameField* field = currentGameField();
    if (!hasStuff || !field)
        return false;
    chip->destroyInField(field, false, false);
    return true;
}

void ChipGeneratorHelper::update(float)
{
    if (!takeSettledStep(stepPending))
        return;
    if (hitThisTurn) {
        // The hit turn costs exactly one step: the flag is cleared here, so the following step
        // counts again.
        hitThisTurn = false;
        return;
    }
    for (Chip* generator : generators) {
        // The list is never pruned: a destroyed generator's chip may have
        // been reused by the pool for anything.
        if (!isGenerator(generator))
            continue;
        const int limit = generator->getIntData("limit", 0);
        // With no "limitLeft" yet the count starts from "limit". For limit 3, 2 is stored, then 1,
        // then 0 triggers generate and 3 is stored again, so the generator fires every third step;
        // a limit of 1 or less fires every step.
        int left = generator->getIntData("limitLeft", limit) - 1;
        if (left < 1) {
            generate(generator);
            left = limit;
        }
        generator->setUserData("limitLeft", DataSlot(left));
    }
}

std::vector<FieldCell*> ChipGeneratorHelper::candidateCells(Chip* generator)
{
    std::vector<FieldCell*> candidates;
    GameField* field = currentGameField();
    if (!field)
        return candidates;
    // Truncating the position gives the generator's cell; a radius of 0 yields no candidates and
    // so nothing is generated.
    const int gx = static_cast<int>(generator->x);
    const int gy = static_cast<int>(generator->y);
    const int radius = generator->getIntData("radius", 0);
    // A cell is listed once per square around the generator that holds it,
    // so nearer chips are likelier to turn.
    for (int size = 1; size <= radius; ++size)
        for (int dx = -size; dx <= size; ++dx)
            for (int dy = -size; dy <= size; ++dy) {
                // The generator's own cell is never a candidate. With radius 2, a chip next to the
                // generator is listed twice (squares 1 and 2) and a chip two cells away once.
                if (dx == 0 && dy == 0)
                    continue;
                // The spawn row above the play rows is no part of the board.
                FieldCell* cell = gy + dy >= 1 ? field->cellAt(gx + dx, gy + dy) : nullptr;
                if (!cell || !cell->chip)
                    continue;
                const Chip* chip = cell->chip;
                // Only a plain chip qualifies: no countdown running and a single layer that is
                // simple.
                if (chip->detonateCounter == 0 && chip->layers.size() == 1 &&
                    chip->layers.top()->type == BEHAVIOR_SIMPLE)
                    candidates.push_back(cell);
            }
    return candidates;
}

void ChipGeneratorHelper::generate(Chip* generator)
{
    GameField* field = currentGameField();
    if (!field || !field->chipManager)
        return;
    const std::vector<FieldCell*> candidates = candidateCells(generator);
    if (candidates.empty())
        return;
    // Each listing is one ticket in this draw, which is what gives nearer chips their higher odds.
    FieldCell* cell = candidates[static_cast<size_t>(VQ::rand()) % candidates.size()];
    Chip* chip = cell->chip;
    chip->layers.popTopAndDestroy(field, chip, true);
    // The board has changed, so any move hint being shown is cleared.
    if (field->moveHint)
        field->moveHint->reset();
    // When the top layer was the chip's last one, the chip is released and the board is held for
    // 0.3 s before the stuff chip takes the cell.
    if (chip->layers.empty()) {
        chip->released = true;
        chip->layers.deleteAll();
        field->holdTime = 0.3f;
    }
    if (Chip* stuff = field->chipManager->createChip("StuffChip", cell->column, cell->row, 1, UserDataMap())) {
        // The new chip is marked falling with its target at its own position, and the cell now
        // points at it instead of the old chip.
        stuff->falling = 1;
        stuff->targetX = stuff->x;
        stuff->targetY = stuff->y;
        cell->chip = stuff;
    }
    // The generator's layers play their "generate" marker even if creating the stuff chip failed.
    for (Behavior* layer : generator->layers.objects)
        layer->playIdleMarker("generate");
}
