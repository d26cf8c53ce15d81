// Destroying chips layer by layer: the score, the tile under the chip, the
// walls beside it, the fall delay of its column, and the match pass that
// turns lines into destroy tasks.

#include <utility>

#include "board_renderer.h"
#include "chip.h"
#include "chip_manager.h"
#include "chip_selector.h"
#include "drawable.h"
#include "field_tasks.h"
#include "game_field.h"
#include "mode.h"
#include "move_hint.h"
#include "sound_system/sound_manager.h"
#include "task_manager.h"

namespace {

// True for both bomb stages, destroy-colour and every type whose value lies from
// BEHAVIOR_WAVE_DSIDE to BEHAVIOR_SUPER_CROSS inclusive.
bool isBonusLayer(int type)
{
    return type == BEHAVIOR_BOMB_STAGE1 || type == BEHAVIOR_BOMB_STAGE2 || type == BEHAVIOR_DESTROY_COLOR ||
           (type >= BEHAVIOR_WAVE_DSIDE && type <= BEHAVIOR_SUPER_CROSS);
}

}  // namespace

// Takes one layer off the chip. A released chip, or one already hit in this pass, is left alone,
// so a chip reached by two lines or by a line and a neighbour loses only one layer per pass. The
// destroy drawables come from the top layer before it is popped. The rest of the method, from the
// cell and tile to the fall delay, runs only when that pop took the last layer.
void Chip::destroyInField(GameField* field, bool notifyNeighbours, bool force)
{
    if (released || hitThisPass)
        return;
    field->addDestroyDrawables(this);
    // Distortion only when the layer about to go is the chip's last one and a bonus, and only with
    // a renderer to draw it.
    if (layers.size() == 1 && isBonusLayer(layers.top()->type) && field->renderer) {
        DistortionSource source;
        // Cell units to board pixels: a chip at x 2.5 with cellSize 64 gives 160.
        source.x = field->cellSize * x;
        source.y = field->cellSize * y;
        source.scaleX = source.scaleY = 0.1f;
        source.duration = source.timeLeft = 0.5f;
        source.strategy = DISTORTION_EXPLOSION;
        field->renderer->pushDistortionSource(source);
    }
    // Taken before the pop so the mode and the fall delay see the chip's types, column and row as
    // they were.
    const ChipSnapshot snapshot(*this);
    DestroyResult result = layers.popTopAndDestroy(field, this, force);
    if (field->moveHint)
        field->moveHint->reset();
    Mode* mode = field->mode();
    if (mode)
        mode->addScore(result, this);
    // Marked before the neighbours are told; the mark lasts until the frame clears it, so any
    // later call in this pass returns at the top.
    hitThisPass = true;
    if (notifyNeighbours)
        field->hitNeighbours(this);
    // A chip with layers left stays where it is.
    if (!layers.empty())
        return;

    selected = false;
    released = true;
    // A falling chip is looked up at its target, the cell reserved for it; a resting chip at its
    // own position.
    FieldCell* cell = falling ? field->cellAt(targetX, targetY) : field->cellAt(x, y);
    // A wall's cell keeps pointing at it until the next relink.
    if (!snapshot.types.empty() && !snapshot.hasAnyBehavior({BEHAVIOR_WALL, BEHAVIOR_STRONG_WALL}) && cell) {
        field->reduceCell(cell);
        if (cell->chip == this)
            cell->chip = nullptr;
    }
    layers.deleteAll();
    hitThisPass = true;
    // Idle time, counted up in update, starts again from zero.
    field->idleTime = 0.0f;
    if (!snapshot.types.empty()) {
        if (mode)
            mode->onChipDestroyed(snapshot);
        // For FALL_DELAY (0.23 s) chips above this row in this column stop and the column spawns
        // nothing. With a chip destroyed at (3, 5), chips in column 3 at rows under 5 wait.
        field->fallDelays.push_back({GameField::FALL_DELAY, snapshot.column, snapshot.row});
    }
}

// The mode may take over the reaction; a true answer ends it. Without force, only a neighbour that
// has lost its last layer counts. The layers are walked from the end of the list, and the first
// wall found decides. A plain wall or a D wall is always hit. A C wall is hit only by a neighbour
// of its own colour. Other layer types are passed over. A hit pops one layer with force.
void Chip::onNeighbourDestroyed(Chip* destroyed, GameField* field, bool force)
{
    if (hitThisPass)
        return;
    const ChipSnapshot snapshot(*this);
    Mode* mode = field->mode();
    if (mode && mode->onNeighbourDestroyed(destroyed, this))
        return;
    if (!force && !destroyed->layers.empty())
        return;
    bool hit = false;
    for (auto it = layers.objects.rbegin(); it != layers.objects.rend(); ++it) {
        const int type = (*it)->type;
        if (type == BEHAVIOR_WALL || type == BEHAVIOR_DWALL) {
            hit = true;
            break;
        }
        if (type == BEHAVIOR_CWALL) {
            hit = colour == destroyed->colour;
            break;
        }
    }
    if (!hit)
        return;
    field->addDestroyDrawables(this);
    DestroyResult result = layers.popTopAndDestroy(field, this, true);
    if (mode)
        mode->addScore(result, this);
    hitThisPass = true;
    // Reported only by the hit that took the last layer: a layerless chip
    // waits for the next relink and must not be counted again meanwhile.
    if (layers.empty() && mode)
        mode->onChipDestroyed(snapshot);
}

// Holes and plain cells (solidity 1 or less) are untouched; a tile of solidity 3 drops to 2. The
// sound plays once per frame however many tiles break, as update clears tileSoundPlayed at the
// start of each frame.
void GameField::reduceCell(FieldCell* cell)
{
    if (!cell || cell->solidity <= 1)
        return;
    cell->solidity = std::max(cell->solidity - 1, 1);
    if (Mode* current = mode())
        current->onTileHit(cell);
    // At the cell's top-left corner in board pixels: column 2 with cellSize 64 gives x 128.
    if (renderer && renderer->hasTileExplosion())
        renderer->playTileExplosion(VQ::Vector2f(static_cast<float>(cellSize * cell->column),
                                                 static_cast<float>(cellSize * cell->row)));
    if (!tileSoundPlayed) {
        if (VQ::SoundManager* sound = VQ::SoundManager::instancePtr())
            sound->createAndPlay(tileSound);
        tileSoundPlayed = true;
    }
}

// Finds the chip's cell by truncating its position: (2.5, 4.5) gives (2, 4). Then it tries the
// cells above, left, right and below. Row 0 is skipped, so spawn-row chips are never hit. Force is
// false, so a neighbour reacts only once this chip has no layers left.
void GameField::hitNeighbours(Chip* chip)
{
    const int column = static_cast<int>(chip->x);
    const int row = static_cast<int>(chip->y);
    const int offsets[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
    for (const auto& offset : offsets) {
        const int c = column + offset[0];
        const int r = row + offset[1];
        if (c < 0 || c >= columnCount() || r < 1 || r > lastRow())
            continue;
        if (Chip* neighbour = rows[r][c].chip)
            neighbour->onNeighbourDestroyed(chip, this, false);
    }
}

// Each drawable of the top layer is cloned and owned by effectDrawables, which deletes it once it
// is no longer alive. Placed at the cell's top-left: a chip at x 2.5 with cellSize 64 gives 160 -
// 32 = 128.
void GameField::addDestroyDrawables(Chip* chip)
{
    const Behavior* top = chip->layers.top();
    if (!top)
        return;
    const int half = cellSize / 2;
    for (const Drawable* drawable : top->OnDestroyDrawables.objects) {
        Drawable* copy = drawable->clone();
        effectDrawables.push_back({copy, cellSize * chip->x - half, cellSize * chip->y - half, copy->layer});
    }
}

// Unless forced, nothing is matched while the level is busy or tasks are pending. Destroyed chips
// tell their neighbours.
bool GameField::runMatchPass(bool force)
{
    if (rows.empty())
        return false;
    if (!force && (levelBusyCount() > 0 || taskManager->count > 0))
        return false;
    bool found = false;
    runMatchScan(found, true);
    return found;
}

// Unlike runMatchPass, pending tasks do not stop it; only the level's busy count does.
bool GameField::runSettlingScan()
{
    if (rows.empty() || levelBusyCount() > 0)
        return false;
    bool found = false;
    runMatchScan(found, false);
    return found;
}

// Marks every cell that is part of three or more chips of one colour in a row or column. The loop
// runs one step past the end with no chip, so a stretch reaching the edge is closed too. For
// colours A A A B, i = 1 and 2 lengthen the stretch to 3; at i = 3, cells 0 to 2 are marked and
// the stretch restarts at 1. An empty cell sets it to 0.
void GameField::markPossibleRuns()
{
    const int width = columnCount();
    const int height = lastRow() + 1;
    // Flat index row * width + column; cellOf gives (row, column).
    possibleRuns.assign(static_cast<size_t>(width) * height, 0);
    // A run is a stretch of neighbouring chips of one colour, whatever else
    // a selector asks of its members: only a cell in three or more such
    // cells in a line can start a selection.
    const auto markLine = [&](int length, auto cellOf) {
        const Chip* previous = nullptr;
        int stretch = 0;
        for (int i = 0; i <= length; ++i) {
            const Chip* chip = i < length ? rows[cellOf(i).first][cellOf(i).second].chip : nullptr;
            if (chip && previous && chip->colour == previous->colour) {
                ++stretch;
                continue;
            }
            for (int k = i - stretch; stretch >= 3 && k < i; ++k)
                possibleRuns[static_cast<size_t>(cellOf(k).first) * width + cellOf(k).second] = 1;
            stretch = chip ? 1 : 0;
            previous = chip;
        }
    };
    for (int row = 0; row < height; ++row)
        markLine(width, [row](int i) { return std::pair<int, int>(row, i); });
    for (int column = 0; column < width; ++column)
        markLine(height, [column](int i) { return std::pair<int, int>(i, column); });
}

// Scans from the bottom row up, left to right. Until the first match it asks selectors only at
// marked cells. The marks are computed once, before the scan. A mode that takes the selection
// counts as found and makes no tasks. Otherwise each row or column run of three or more becomes
// one DestroyChipTask per member, delayed by MATCH_DESTROY_DELAY (0.12 s).
void GameField::runMatchScan(bool& found, bool notifyNeighbours)
{
    Mode* current = mode();
    markPossibleRuns();
    // What a match sets off may change the board under the scan: from the
    // first match on, every chip is asked.
    bool boardChanged = false;
    for (int row = lastRow(); row >= 0; --row) {
        for (int column = 0; column < columnCount(); ++column) {
            Chip* chip = rows[row][column].chip;
            if (!chip || !chip->selector)
                continue;
            if (!boardChanged && !possibleRuns[static_cast<size_t>(row) * columnCount() + column])
                continue;
            ChipSelection selection = chip->selector->select(this, chip);
            if (matchCount(selection) == 0)
                continue;
            boardChanged = true;
            if (current && current->onMatch(selection)) {
                found = true;
                continue;
            }
            for (const std::vector<Chip*>* run : {&selection.rowRun, &selection.columnRun}) {
                if (run->size() < 3)
                    continue;
                for (Chip* member : *run) {
                    auto task = std::make_unique<DestroyChipTask>(member, this, notifyNeighbours);
                    task->delay = MATCH_DESTROY_DELAY;
                    taskManager->addTask(std::move(task));
                }
                found = true;
            }
        }
    }
}

// Row 0 and holes (solidity 0) are left out.
bool GameField::isUnsettled() const
{
    for (int row = 1; row <= lastRow(); ++row)
        for (const FieldCell& cell : rows[row])
            if (cell.solidity > 0 && (!cell.chip || cell.chip->falling))
                return true;
    return false;
}

// The chip pool is checked as well, so a falling chip counts even where no cell links it.
bool GameField::isIdle() const
{
    if (!active || rows.empty() || !levelBeginReported || appearance->isRunning())
        return false;
    if (taskManager->count > 0 || moving || !fallDelays.empty() || suspendTime > 0.0f || holdTime > 0.0f ||
        isUnsettled() || hasBombStage2Chip())
        return false;
    for (const auto& chip : chipManager->chips)
        if (!chip->released && chip->falling)
            return false;
    return true;
}
