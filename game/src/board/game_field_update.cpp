// The board's frame: timers and start-of-level animations, tasks, gravity,
// idle actions, spawning and the match pass.

#include <algorithm>
#include <cmath>

#include "animation.h"
#include "chip.h"
#include "chip_appearence.h"
#include "chip_manager.h"
#include "chip_selector.h"
#include "drawable.h"
#include "field_tasks.h"
#include "game_field.h"
#include "level_owner.h"
#include "mode.h"
#include "move_hint.h"
#include "random.h"
#include "random_seed.h"
#include "task_manager.h"

namespace {

// A falling chip closer than this to its target has arrived.
constexpr float LANDING_EPSILON = 0.00001f;
// One full turn, so the wobble's sine makes one whole swing over the wobble time.
constexpr float LANDING_SPIN = 6.2831855f;

float distance(float dx, float dy)
{
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// Returns early at several points: no grid, inactive, a dialog shown, a cell still flying in or an
// appearance running. Each of these holds the rest of the frame. After them come tasks, then
// relinking, fall delays, gravity, idle actions and spawning, and the match scan last. Chip layers
// are updated at the end whatever the task manager returned.
void GameField::update(float dt)
{
    if (rows.empty() || !active)
        return;
    // A window on screen or waiting for its turn holds the whole board.
    if (level && level->dialogShown())
        return;

    // A released chip loses the selection; a live one has its flag set again every frame.
    if (selectedChip) {
        if (selectedChip->released) {
            selectedChip->selected = false;
            selectedChip = nullptr;
        } else {
            selectedChip->selected = true;
        }
    }
    tileSoundPlayed = false;
    moveHint->update(dt);

    // Starts from the fall delays; updateFallingChip sets it for any chip still falling.
    moving = !fallDelays.empty();
    holdTime = std::max(holdTime - dt, 0.0f);
    // Idle time does not grow while suspended.
    idleTime += suspendTime > 0.0f ? 0.0f : dt;
    hotspotTime += dt;
    if (hotspotTime > chipHotspotPeriod)
        hotspotTime = 0.0f;

    updateCellAnimations(dt);
    // Cell (0, 1) waits longest, so it holds the frame until every cell has
    // flown in.
    if (lastRow() >= 1 && columnCount() >= 1) {
        const VQ::Animation* waiting = rows[1][0].appearAnimation.get();
        if (waiting && !waiting->isFinished())
            return;
    }
    if (ChipAppearence* current = appearance->currentAppearance()) {
        current->update(dt);
        if (!current->isFinished())
            return;
    }
    // Reported once, on the first frame past the entry animations.
    if (!levelBeginReported) {
        levelBeginReported = true;
        if (Mode* current = mode())
            current->onLevelBegin();
    }

    updateEffectDrawables(dt);
    // What follows, up to clearing hitThisPass, runs only when the task manager's update returns
    // true.
    if (taskManager->update(dt)) {
        updateChipWobbles(dt);
        suspendTime = std::max(suspendTime - dt, 0.0f);
        if (suspendTime <= 0.0f) {
            // Relinked first, so fall delays, gravity and spawning see the cells as the chips now
            // stand.
            relinkChips();
            for (FallDelay& delay : fallDelays)
                delay.timeLeft -= dt;
            fallDelays.erase(std::remove_if(fallDelays.begin(), fallDelays.end(),
                                            [](const FallDelay& delay) { return delay.timeLeft <= 0.0f; }),
                             fallDelays.end());
            if (!taskManager->hasDelayedBlockingTask()) {
                // Gravity and spawning wait while hold time is left; chips are taken from the
                // bottom row up.
                if (gravityEnabled && holdTime == 0.0f) {
                    for (int row = lastRow(); row >= 0; --row)
                        for (int column = 0; column < columnCount(); ++column)
                            if (Chip* chip = rows[row][column].chip)
                                updateFallingChip(chip, dt);
                }
                runIdleActionsOfPool(dt);
                if (spawnEnabled && holdTime == 0.0f)
                    spawnChips();
            }
        }
        // The scan tells neighbours and runs only with the level not busy and no task pending.
        if (levelBusyCount() <= 0 && taskManager->count == 0) {
            bool found = false;
            runMatchScan(found, true);
        }
        // Only chips linked to a cell are cleared, which lets the next pass hit them again.
        for (int row = lastRow(); row >= 0; --row)
            for (FieldCell& cell : rows[row])
                if (cell.chip)
                    cell.chip->hitThisPass = false;
    }

    for (int row = lastRow(); row >= 0; --row)
        for (FieldCell& cell : rows[row])
            if (cell.chip)
                cell.chip->layers.update(cell.chip, dt);
}

// Row 0 has no fly-in to step.
void GameField::updateCellAnimations(float dt)
{
    for (int row = lastRow(); row >= 1; --row)
        for (FieldCell& cell : rows[row])
            if (cell.appearAnimation && !cell.appearAnimation->isFinished())
                cell.appearAnimation->update(dt);
}

// Dead drawables are deleted here; live ones keep last frame's visibility in wasVisible.
void GameField::updateEffectDrawables(float dt)
{
    for (auto it = effectDrawables.begin(); it != effectDrawables.end();) {
        Drawable* drawable = it->drawable;
        if (drawable->isAlive()) {
            drawable->wasVisible = drawable->visible;
            drawable->visible = true;
            drawable->update(dt);
            ++it;
        } else {
            delete drawable;
            it = effectDrawables.erase(it);
        }
    }
}

// k goes from 0 to 1 as the wobble runs out. With fallShakingTime 0.4, after 0.1 s wobbleLeft is
// 0.3 and k is 0.25. Then sin(2π · 0.25) · 0.75 = 0.75, so wobbleY is 0.75 · fallShaking. It is
// set to exactly 0 at the end.
void GameField::updateChipWobbles(float dt)
{
    for (const auto& chip : chipManager->chips) {
        if (chip->wobbleLeft == 0.0f)
            continue;
        chip->wobbleLeft = std::max(chip->wobbleLeft - dt, 0.0f);
        const float k = 1.0f - chip->wobbleLeft / chip->wobbleTotal;
        if (chip->wobbleLeft == 0.0f) {
            chip->wobbleX = chip->wobbleY = 0.0f;
        } else {
            const float swing = std::sin(chip->spin * k) * (1.0f - k);
            chip->wobbleX = chip->pushX * swing;
            chip->wobbleY = chip->pushY * swing;
        }
    }
}

// Every link is cleared and then rebuilt from the pool; a layerless chip goes to destroyInField
// first. While suspended no chip is linked. A falling chip more than half a cell from its target
// is linked at the target. From (2.5, 1.5) to (2.5, 4.5) the distance is 3, so it links cell (2,
// 4).
void GameField::relinkChips()
{
    for (auto& row : rows)
        for (FieldCell& cell : row)
            cell.chip = nullptr;
    // By index: destroying a layerless chip may run actions that make chips.
    for (size_t i = 0; i < chipManager->chips.size(); ++i) {
        Chip* chip = chipManager->chips[i].get();
        if (chip->layers.empty())
            chip->destroyInField(this, false, false);
        if (chip->released || suspendTime != 0.0f)
            continue;
        float x = chip->x, y = chip->y;
        if (chip->falling && distance(chip->targetX - chip->x, chip->targetY - chip->y) > 0.5f) {
            x = chip->targetX;
            y = chip->targetY;
        }
        if (FieldCell* cell = cellAt(x, y))
            cell->chip = chip;
    }
}

// The first row from 1 that is not a hole, or -1 for a column of holes or outside the grid.
int GameField::findTopCellRow(int column) const
{
    for (int row = 1; row <= lastRow(); ++row) {
        const FieldCell* cell = cellAt(column, row);
        if (cell && cell->solidity > 0)
            return row;
    }
    return -1;
}

// Returns the lowest empty cell reachable below row, skipping holes and fixed chips. A layerless
// chip or one that can fall blocks the search, as it moves itself. With row 2 empty, row 3 a hole,
// row 4 empty and a chip that can fall at row 5, a search from row 1 returns row 4.
FieldCell* GameField::findLandingCell(Chip* chip, int column, int row)
{
    if (column < 0 || column >= columnCount() || row + 1 < 1 || row + 1 > lastRow())
        return nullptr;
    for (int r = row + 1; r <= lastRow(); ++r) {
        FieldCell& cell = rows[r][column];
        if (cell.solidity <= 0)
            continue;
        if (!cell.chip) {
            FieldCell* lower = findLandingCell(chip, column, r);
            return lower ? lower : &cell;
        }
        if (cell.chip->layers.empty() || cell.chip->canFall())
            return nullptr;
        // A fixed chip (a wall, a chained chip): chips fall past it.
    }
    return nullptr;
}

// A resting chip that can fall starts towards its landing cell at CHIP_START_FALL_SPEED and
// reserves that cell, unless its "lock" data is 1.
void GameField::updateFallingChip(Chip* chip, float dt)
{
    chip->hitThisPass = false;
    if (!chip->falling && chip->canFall()) {
        if (FieldCell* landing =
                findLandingCell(chip, static_cast<int>(chip->x), static_cast<int>(chip->y))) {
            // A destroy task is pending on it.
            const DataSlot lock = chip->getUserData("lock");
            if (lock.value && lock.value->asInt() == 1)
                return;
            chip->targetX = landing->column + 0.5f;
            chip->targetY = landing->row + 0.5f;
            chip->falling = 1;
            landing->reserved = true;
            chip->fallSpeed = CHIP_START_FALL_SPEED;
        }
    }
    if (chip->falling) {
        moving = true;
        moveFallingChip(chip, dt);
    }
}

// Halted while a fall delay lies below it in its column. Speed grows by acceleration · dt: with
// speed 5, acceleration 20 and dt 0.05, speed becomes 6 and the step 0.3. When the remaining
// distance is no more than the step, the chip snaps to its target.
void GameField::moveFallingChip(Chip* chip, float dt)
{
    const int column = static_cast<int>(chip->x);
    const int row = static_cast<int>(chip->y);
    for (const FallDelay& delay : fallDelays)
        if (delay.column == column && delay.row > row)
            return;

    float dx = chip->targetX - chip->x;
    float dy = chip->targetY - chip->y;
    const float length = distance(dx, dy);
    if (length > 0.0f) {
        dx /= length;
        dy /= length;
    }
    chip->fallSpeed += chipAcceleration * dt;
    const float step = chip->fallSpeed * dt;
    if (length <= step) {
        chip->x = chip->targetX;
        chip->y = chip->targetY;
    } else {
        chip->x += dx * step;
        chip->y += dy * step;
    }
    if (distance(chip->x - chip->targetX, chip->y - chip->targetY) >= LANDING_EPSILON)
        return;

    // On arrival the cell is linked and its reservation dropped; landingStamp orders landings by a
    // counter.
    if (FieldCell* cell = cellAt(chip->x, chip->y)) {
        cell->reserved = false;
        cell->chip = chip;
    }
    if (chip->falling)
        chip->landingStamp = Chip::landingCounter++;
    chip->falling = 0;
    FieldCell* next = findLandingCell(chip, static_cast<int>(chip->x), static_cast<int>(chip->y));
    // Straight on into the next empty cell, speed kept, no wobble.
    if (next && (chip->layers.empty() || chip->canFall())) {
        // Straight on into the next empty cell, speed kept, no wobble.
        chip->targetX = next->column + 0.5f;
        chip->targetY = next->row + 0.5f;
        chip->falling = 1;
        next->reserved = true;
        return;
    }
    // A real landing resets the speed and sets a downward wobble of fallShaking lasting
    // fallShakingTime.
    chip->fallSpeed = CHIP_START_FALL_SPEED;
    FieldCell* cell = cellAt(chip->x, chip->y);
    if (cell && cell->row >= 1 && cell->chip) {
        Chip* landed = cell->chip;
        landed->pushX = 0.0f;
        landed->pushY = fallShaking;
        landed->wobbleTotal = landed->wobbleLeft = fallShakingTime;
        landed->spin = LANDING_SPIN;
    }
}

void GameField::runIdleActionsOfPool(float dt)
{
    // By index: actions may make chips and so grow the pool. A released
    // chip may still carry layers (a placement the level loader replaced);
    // it is off the board and acts no more.
    for (size_t i = 0; i < chipManager->chips.size(); ++i) {
        Chip* chip = chipManager->chips[i].get();
        if (!chip->released)
            runIdleActions(chip->layers, this, chip, dt);
    }
}

// Reseeds from a counter. Each column not held by a fall delay yields at most one candidate: its
// first playable cell from the top that is empty. It looks past chips that cannot fall or resting
// falling goals and stops at any other chip. Candidates spawn in random order, each removed by
// moving the last one into its slot.
void GameField::spawnChips()
{
    seedRandomFromCounter();
    struct Candidate {
        FieldCell* cell;
        int column;
        int top;
    };
    std::vector<Candidate> candidates;
    for (int column = 0; column < columnCount(); ++column) {
        const int top = findTopCellRow(column);
        if (top == -1)
            continue;
        if (std::any_of(fallDelays.begin(), fallDelays.end(),
                        [column](const FallDelay& delay) { return delay.column == column; }))
            continue;
        for (int row = top; row <= lastRow(); ++row) {
            FieldCell& cell = rows[row][column];
            if (cell.solidity == 0)
                continue;
            if (Chip* chip = cell.chip) {
                if (!chip->canFall() || (chip->hasBehavior(BEHAVIOR_FALLING_LEVEL_GOAL) && !chip->falling))
                    continue;
                break;
            }
            if (cell.solidity > 0) {
                candidates.push_back({&cell, column, top});
                break;
            }
        }
    }
    while (!candidates.empty()) {
        const size_t pick = static_cast<size_t>(VQ::rand()) % candidates.size();
        spawnChip(candidates[pick].cell, candidates[pick].column, candidates[pick].top);
        candidates[pick] = candidates.back();
        candidates.pop_back();
    }
}

void GameField::spawnChip(FieldCell* cell, int column, int topRow)
{
    // Made half a cell above the top row: column 3 with top row 1 starts at (3.5, 0.5).
    Chip* chip = chipManager->createRandomChip(column + 0.5f, topRow - 0.5f);
    // An empty drop table gives nothing (and has been reported).
    if (!chip)
        return;
    // Linked and reserved at once, so the cell is not offered again while the chip is on its way.
    cell->chip = chip;
    chip->falling = 1;
    chip->targetX = cell->column + 0.5f;
    chip->targetY = cell->row + 0.5f;
    cell->reserved = true;
}
