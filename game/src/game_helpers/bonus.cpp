/*
 * Carries out the four panel bonuses and the tasks that finish them. Bonus::start plays the
 * bonus's marker of the shared scene, holds the level and spends one of the stock. When that scene
 * ends, the bonus's onSceneEffectFinished queues chip destructions, flights and sounds on the
 * current field, then adds a task. For the comet, lightning and arrows that task is an
 * UnlockerTask, which gives the board back after a fixed delay. For the detonator it is a
 * DetonateTask, which sets off bonus chips one per settled board and then releases the level.
 * ChipSceneEffect is the detonator's marker scene: it flies onto a chip and rides on it.
 */
#include "game_helpers/bonus.h"

#include <algorithm>

#include "animationeditor/scene_node.h"
#include "board/board_renderer.h"
#include "board/chip.h"
#include "board/chip_manager.h"
#include "board/game_field.h"
#include "board/task_manager.h"
#include "board/view/field_scene.h"
#include "game_helpers/bonus_gold_helper.h"
#include "game_helpers/goals_helper.h"
#include "game_helpers/helper_sound.h"
#include "meta/game_properties.h"
#include "meta/player_profile.h"
#include "meta/workspace.h"
#include "particle_system.h"
#include "random.h"

namespace {

const char* const BONUS_SCENE = "bonus_effects_scene_xml";
const char* const COMET_SOUND = "comet_bonus_sound";
const char* const LIGHT_SOUND = "light_bonus_sound";
const char* const ARROW_SCENE = "bonus_arrow_effect_xml";
const char* const DETONATE_SCENE = "bonus_detonate_effect_xml";
constexpr int EFFECT_LAYER = 1000;
// Seconds of stagger per board row, used by the comet's and lightning's destruction times and
// flight lengths.
constexpr float ROW_STEP = 0.125f;

bool hasGoal(const int kinds[2], int kind)
{
    return kinds[0] == kind || kinds[1] == kind;
}

// Takes fractional and negative cells, so flights can start or end off the board; with cellSize
// 80, column 2 and row 3 give (200, 280).
VQ::Vector2f cellPixel(const GameField& field, float column, float row)
{
    const float size = static_cast<float>(field.cellSize);
    return {size * (column + 0.5f), size * (row + 0.5f)};
}

// The effect list takes ownership of the effect; without a renderer the effect is deleted here, so
// callers can always hand over a new object.
void addEffect(GameField& field, GameFieldEffect* effect)
{
    if (field.renderer)
        field.renderer->effectList().add(effect);
    else
        delete effect;
}

// Without a particle system the flying effect still runs, only with no particles.
void addFlight(GameField& field, const char* particles, const VQ::Vector2f& from, const VQ::Vector2f& to,
               float seconds, float delay)
{
    VQ::ParticleSystem* system = VQ::ParticleSystem::instancePtr();
    addEffect(field, new FlyingEffect(system ? system->create(particles) : nullptr, from, to, seconds, delay));
}

// The board is held while a bonus plays.
void holdLevel(bool holdBoard)
{
    if (HelperLevel* level = currentGameLevel())
        level->holdBusy();
    // Spawning and gravity stop only when asked; the detonator passes false, so chips keep falling
    // and spawning between its detonations.
    if (GameField* field = currentGameField(); field && holdBoard) {
        field->spawnEnabled = false;
        field->gravityEnabled = false;
    }
}

// Undoes holdLevel, but turns spawning and gravity back on even when they were never stopped. It
// also re-enables the panel and redraws its buttons.
void releaseLevel(BonusGoldHelper* panel)
{
    if (HelperLevel* level = currentGameLevel())
        level->releaseBusy();
    if (GameField* field = currentGameField()) {
        field->spawnEnabled = true;
        field->gravityEnabled = true;
    }
    if (panel) {
        panel->enabled = true;
        panel->refreshButtons();
    }
}

// Does a chip of the board count for one of the level's goals, as the
// comet and the arrows weigh them?
bool isGoalChip(const Chip& chip, const int goalKinds[2])
{
    return (hasGoal(goalKinds, GOAL_WALLS) &&
            (chip.hasBehavior(BEHAVIOR_WALL) || chip.hasBehavior(BEHAVIOR_DWALL) || chip.hasBehavior(BEHAVIOR_CWALL))) ||
           (hasGoal(goalKinds, GOAL_STRONG_WALLS) && chip.hasBehavior(BEHAVIOR_STRONG_WALL)) ||
           (hasGoal(goalKinds, GOAL_CHIP_UP) && chip.hasBehavior(BEHAVIOR_CHIP_UP));
}

}  // namespace

PlayerProfile* gameProfile()
{
    const GameProperties* properties = GameProperties::instancePtr();
    return properties ? properties->profile() : nullptr;
}

// The y sits one extra cell lower on even-height boards. With cellSize 80 and width 8, height 9
// gives (320, 400), while height 8 gives (320, 360 + 80 = 440).
VQ::Vector2f boardCentre(const GameField& field)
{
    const float size = static_cast<float>(field.cellSize);
    float y = (field.gridHeight + 1) * size * 0.5f;
    if (field.gridHeight % 2 == 0)
        y += size;
    return {size * field.gridWidth * 0.5f, y};
}

// The returned pointer is not owned, since the effect list owns the effect. Callers keep it only
// so forgetSceneEffect can unsubscribe them later.
SceneEffect* playBonusScene(const char* marker, SceneEffectListener* listener)
{
    GameField* field = currentGameField();
    if (!field || !field->renderer)
        return nullptr;
    auto* effect = new SceneEffect(BONUS_SCENE, EFFECT_LAYER, boardCentre(*field), 0.0f, marker);
    effect->addListener(listener);
    field->renderer->effectList().add(effect);
    return effect;
}

// The effect is touched only after it is found on the live effect list, since the list may already
// have destroyed it. The caller's pointer is nulled in every case.
void forgetSceneEffect(SceneEffect*& effect, SceneEffectListener* listener)
{
    GameField* field = currentGameField();
    if (effect && field && field->renderer) {
        const auto& effects = field->renderer->effectList().effects;
        if (std::find(effects.begin(), effects.end(), effect) != effects.end()) {
            auto& listeners = effect->listeners;
            listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
        }
    }
    effect = nullptr;
}

// The chip must not be null. Any one layer whose type lies in the inclusive range is enough.
bool hasBonusLayer(const Chip* chip)
{
    for (const Behavior* layer : chip->layers.objects)
        if (layer->type >= BEHAVIOR_BOMB_STAGE1 && layer->type <= BEHAVIOR_SUPER_STAR)
            return true;
    return false;
}

// Walks the chips in the manager's order and acts on the first live bonus chip not already passed
// over. Returning true asks the caller to come back later, either because a chip is still going
// off or because one was just set off.
bool detonateNextBonusChip(GameField& field, std::set<const Chip*>& passedOver)
{
    if (!field.chipManager)
        return false;
    for (const auto& owned : field.chipManager->chips) {
        Chip* chip = owned.get();
        if (chip->released || passedOver.count(chip) || !hasBonusLayer(chip))
            continue;
        if (chip->hasBehavior(BEHAVIOR_BOMB_STAGE2))
            return true;
        // The top layer and the layer count are taken before the destroy. A chip that was
        // released, or whose layers changed, counts as set off.
        const Behavior* top = chip->layers.top();
        const size_t layers = chip->layers.size();
        chip->destroyInField(&field, true, false);
        if (chip->released || chip->layers.size() != layers || chip->layers.top() != top)
            return true;
        // A layer that refuses to go would hold the level for ever.
        passedOver.insert(chip);
    }
    return false;
}

Chip* putChipInCell(GameField& field, FieldCell& cell, const std::string& name)
{
    // The cell gets the result even when creation fails, so a missing prototype leaves the cell
    // empty.
    Chip* made = field.chipManager ? field.chipManager->createChip(name, cell.column, cell.row, 1, UserDataMap())
                                   : nullptr;
    if (made) {
        // The position and its target are both the cell centre, so the chip does not slide. For
        // example, column 3 and row 5 give (3.5, 5.5).
        made->falling = 1;
        made->x = made->targetX = cell.column + 0.5f;
        made->y = made->targetY = cell.row + 0.5f;
    }
    cell.chip = made;
    return made;
}

// --- Bonus ---

int Bonus::activate()
{
    // The base version only reports the kind. The four bonuses override it to call start.
    return getType();
}

int Bonus::start(const char* marker, SceneEffectListener* listener, bool holdBoard)
{
    // A previous scene of this bonus is unsubscribed first, so one listener is never told twice.
    forgetSceneEffect(effect, listener);
    effect = playBonusScene(marker, listener);
    if (panel)
        panel->hold();
    holdLevel(holdBoard);
    const int kind = getType();
    // The panel's profile is used when there is a panel; otherwise the game's profile is used.
    if (PlayerProfile* profile = panel ? panel->profile : gameProfile())
        // The tutorial fires a bonus without stock: the stock stays at 0.
        profile->bonusCounts[static_cast<size_t>(kind)] = std::max(profile->bonusCounts[static_cast<size_t>(kind)] - 1, 0);
    // Without a board renderer nothing plays: the bonus goes off at once.
    if (!effect)
        listener->onSceneEffectFinished(nullptr);
    return kind;
}

// --- CometBonus ---

CometBonus::CometBonus(int goalKind1, int goalKind2) : goalKinds{goalKind1, goalKind2}
{
    sound = acquireHelperSound(COMET_SOUND);
}

CometBonus::~CometBonus()
{
    forgetSceneEffect(effect, this);
    releaseHelperSound(sound);
}

// Picks up to three columns and drops a meteor down each. A column counts for a goal when any of
// rows 1 to height has a goal tile (solidity above 1) or a live goal chip. A column is usable when
// any of those cells has solidity above 0.
void CometBonus::onSceneEffectFinished(SceneEffect*)
{
    effect = nullptr;
    GameField* field = currentGameField();
    if (!field)
        return;
    const int width = field->gridWidth, height = field->gridHeight;
    std::vector<int> goalColumns;
    std::vector<int> usable;
    for (int column = 0; column < width; ++column) {
        bool goal = false, solid = false;
        for (int row = 1; row <= height; ++row) {
            const FieldCell* cell = field->cellAt(column, row);
            if (!cell)
                continue;
            solid = solid || cell->solidity > 0;
            goal = goal || (hasGoal(goalKinds, GOAL_TILES) && cell->solidity > 1) ||
                   (cell->chip && !cell->chip->released && isGoalChip(*cell->chip, goalKinds));
        }
        if (goal)
            goalColumns.push_back(column);
        if (solid)
            usable.push_back(column);
    }
    std::vector<int> columns;
    if (!goalColumns.empty())
        columns.push_back(goalColumns[static_cast<size_t>(VQ::rand()) % goalColumns.size()]);
    // A narrow board takes the columns it has.
    const size_t wanted = std::min<size_t>(3, std::max(usable.size(), columns.size()));
    while (columns.size() < wanted) {
        const int candidate = VQ::rand() % width;
        if (std::find(columns.begin(), columns.end(), candidate) == columns.end() &&
            std::find(usable.begin(), usable.end(), candidate) != usable.end())
            columns.push_back(candidate);
    }
    std::sort(columns.begin(), columns.end());

    const Workspace* workspace = gameWorkspace();
    const bool portrait = workspace && workspace->isPortrait();
    // In landscape with height 9, the flight lasts (9 + 5) * 0.125 = 1.75 s and the lead is 0.25
    // s. In portrait the meteor starts and ends further off the board, so both times grow with
    // height.
    const float flight = portrait ? (3 * height + 3) * ROW_STEP : (height + 5) * ROW_STEP;
    const float lead = portrait ? (height + 1) * ROW_STEP : 0.25f;
    for (size_t index = 0; index < columns.size(); ++index) {
        const int column = columns[index];
        // Columns start 0.3 s apart: the first at 0.3 s, the second at 0.6 s, the third at 0.9 s.
        const float start = (index + 1) * 0.3f;
        // Rows 0 to height are swept. In landscape, row 4 of the first column goes at 4 * 0.125 +
        // 0.3 + 0.25 = 1.05 s.
        for (int row = 0; row <= height; ++row)
            if (const FieldCell* cell = field->cellAt(column, row); cell && cell->chip)
                field->queueDestroyChipInCell(column, row, row * ROW_STEP + start + lead);
        const float fromRow = portrait ? -(height + 1.0f) : -2.0f;
        const float toRow = portrait ? 2.0f * (height + 1) : height + 3.0f;
        addFlight(*field, "meteorite_fx", cellPixel(*field, column, fromRow), cellPixel(*field, column, toRow), flight,
                  start);
        addEffect(*field, new SoundEffect(sound, start + lead));
    }
    auto unlocker = std::make_unique<UnlockerTask>(panel, this);
    // The unlocker waits the flight time alone, not counting the start offsets of the columns.
    unlocker->delay = flight;
    field->taskManager->addTask(std::move(unlocker));
}

// --- LightBonus ---

LightBonus::LightBonus()
{
    sound = acquireHelperSound(LIGHT_SOUND);
}

LightBonus::~LightBonus()
{
    forgetSceneEffect(effect, this);
    releaseHelperSound(sound);
}

// Sweeps every other row, starting at row 1, outward from the middle column. Each row starts at
// row * 0.125 s, and each step outward adds 0.05 s.
void LightBonus::onSceneEffectFinished(SceneEffect*)
{
    effect = nullptr;
    GameField* field = currentGameField();
    if (!field)
        return;
    const int centre = field->gridWidth / 2;
    const float step = 0.05f;
    for (int row = 1; row <= field->lastRow(); row += 2) {
        const float start = row * ROW_STEP;
        for (int k = 0; k <= centre; ++k)
            for (int column : {centre - k, centre + k}) {
                if (const FieldCell* cell = field->cellAt(column, row); cell && cell->chip)
                    field->queueDestroyChipInCell(column, row, start + k * step);
                if (k == 0)
                    break;
            }
        const VQ::Vector2f from = cellPixel(*field, static_cast<float>(centre), static_cast<float>(row));
        const float size = static_cast<float>(field->cellSize);
        // Two beams leave the centre cell, one toward x = 0 and one toward the last column, each
        // lasting as long as the sweep.
        addFlight(*field, "light_fx", from, {0.0f, from.y}, centre * step, start);
        addFlight(*field, "light_fx", from, {size * (field->gridWidth - 1), from.y}, centre * step, start);
        addEffect(*field, new SoundEffect(sound, start));
    }
    auto unlocker = std::make_unique<UnlockerTask>(panel, this);
    // For width 8 the delay is 4 * 0.05 + 0.125 = 0.325 s after the task is added.
    unlocker->delay = centre * step + ROW_STEP;
    field->taskManager->addTask(std::move(unlocker));
}

// --- ArrowBonus ---

ArrowBonus::ArrowBonus(int goalKind1, int goalKind2) : goalKinds{goalKind1, goalKind2}
{
    arrowScene = loadFieldScene(ARROW_SCENE);
}

ArrowBonus::~ArrowBonus()
{
    forgetSceneEffect(effect, this);
}

// Sorts live chips into goal targets and ordinary ones. A goal target is a goal chip, or a chip on
// a goal tile that is not a rising, falling-goal or generator chip. Those three kinds are never
// ordinary targets either.
void ArrowBonus::onSceneEffectFinished(SceneEffect*)
{
    effect = nullptr;
    GameField* field = currentGameField();
    if (!field || !field->chipManager)
        return;
    std::vector<Chip*> preferred, ordinary;
    for (const auto& owned : field->chipManager->chips) {
        Chip* chip = owned.get();
        if (chip->released)
            continue;
        const FieldCell* cell = field->cellAt(chip->x, chip->y);
        const bool tileGoal = hasGoal(goalKinds, GOAL_TILES) && cell && cell->solidity > 1 &&
                              !chip->hasBehavior(BEHAVIOR_CHIP_UP) &&
                              !chip->hasBehavior(BEHAVIOR_FALLING_LEVEL_GOAL) &&
                              !chip->hasBehavior(BEHAVIOR_CHIP_GENERATOR);
        if (isGoalChip(*chip, goalKinds) || tileGoal)
            preferred.push_back(chip);
        else if (!chip->hasBehavior(BEHAVIOR_FALLING_LEVEL_GOAL) && !chip->hasBehavior(BEHAVIOR_CHIP_UP) &&
                 !chip->hasBehavior(BEHAVIOR_CHIP_GENERATOR))
            ordinary.push_back(chip);
    }
    std::vector<Chip*> picked;
    // Up to TARGETS chips are drawn at random without repeats, goal targets first, and ordinary
    // chips fill whatever is left.
    for (std::vector<Chip*>* list : {&preferred, &ordinary})
        while (picked.size() < TARGETS && !list->empty()) {
            const size_t index = static_cast<size_t>(VQ::rand()) % list->size();
            picked.push_back((*list)[index]);
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(index));
        }
    float t = 0.0f;
    for (Chip* chip : picked) {
        const int column = static_cast<int>(chip->x), row = static_cast<int>(chip->y);
        // The chips go 0.3 s apart, each 0.6 s after its arrow starts.
        field->queueDestroyChipInCell(column, row, t + 0.6f);
        if (arrowScene) {
            const float size = static_cast<float>(field->cellSize);
            // Rows 0 to 2, 3 to 5, and 6 onward each play their own arrow marker.
            const char* marker = row < 3 ? "init_0" : row < 6 ? "init_1" : "init_2";
            addEffect(*field, new SceneEffect(std::unique_ptr<AE::ISceneNode>(arrowScene->clone(nullptr)), ARROW_SCENE,
                                              EFFECT_LAYER, {size * chip->x, size * chip->y}, t, marker));
        }
        t += 0.3f;
    }
    auto unlocker = std::make_unique<UnlockerTask>(panel, this);
    // With five targets t ends at 1.5, so the unlocker's delay is 1.6 s.
    unlocker->delay = t + 0.1f;
    field->taskManager->addTask(std::move(unlocker));
}

// --- DetonateBonus ---

DetonateBonus::DetonateBonus()
{
    detonateScene = loadFieldScene(DETONATE_SCENE);
}

DetonateBonus::~DetonateBonus()
{
    forgetSceneEffect(effect, this);
}

// The detonator is usable only while some live chip carries a bonus layer.
bool DetonateBonus::canActivate()
{
    const GameField* field = currentGameField();
    if (!field || !field->chipManager)
        return false;
    for (const auto& chip : field->chipManager->chips)
        if (!chip->released && hasBonusLayer(chip.get()))
            return true;
    return false;
}

void DetonateBonus::onSceneEffectFinished(SceneEffect*)
{
    effect = nullptr;
    GameField* field = currentGameField();
    if (!field || !field->chipManager)
        return;
    const float size = static_cast<float>(field->cellSize);
    // This centre leaves out the extra cell boardCentre adds on even-height boards.
    const VQ::Vector2f centre{size * field->gridWidth * 0.5f, (field->gridHeight + 1) * size * 0.5f};
    // Each bonus chip gets a copy of the detonate scene, which flies from the centre to the chip
    // in 0.7 s.
    for (const auto& chip : field->chipManager->chips)
        if (!chip->released && hasBonusLayer(chip.get()) && detonateScene)
            addEffect(*field, new ChipSceneEffect(std::unique_ptr<AE::ISceneNode>(detonateScene->clone(nullptr)),
                                                  chip.get(), centre, 0.7f, "init"));
    // Detonating is left to the task, so chips go off one at a time after START_DELAY.
    auto task = std::make_unique<DetonateTask>(panel, this);
    task->delay = DetonateTask::START_DELAY;
    field->taskManager->addTask(std::move(task));
}

// --- UnlockerTask ---

UnlockerTask::UnlockerTask(BonusGoldHelper* owner, Bonus* source) : panel(owner), bonus(source)
{
    blockWhileDelayed = true;
}

// Runs once; returning true ends the task.
bool UnlockerTask::run(float)
{
    releaseLevel(panel);
    return true;
}

// --- DetonateTask ---

DetonateTask::DetonateTask(BonusGoldHelper* owner, Bonus* source) : panel(owner), bonus(source) {}

// Returning false keeps the task alive for another call. Each call sets off at most one chip, and
// only while the board is neither moving nor unsettled. A missing field ends the task at once.
bool DetonateTask::run(float)
{
    GameField* field = currentGameField();
    if (!field)
        return true;
    if (field->moving || field->isUnsettled())
        return false;
    if (detonateNextBonusChip(*field, passedOver))
        return false;
    // Only the level's busy hold and the panel are released here. Spawning and gravity were never
    // stopped, because the detonator starts with holdBoard false.
    if (HelperLevel* level = currentGameLevel())
        level->releaseBusy();
    if (panel) {
        panel->enabled = true;
        panel->refreshButtons();
    }
    return true;
}

// --- ChipSceneEffect ---

ChipSceneEffect::ChipSceneEffect(std::unique_ptr<AE::ISceneNode> root, Chip* target, const VQ::Vector2f& startPoint,
                                 float seconds, const char* marker)
    : duration(seconds), remaining(seconds), start(startPoint), scene(std::move(root)), chip(target)
{
    layer = LAYER;
    if (scene) {
        scene->setPosition(start);
        // The scene starts at the start point, and the marker plays from its beginning.
        if (AE::Marker* found = scene->requireMarker(marker))
            found->start(true);
    }
}

void ChipSceneEffect::update(float dt)
{
    // The effect ends once its chip is gone or released.
    if (!chip || chip->released) {
        finished = true;
        return;
    }
    const GameField* field = currentGameField();
    // Without a field the size is 0, so the target becomes the origin.
    const float size = field ? static_cast<float>(field->cellSize) : 0.0f;
    const VQ::Vector2f target{size * chip->x, size * chip->y};
    if (state == FLYING) {
        remaining = std::max(remaining - dt, 0.0f);
        // The factor f falls from 1 to 0. With a duration of 0.7, after 0.35 s f is 0.5 and the
        // scene is halfway to the chip. A zero duration puts it on the chip at once.
        const float f = duration > 0.0f ? remaining / duration : 0.0f;
        if (scene)
            scene->setPosition(target - (target - start) * f);
        if (remaining == 0.0f)
            state = ATTACHED;
    } else if (scene) {
        scene->setPosition(target);
    }
    if (scene)
        AE::ISceneNode::update(scene.get(), dt);
}

void ChipSceneEffect::draw()
{
    if (scene)
        AE::renderScene(scene.get());
}
