/*
 * Runs the show after a won level as a state machine driven by update. start collects the
 * candidate cells and speeds up the board's falls; the win scene then plays, and its finish moves
 * the run on to settling, where match passes run until nothing more happens. Next, while the limit
 * lasts, random plain chips become bonus chips, each costing a move or 3 seconds. Finally the
 * bonus chips go off one per step. Each step waits STEP seconds, a still board, no pending tasks
 * and no tutorial lesson; restoreFalls gives the acceleration back at the end, on reset and on
 * destruction.
 */
#include "game_helpers/level_end_helper.h"

#include <algorithm>

#include "board/behavior.h"
#include "board/board_renderer.h"
#include "board/chip.h"
#include "board/chip_manager.h"
#include "board/game_field.h"
#include "board/task_manager.h"
#include "board/view/field_scene.h"
#include "game_helpers/bonus.h"
#include "game_helpers/bonus_chip_helper.h"
#include "game_helpers/helper_sound.h"
#include "game_helpers/limit_helper.h"
#include "log_system.h"
#include "meta/player_profile.h"
#include "random.h"
#include "tutorial/tutorial_registry.h"

namespace {

const char* const END_SOUND = "fusion_chip_effect_sound";
const char* const END_SCENE = "level_bonus_end_effects_xml";
const char* const WIN_SCENE_NAME = "win_effect_scene_xml";
constexpr int WIN_SCENE_LAYER = 3;
// Picked in turn by conversions % 3: the first conversion makes a bomb, the second a horizontal
// wave, the third a vertical wave, and the fourth a bomb again.
const char* const CONVERSION_NAMES[3] = {"Bomb_%s", "WaveHor_%s", "WaveVer_%s"};

}  // namespace

LevelEndHelper::LevelEndHelper() : profile(gameProfile())
{
    sound = acquireHelperSound(END_SOUND);
    scene = loadFieldScene(END_SCENE);
}

LevelEndHelper::~LevelEndHelper()
{
    restoreFalls();
    forgetSceneEffect(effect, this);
    releaseHelperSound(sound);
}

void LevelEndHelper::start(LimitHelper* levelLimit)
{
    // A second call does nothing until reset clears started.
    if (started)
        return;
    started = true;
    state = WIN_SCENE;
    limit = levelLimit;
    cells.clear();
    passedOver.clear();
    GameField* field = currentGameField();
    if (!field)
        return;
    // Row 0 is left out; only cells whose solidity is positive become candidates for conversion.
    for (int row = 1; row <= field->lastRow(); ++row)
        for (int column = 0; column < field->columnCount(); ++column)
            if (FieldCell* cell = field->cellAt(column, row); cell && cell->solidity > 0)
                cells.push_back(cell);
    // The run's steps wait for a still board: every fall shortens them.
    quickened = field;
    // Kept so restoreFalls can put the board's own acceleration back.
    ordinaryAcceleration = field->chipAcceleration;
    field->chipAcceleration = field->payoutChipAcceleration;
}

void LevelEndHelper::restoreFalls()
{
    // Only the board that was sped up gets its value back; another board in its place keeps its
    // own.
    if (quickened && quickened == currentGameField())
        quickened->chipAcceleration = ordinaryAcceleration;
    quickened = nullptr;
}

void LevelEndHelper::reset()
{
    restoreFalls();
    forgetSceneEffect(effect, this);
    started = false;
    done = false;
    state = WIN_SCENE;
}

bool LevelEndHelper::limitReached() const
{
    // A level without a limit has nothing to pay out.
    return !limit || limit->isLimitReached();
}

void LevelEndHelper::update(float dt)
{
    GameField* field = currentGameField();
    if (!started || done || !field || tutorialLessonActive() || field->moving || field->taskManager->count > 0)
        return;
    switch (state) {
    case WIN_SCENE: {
        state = WAITING;
        HelperLevel* level = currentGameLevel();
        if (level)
            level->setAmbientVolume(0.0f);
        if (field->renderer) {
            effect = new SceneEffect(WIN_SCENE_NAME, WIN_SCENE_LAYER, boardCentre(*field), 0.0f, "init");
            effect->addListener(this);
            field->renderer->effectList().add(effect);
        } else {
            // state is already WAITING here, so a board without a renderer goes straight on to
            // SETTLING.
            onSceneEffectFinished(nullptr);
        }
        conversions = 0;
        timer = STEP;
        break;
    }
    case WAITING:
        break;
    case SETTLING:
        timer -= dt;
        if (timer <= 0.0f) {
            timer = STEP;
            // A false result from the pass ends settling: an unused limit goes on to conversion, a
            // used-up one straight to detonation.
            if (!field->runMatchPass(true))
                state = limitReached() ? DETONATING : CONVERTING;
        }
        break;
    case CONVERTING:
        timer -= dt;
        if (timer <= 0.0f) {
            // A skipped cell still returns true, so it uses one step like a real conversion.
            if (!convert())
                state = DETONATING;
            timer = STEP;
        }
        break;
    case DETONATING:
        timer -= dt;
        if (timer <= 0.0f) {
            if (!detonate()) {
                state = FINISHED;
                done = true;
                // done stops every later update before the switch.
                restoreFalls();
            }
            timer = STEP;
        }
        break;
    default:
        break;
    }
}

void LevelEndHelper::onSceneEffectFinished(SceneEffect*)
{
    effect = nullptr;
    // A finish arriving in any other state only drops the pointer.
    if (state != WAITING)
        return;
    state = SETTLING;
    if (HelperLevel* level = currentGameLevel())
        level->setAmbientVolume(profile ? profile->musicVolume : 1.0f);
}

bool LevelEndHelper::convert()
{
    GameField* field = currentGameField();
    // Every cell tried: nothing is left to convert.
    if (!field || cells.empty())
        return false;
    // Swap-and-pop removal, so each cell is tried at most once: with 5 cells and index 2, the last
    // cell moves to slot 2 and 4 remain.
    const size_t index = static_cast<size_t>(VQ::rand()) % cells.size();
    FieldCell* cell = cells[index];
    cells[index] = cells.back();
    cells.pop_back();
    Chip* chip = cell->chip;
    // These chips are skipped but the run goes on: no chip, a released chip, a negative colour,
    // more than one layer, no simple behaviour, or a colour with no bonus letter.
    if (!chip || chip->released || chip->colour < 0 || chip->layers.size() != 1 ||
        !chip->hasBehavior(BEHAVIOR_SIMPLE) || !*bonusColourLetter(chip->colour))
        return true;

    const std::string name = VQ::formatString(CONVERSION_NAMES[conversions % 3], bonusColourLetter(chip->colour));
    chip->released = true;
    chip->layers.deleteAll();
    putChipInCell(*field, *cell, name);
    playHelperSound(sound);

    // A move costs one animated count-down; time costs 3 seconds floored at 0, so 7 s left gives
    // 4, then 1, then 0: three conversions.
    if (auto* moves = dynamic_cast<MoveLimitHelper*>(limit))
        moves->setMoves(moves->moves - 1, false);
    else if (auto* timer = dynamic_cast<TimerHelper*>(limit)) {
        timer->timeLeft = std::max(timer->timeLeft - SECONDS_PER_CONVERSION, 0.0f);
        timer->showTime();
    }
    ++conversions;
    return !limitReached();
}

bool LevelEndHelper::detonate()
{
    GameField* field = currentGameField();
    // passedOver is kept between steps and cleared only by start.
    return field && detonateNextBonusChip(*field, passedOver);
}
