/*
 * Runs the colour destroyer and the colour transformer as tasks that are polled every frame. Each
 * task keeps a cell cursor and an effect, and each run call either waits for the effect or moves
 * the cursor through scanFrom to the next chip of its colour. The destroyer removes the chip the
 * effect reached and sends the effect on. The transformer waits a short interval between chips,
 * replaces each chip with a bomb or wave prototype, and then queues a destroyer for the same
 * colour.
 */
#include "color_tasks.h"

#include "board_renderer.h"
#include "chip.h"
#include "chip_manager.h"
#include "chip_prototype.h"
#include "game_field.h"
#include "log_system.h"
#include "task_manager.h"

namespace {

const char* const EFFECT_SCENE = "color_fly_effect_xml";

// Cell coordinates are scaled by the cell size, so with cellSize 64 a chip at (3, 2) sits at (192,
// 128).
VQ::Vector2f boardPixels(const GameField* field, const Chip* chip)
{
    return VQ::Vector2f(field->cellSize * chip->x, field->cellSize * chip->y);
}

// Walks the cells from the cursor in reading order (rows 1 .. gridHeight)
// and hands every eligible chip to `visit`; true from `visit` stops the walk
// with the cursor on that chip. True when stopped, false when the walk is
// exhausted.
template <typename Eligible, typename Visit>
bool scanFrom(GameField* field, int& column, int& row, Eligible eligible, Visit visit)
{
    // The column resets to 0 only when a row ends, so a walk resumed on a later call continues
    // from the stored cell rather than from the start of the row.
    for (; row <= field->lastRow(); ++row, column = 0) {
        for (; column < field->columnCount(); ++column) {
            Chip* chip = field->rows[row][column].chip;
            if (chip && !chip->released && eligible(chip) && visit(chip))
                return true;
        }
    }
    return false;
}

// The effect starts on the colour destroyer and flies to the first chip.
ScenePathEffect* startEffect(GameField* field, int colour, const Chip* source, const Chip* first,
                             std::unique_ptr<ScenePathEffect>& ownEffect)
{
    auto* effect = new ScenePathEffect(EFFECT_SCENE, colourEffectName(colour));
    effect->placeAt(boardPixels(field, source));
    if (field->renderer)
        field->renderer->effectList().add(effect);
    else
        ownEffect.reset(effect);
    effect->sendTo(boardPixels(field, first));
    return effect;
}

}  // namespace

const char* colourEffectName(int colour)
{
    static const char* const names[6] = {"red", "green", "blue", "purple", "yellow", "orange"};
    return colour >= 0 && colour < 6 ? names[colour] : "all";
}

const char* colourLetter(int colour)
{
    // The suffixes read "_R" .. "_O".
    return colour >= 0 && colour < 6 ? CHIP_COLOUR_SUFFIXES[colour] + 1 : "";
}

ColorDestroyerTask::ColorDestroyerTask(GameField* board, Chip* sourceChip, int colourValue)
    : field(board), source(sourceChip), colour(colourValue)
{
    blockWhileRunning = true;
    blockWhileDelayed = true;
}

bool ColorDestroyerTask::run(float)
{
    if (effect && !effect->arrived)
        return false;
    const int wanted = colour;
    auto eligible = [wanted](const Chip* chip) {
        // With colour -1 any coloured chip qualifies, and chips with BEHAVIOR_DESTROY_COLOR are
        // never taken, so destroyers are left alone.
        const bool colourMatches = wanted == -1 ? chip->colour != -1 : chip->colour == wanted;
        return colourMatches && (chip->canIterateWithGroup() || chip->hasBehavior(BEHAVIOR_SIMPLE)) &&
               !chip->hasBehavior(BEHAVIOR_DESTROY_COLOR);
    };
    bool destroyed = false;
    // The first call only starts the effect at the first eligible chip. After each arrival one
    // pass runs: the first eligible chip from the cursor, which is the reached chip if it still
    // qualifies, is destroyed. The walk then moves on to the next eligible chip, sends the effect
    // there and stops with the cursor on it.
    const bool waiting = scanFrom(field, column, row, eligible, [&](Chip* chip) {
        if (!effect) {
            effect = startEffect(field, colour, source, chip, ownEffect);
            return true;
        }
        if (!destroyed) {
            chip->destroyInField(field, true, false);
            destroyed = true;
            return false;
        }
        effect->sendTo(boardPixels(field, chip));
        return true;
    });
    if (waiting)
        return false;
    // The walk is exhausted, so the effect plays its ending and true is returned. If no chip was
    // ever eligible, no effect was made.
    if (effect)
        effect->startEndMarker();
    return true;
}

ColorTransformerTask::ColorTransformerTask(GameField* board, int colourValue, Chip* sourceChip, int kindValue)
    : field(board), colour(colourValue), source(sourceChip), kind(kindValue)
{
    blockWhileRunning = true;
    blockWhileDelayed = true;
}

bool ColorTransformerTask::run(float dt)
{
    if (effect && !effect->arrived)
        return false;
    // The interval counts down only after the effect has arrived, so each transform waits for both
    // the flight and TRANSFORM_INTERVAL, and the first chip also waits 0.08 s.
    timer -= dt;
    if (timer > 0.0f)
        return false;
    const int wanted = colour;
    auto eligible = [wanted](const Chip* chip) {
        return chip->colour == wanted && chip->canIterateWithGroup() && chip->hasBehavior(BEHAVIOR_SIMPLE) &&
               chip->layers.size() <= 1;
    };
    bool transformed = false;
    // The order is the reverse of the destroyer's: the chip under the cursor is transformed first,
    // then the effect is sent to the next eligible chip and the walk stops there.
    const bool waiting = scanFrom(field, column, row, eligible, [&](Chip* chip) {
        if (!effect) {
            effect = startEffect(field, colour, source, chip, ownEffect);
            return true;
        }
        if (transformed) {
            effect->sendTo(boardPixels(field, chip));
            return true;
        }
        transform(chip);
        transformed = true;
        return false;
    });
    if (waiting)
        return false;
    if (effect)
        effect->startEndMarker();
    // Once no eligible chip is left, a destroyer for the same source and colour is queued.
    field->taskManager->addTask(std::make_unique<ColorDestroyerTask>(field, source, colour));
    return true;
}

void ColorTransformerTask::transform(Chip* chip)
{
    const char* letter = colourLetter(chip->colour);
    std::string name;
    // Waves alternate by count: the first chip (count 0) becomes WaveVer_ and the second WaveHor_.
    // Bombs always take the SimpleBomb_ name, as in SimpleBomb_R.
    if (kind == BEHAVIOR_SIMPLE_BOMB)
        name = VQ::formatString("SimpleBomb_%s", letter);
    else
        name = VQ::formatString(count % 2 ? "WaveHor_%s" : "WaveVer_%s", letter);
    const float x = chip->x, y = chip->y;
    FieldCell* cell = field->cellAt(x, y);
    chip->hitThisPass = false;
    chip->destroyInField(field, true, false);
    // A replacement is made only when the cell is empty or holds a released chip with no layers. A
    // failed createChip leaves the cell as it is.
    if (cell && field->chipManager && (!cell->chip || (cell->chip->layers.empty() && cell->chip->released))) {
        if (Chip* made = field->chipManager->createChip(name, cell->column, cell->row, 1, UserDataMap())) {
            // The new chip rests on the old position but is flagged falling, and collectRuns
            // starts no run from a falling chip.
            made->falling = 1;
            made->x = made->targetX = x;
            made->y = made->targetY = y;
            cell->chip = made;
        }
    }
    ++count;
    timer = TRANSFORM_INTERVAL;
}
