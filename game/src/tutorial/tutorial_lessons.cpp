/*
 * The tutorial's lessons and TutorialGame, the adapter through which they read and drive the
 * current level, answering with null or zero whenever a level, mode or panel is missing.
 * createTutorialLesson builds a lesson by class name from a Lua data table; the lesson is then
 * driven by onEvent, update, onBecomeCurrent and onWindowClosed, and moves between IDLE, ACTIVE
 * and DONE through setState. Window lessons keep a single TutorialWindow pointer, mostly disable
 * the level UI while it shows, and drop back to IDLE when the level ends under them. MultiLesson
 * runs sub-lessons one after another and forwards events, updates and cell checks to the current
 * one.
 */
#include "tutorial/tutorial_lessons.h"

#include <algorithm>
#include <lua.hpp>

#include "animationeditor/scene_node.h"
#include "board/game_field.h"
#include "board/view/game_field_renderer.h"
#include "dialogs/play_level_window.h"
#include "flow/game_level.h"
#include "flow/game_state_manager.h"
#include "flow/main_mode.h"
#include "game_helpers/bonus_gold_helper.h"
#include "log_system.h"
#include "lua_script_2.h"
#include "meta/game_properties.h"
#include "meta/player_profile.h"
#include "sprite.h"
#include "tutorial/game_event.h"
#include "tutorial/tutorial_sequence.h"
#include "tutorial/tutorial_window.h"
#include "ui/ui_widget.h"
#include "utils.h"

namespace {

// Used while no other adapter is installed.
TutorialGame gGame;
// Set by install and not owned; installing nullptr brings gGame back.
TutorialGame* gInstalled = nullptr;

// Null when there is no state manager or it has no level; every accessor below checks for that.
GameLevel* level()
{
    const GameStateManager* states = GameStateManager::instancePtr();
    return states ? states->getGameLevel() : nullptr;
}

// Null also when the level's mode is not a MainMode.
MainMode* mainMode()
{
    GameLevel* current = level();
    return current ? dynamic_cast<MainMode*>(current->mode) : nullptr;
}

BonusGoldHelper* bonusPanel()
{
    MainMode* mode = mainMode();
    return mode ? dynamic_cast<BonusGoldHelper*>(mode->getHelper(HelperKind::BonusPanel)) : nullptr;
}

// --- Reading the "data" tables ---

std::string stringOr(VQ::LuaScript2& script, const std::string& key, const std::string& fallback = "")
{
    // A missing key gives the fallback, so an absent "hor" reads as "90" where callers pass that.
    std::string value;
    return script.getString(key, value) ? value : fallback;
}

// Elements 1 and 2 of the table `key`, numbers or numeric strings; false
// (and (0, 0)) when it is missing.
bool readPair(VQ::LuaScript2& script, const std::string& key, VQ::Vector2f& out)
{
    // Reset first, so a missing table leaves (0, 0), which later code reads as no target.
    out = VQ::Vector2f(0.0f, 0.0f);
    if (!script.openTable(key))
        return false;
    float x = 0.0f, y = 0.0f;
    script.floatAt(1, x);
    script.floatAt(2, y);
    script.closeTable();
    out = VQ::Vector2f(x, y);
    return true;
}

// A Lua boolean, or a number other than 0.
bool readFlag(VQ::LuaScript2& script, const std::string& key)
{
    // A number is tested by value, so 0 is false although Lua itself counts 0 as true; a missing
    // key pushes nil and reads false. The pop leaves the Lua stack as it was.
    lua_State* state = script.state();
    script.pushField(key);
    const bool on = lua_isnumber(state, -1) ? lua_tonumber(state, -1) != 0.0 : lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    return on;
}

// A pair for both orientations under `both`, or else one under each of
// `landscape` and `portrait`.
void readOrientedPair(VQ::LuaScript2& script, const std::string& both, const std::string& landscape,
                      const std::string& portrait, VQ::Vector2f out[2])
{
    // e.g. target = {3, 4} gives (3, 4) for landscape and portrait alike; otherwise a missing
    // targetH or targetV stays (0, 0).
    if (readPair(script, both, out[0])) {
        out[1] = out[0];
        return;
    }
    readPair(script, landscape, out[0]);
    readPair(script, portrait, out[1]);
}

// Position of `name` in `names`: "arrow" among comet, light, arrow, detonator gives 2. An unknown
// name is logged and gives -1, on which the lessons finish at once.
int kindOf(const std::string& name, std::initializer_list<const char*> names, const char* key)
{
    int kind = 0;
    for (const char* known : names) {
        if (name == known)
            return kind;
        ++kind;
    }
    VQ::log(VQ::formatString("ERROR: the tutorial knows no %s \"%s\"", key, name.c_str()));
    return -1;
}

bool contains(const std::vector<int32_t>& list, int32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// An empty level matches every level. The cast means it is only for BEGIN_LEVEL events.
bool levelMatches(const std::string& level, const GameEvent* event)
{
    return level.empty() || level == static_cast<const BeginLevelGameEvent*>(event)->levelScript;
}

// Allocated here and handed straight to a window's setBlackout by every caller; offsets[0] is for
// landscape, offsets[1] for portrait.
MaskBlackout* makeMask(const LessonMask& mask)
{
    auto* blackout = new MaskBlackout(mask.file, mask.table);
    blackout->maskPadding = mask.padding;
    blackout->setOffsets(mask.offsets[0], mask.offsets[1]);
    return blackout;
}

}  // namespace

// --- The game's side ---

TutorialGame& TutorialGame::current()
{
    return gInstalled ? *gInstalled : gGame;
}

void TutorialGame::install(TutorialGame* game)
{
    gInstalled = game;
}

bool TutorialGame::levelLoaded() const
{
    const GameLevel* current = level();
    return current && current->isLoaded();
}

// Also true when there is no level, or it is not the current state or not loaded, so a lesson ends
// as soon as the level stops being played, not only on a win or a pending fail.
bool TutorialGame::levelOver() const
{
    const GameStateManager* states = GameStateManager::instancePtr();
    const GameLevel* current = level();
    if (!states || !current || states->getCurrent() != current || !current->isLoaded())
        return true;
    const MainMode* mode = mainMode();
    return mode && (mode->winRunning || mode->failPending);
}

int TutorialGame::levelBusyCount() const
{
    const GameLevel* current = level();
    return current ? current->busyCount : 0;
}

// No level or no field counts as still, so waiting lessons are not held up.
bool TutorialGame::boardStill() const
{
    const GameLevel* current = level();
    return !current || !current->field || current->field->isIdle();
}

bool TutorialGame::levelCompleted() const
{
    const MainMode* mode = mainMode();
    return mode && mode->currentLevel && mode->currentLevel->completed;
}

std::string TutorialGame::levelScript() const
{
    const MainMode* mode = mainMode();
    return mode ? mode->levelScript : std::string();
}

// Acts only on a change, so enable and disable are never called twice in a row from here.
void TutorialGame::setLevelUiEnabled(bool on)
{
    GameLevel* current = level();
    VQ::UIWidget* ui = current ? current->interfaceRoot : nullptr;
    if (!ui || ui->enabled == on)
        return;
    if (on)
        ui->enable();
    else
        ui->disable();
}

VQ::Vector2f TutorialGame::boardOrigin() const
{
    const GameLevel* current = level();
    return current && current->renderer ? current->renderer->boardOrigin() : VQ::Vector2f(0.0f, 0.0f);
}

float TutorialGame::cellSize() const
{
    const GameLevel* current = level();
    return current && current->field ? static_cast<float>(current->field->cellSize) : 0.0f;
}

VQ::Vector2f TutorialGame::anchor(const std::string& name) const
{
    const GameLevel* current = level();
    if (!current)
        return VQ::Vector2f(0.0f, 0.0f);
    const GameLevel::Anchor at = current->anchor(name);
    return VQ::Vector2f(at.x, at.y);
}

VQ::Vector2f TutorialGame::bonusButtonCenter(int kind) const
{
    const BonusGoldHelper* panel = bonusPanel();
    return panel ? panel->getButtonCenter(kind) : VQ::Vector2f(0.0f, 0.0f);
}

void TutorialGame::showFreeBonusWindow(int kind)
{
    if (BonusGoldHelper* panel = bonusPanel())
        panel->showFreeBonusWindow(kind);
}

void TutorialGame::activateBonus(int kind)
{
    if (BonusGoldHelper* panel = bonusPanel())
        panel->activateBonus(kind);
}

// Looks for the first of the window's three slots that shows `kind`, takes its node "#bonusN",
// preferring that node's child "regular", and returns its world position and size; false when no
// slot shows the kind or that slot has no node.
bool TutorialGame::boosterSlot(PlayLevelWindow* window, int kind, VQ::Vector2f& position, VQ::Vector2f& size) const
{
    if (!window)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (window->slotKinds[static_cast<size_t>(i)] != kind)
            continue;
        AE::ISceneNode* slotNode = window->sceneNode(VQ::formatString("#bonus%d", i));
        AE::ISceneNode* target = slotNode ? slotNode->findNode("regular") : nullptr;
        if (!target)
            target = slotNode;
        if (!target)
            return false;
        position = target->worldPosition;
        size = target->getSize();
        return true;
    }
    return false;
}

PlayerProfile* TutorialGame::profile() const
{
    return GameProperties::exists() ? GameProperties::instance()->profile() : nullptr;
}

void TutorialGame::setSilver(int value)
{
    if (PlayerProfile* player = profile())
        player->setSilver(value);
}

void TutorialGame::saveProfile()
{
    if (GameProperties::exists())
        GameProperties::instance()->save();
}

bool TutorialGame::isPortrait() const
{
    const GameStateManager* states = GameStateManager::instancePtr();
    return states && states->isPortrait();
}

// Centre of a cell: origin (100, 50), cell size 40, column 2, row 1 gives (200, 110). With no
// level the origin and size are zero, giving (0, 0).
VQ::Vector2f TutorialGame::cellPoint(int column, int row) const
{
    const VQ::Vector2f origin = boardOrigin();
    const float size = cellSize();
    return VQ::Vector2f(origin.x + size * (static_cast<float>(column) + 0.5f),
                        origin.y + size * (static_cast<float>(row) + 0.5f));
}

// --- Construction by class name ---

std::unique_ptr<TutorialLesson> createTutorialLesson(const std::string& className, VQ::LuaScript2& script,
                                                     TutorialLessonListener* owner)
{
    // Null for any other class name.
    if (className == "DestroyChipLesson")
        return std::make_unique<DestroyChipTutorialLesson>(script, owner);
    if (className == "MultiLesson")
        return std::make_unique<MultiTutorialLesson>(script, owner);
    if (className == "InfoLesson")
        return std::make_unique<InfoTutorialLesson>(script, owner);
    if (className == "BonusLesson")
        return std::make_unique<BonusTutorialLesson>(script, owner);
    if (className == "PassiveBonusLesson")
        return std::make_unique<PassiveBonusTutorialLesson>(script, owner);
    return nullptr;
}

// --- Window lessons ---

WindowTutorialLesson::WindowTutorialLesson(TutorialLessonListener* owner) : TutorialLesson(owner) {}

WindowTutorialLesson::~WindowTutorialLesson()
{
    deleteWindow();
}

// Nulls the pointer, so later calls and the destructor delete nothing more.
void WindowTutorialLesson::deleteWindow()
{
    delete window;
    window = nullptr;
}

// Only from ACTIVE. The lesson returns to IDLE rather than DONE, so it runs again when its level
// begins again; true when it did this.
bool WindowTutorialLesson::endWithLevel()
{
    if (state != ACTIVE || !TutorialGame::current().levelOver())
        return false;
    deleteWindow();
    setState(IDLE);
    return true;
}

// --- DestroyChipLesson ---

DestroyChipTutorialLesson::DestroyChipTutorialLesson(VQ::LuaScript2& script, TutorialLessonListener* owner) :
    WindowTutorialLesson(owner)
{
    // Arrow markers default to "90"; the one mask offset serves both orientations.
    text = stringOr(script, "text");
    level = stringOr(script, "level");
    hor = stringOr(script, "hor", "90");
    ver = stringOr(script, "ver", "90");
    mask.file = stringOr(script, "maskFile");
    mask.table = stringOr(script, "maskTable");
    readPair(script, "padding", mask.padding);
    readPair(script, "offset", mask.offsets[0]);
    mask.offsets[1] = mask.offsets[0];
    // An array of {x = column, y = row} tables read from index 1 up to the first element that is
    // not a table; a missing x or y is 0.
    if (script.openTable("chips")) {
        for (int i = 1;; ++i) {
            lua_State* state = script.state();
            lua_rawgeti(state, -1, i);
            if (!lua_istable(state, -1)) {
                // The pushed element is popped on both paths so the "chips" table is on top again
                // for closeTable.
                lua_pop(state, 1);
                break;
            }
            int x = 0, y = 0;
            script.enterTable();
            script.getInt("x", x, 0);
            script.getInt("y", y, 0);
            script.closeTable();
            lua_pop(state, 1);
            chips.push_back({x, y});
        }
        script.closeTable();
    }
}

void DestroyChipTutorialLesson::onEvent(GameEvent* event)
{
    switch (event->type) {
    case GameEvent::BEGIN_LEVEL:
        // Unlike the other lessons, an empty level here matches only an empty level script.
        if (state != IDLE || static_cast<BeginLevelGameEvent*>(event)->levelScript != level)
            return;
        // Cleared so that update opens the window again for this run.
        shown = false;
        setState(ACTIVE);
        // Nothing to point at: a lesson that would refuse every cell for
        // ever ends at once instead.
        if (chips.empty()) {
            setState(DONE);
            return;
        }
        // Shows the window now if the level is not busy; otherwise update retries each frame.
        update(0.0f);
        return;
    case GameEvent::DESTROY_CHIP: {
        if (state != ACTIVE)
            return;
        const ChipSnapshot& gone = static_cast<DestroyChipGameEvent*>(event)->snapshot;
        // Destroying any listed cell closes the window and gives the level UI back, even when
        // there is no window.
        for (const Cell& chip : chips) {
            if (chip.column != gone.column || chip.row != gone.row)
                continue;
            if (window)
                window->close();
            TutorialGame::current().setLevelUiEnabled(true);
        }
        return;
    }
    case GameEvent::ORIENTATION_CHANGED:
        if (window && !chips.empty()) {
            // The board may move with the orientation, so the arrow goes back to the first chip's
            // centre and the mask is placed again.
            window->placeArrow(TutorialGame::current().cellPoint(chips.front().column, chips.front().row));
            placeMask();
        }
        return;
    default:
        return;
    }
}

// The mask's origin is the top-left corner of the smallest column and smallest row among the
// chips: chips (3, 5) and (4, 5), origin (100, 50), cell 40 give (220, 250).
void DestroyChipTutorialLesson::placeMask()
{
    if (!window || !window->blackoutRenderer->blackout || chips.empty())
        return;
    int column = chips.front().column, row = chips.front().row;
    for (const Cell& chip : chips) {
        column = std::min(column, chip.column);
        row = std::min(row, chip.row);
    }
    const TutorialGame& game = TutorialGame::current();
    const VQ::Vector2f origin = game.boardOrigin();
    const float size = game.cellSize();
    window->blackoutRenderer->blackout->setOrigin(
        VQ::Vector2f(origin.x + size * static_cast<float>(column), origin.y + size * static_cast<float>(row)));
}

void DestroyChipTutorialLesson::update(float dt)
{
    (void)dt;
    if (endWithLevel()) {
        shown = false;
        return;
    }
    TutorialGame& game = TutorialGame::current();
    // Waits while the level is busy; shown keeps it to one window per activation.
    if (state != ACTIVE || shown || game.levelBusyCount() > 0)
        return;
    // A level already completed ends the lesson without showing it.
    if (game.levelCompleted()) {
        setState(DONE);
        return;
    }
    shown = true;
    // The level UI stays off while the hint stands.
    game.setLevelUiEnabled(false);
    window = new TutorialWindow(true, false, this);
    window->setArrowMarkers(hor, ver);
    window->setText(text);
    if (mask.file.empty())
        return;
    window->setBlackout(makeMask(mask));
    window->open(game.cellPoint(chips.front().column, chips.front().row));
    placeMask();
}

// While active only the listed cells can be played; cell[0] is the column, cell[1] the row.
bool DestroyChipTutorialLesson::isCellAllowed(const int cell[2]) const
{
    if (state != ACTIVE)
        return true;
    for (const Cell& chip : chips)
        if (chip.column == cell[0] && chip.row == cell[1])
            return true;
    return false;
}

void DestroyChipTutorialLesson::onWindowClosed()
{
    deleteWindow();
    setState(DONE);
}

// --- InfoLesson ---

InfoTutorialLesson::InfoTutorialLesson(VQ::LuaScript2& script, TutorialLessonListener* owner) :
    WindowTutorialLesson(owner)
{
    level = stringOr(script, "level");
    // isCell makes the target a column and row; otherwise a slot may name a level anchor, and the
    // fixed targets are read only without a slot.
    isCell = readFlag(script, "isCell");
    if (!isCell)
        slot = stringOr(script, "slot");
    if (slot.empty())
        readOrientedPair(script, "target", "targetH", "targetV", targets);
    text = stringOr(script, "text");
    hor = stringOr(script, "hor", "90");
    ver = stringOr(script, "ver", "90");
    // A mask is read only when there is something to point at: a slot, or a landscape target other
    // than (0, 0).
    if (targets[0].x != 0.0f || targets[0].y != 0.0f || !slot.empty()) {
        mask.file = stringOr(script, "maskFile");
        mask.table = stringOr(script, "maskTable");
        readPair(script, "padding", mask.padding);
        readOrientedPair(script, "maskOffset", "horMaskOffset", "verMaskOffset", mask.offsets);
    }
}

// The slot's anchor first; else the target of the current orientation, turned from column and row
// into a cell centre when isCell, its coordinates truncated to whole numbers.
VQ::Vector2f InfoTutorialLesson::targetPoint() const
{
    const TutorialGame& game = TutorialGame::current();
    if (!slot.empty())
        return game.anchor(slot);
    const VQ::Vector2f& target = targets[game.isPortrait() ? 1 : 0];
    if (isCell)
        return game.cellPoint(static_cast<int>(target.x), static_cast<int>(target.y));
    return target;
}

void InfoTutorialLesson::show()
{
    // Cleared so update stops calling again; an existing window makes the call do nothing more.
    waitingForBoard = false;
    if (window)
        return;
    const VQ::Vector2f point = targetPoint();
    // A target without a mask image darkens evenly rather than failing.
    Blackout* blackout = nullptr;
    if ((targets[0].x != 0.0f || targets[0].y != 0.0f || !slot.empty()) && !mask.file.empty())
        blackout = makeMask(mask);
    else
        blackout = new SolidBlackout();
    // A point of (0, 0), what every missing target gives, turns the window's first flag off.
    window = new TutorialWindow(point.x != 0.0f || point.y != 0.0f, true, this);
    window->setArrowMarkers(hor, ver);
    window->setText(text);
    window->setBlackout(blackout);
    window->open(point);
    setState(ACTIVE);
}

void InfoTutorialLesson::onEvent(GameEvent* event)
{
    TutorialGame& game = TutorialGame::current();
    if (event->type == GameEvent::BEGIN_LEVEL) {
        // An empty level makes it show at every level's start.
        if (state != IDLE || !levelMatches(level, event))
            return;
        // A completed level skips the hint and leaves the UI enabled.
        if (game.levelCompleted()) {
            setState(DONE);
            game.setLevelUiEnabled(true);
            return;
        }
        show();
        game.setLevelUiEnabled(false);
    } else if (event->type == GameEvent::ORIENTATION_CHANGED && window) {
        window->placeArrow(targetPoint());
    }
}

// For a lesson that becomes current in mid-level, after BEGIN_LEVEL has passed: it needs a loaded,
// running level whose script matches.
void InfoTutorialLesson::onBecomeCurrent()
{
    TutorialGame& game = TutorialGame::current();
    if (state != IDLE || !game.levelLoaded() || game.levelOver() || !(level.empty() || level == game.levelScript()))
        return;
    if (game.levelCompleted()) {
        setState(DONE);
    } else if (game.boardStill()) {
        show();
    } else {
        // The lesson before it ended with a move (a bomb's blast) whose
        // chips still fall: its window waits for them, so that it is not
        // read over a board held half empty. The lesson holds the board's
        // cells meanwhile, as its window will.
        waitingForBoard = true;
        waited = 0.0f;
        setState(ACTIVE);
    }
}

void InfoTutorialLesson::update(float dt)
{
    if (endWithLevel()) {
        waitingForBoard = false;
        return;
    }
    if (!waitingForBoard || state != ACTIVE)
        return;
    // A board that never comes to rest (a level's own clockwork) does not
    // keep the hint away for good.
    waited += dt;
    if (TutorialGame::current().boardStill() || waited >= BOARD_REST_WAIT)
        show();
}

bool InfoTutorialLesson::isCellAllowed(const int cell[2]) const
{
    (void)cell;
    // While active the whole board is closed, also while it still waits for the board.
    return state != ACTIVE;
}

void InfoTutorialLesson::onWindowClosed()
{
    // The next lesson may open its own window from here.
    TutorialWindow* closed = window;
    window = nullptr;
    setState(DONE);
    delete closed;
    // The UI comes back only after the lesson is done.
    TutorialGame::current().setLevelUiEnabled(true);
}

// --- BonusLesson ---

BonusTutorialLesson::BonusTutorialLesson(VQ::LuaScript2& script, TutorialLessonListener* owner) :
    WindowTutorialLesson(owner)
{
    // Kinds by position: comet 0, light 1, arrow 2, detonator 3, or -1. hor1, ver1 and text1 serve
    // the first window, hor2, ver2 and text2 the one after a purchase.
    bonusKind = kindOf(stringOr(script, "bonusType"), {"comet", "light", "arrow", "detonator"}, "bonusType");
    hor = stringOr(script, "hor1", "90");
    ver = stringOr(script, "ver1", "90");
    hor2 = stringOr(script, "hor2", "90");
    ver2 = stringOr(script, "ver2", "90");
    text1 = stringOr(script, "text1");
    text2 = stringOr(script, "text2");
    level = stringOr(script, "level");
    mask.file = stringOr(script, "maskFile");
    mask.table = stringOr(script, "maskTable");
    readOrientedPair(script, "maskOffset", "horMaskOffset", "verMaskOffset", mask.offsets);
}

std::string BonusTutorialLesson::coinsFlag() const
{
    // The profile flag recording that this bonus's coins were given; with an unknown kind it is
    // the bare prefix.
    return VQ::formatString("MoneyHasBeenIssued:%s", bonusKind >= 0 ? NAMES[bonusKind] : "");
}

void BonusTutorialLesson::setState(int s)
{
    // Back to the first window whenever the lesson goes idle, so a rerun starts over.
    if (s == IDLE)
        step = FIRST_WINDOW;
    TutorialLesson::setState(s);
}

void BonusTutorialLesson::openWindow(const std::string& landscape, const std::string& portrait,
                                     const std::string& text)
{
    // Deletes any previous window first, so the second window replaces the first. The arrow points
    // at the bonus button of the panel.
    deleteWindow();
    window = new TutorialWindow(true, false, this);
    window->setArrowMarkers(landscape, portrait);
    if (!mask.file.empty())
        window->setBlackout(makeMask(mask));
    window->setText(text);
    window->open(TutorialGame::current().bonusButtonCenter(bonusKind));
}

void BonusTutorialLesson::placeAgain()
{
    // Only the two steps whose window points at the button are placed again.
    if (window && (step == FIRST_WINDOW || step == BOUGHT))
        window->placeArrow(TutorialGame::current().bonusButtonCenter(bonusKind));
}

void BonusTutorialLesson::onEvent(GameEvent* event)
{
    TutorialGame& game = TutorialGame::current();
    switch (event->type) {
    case GameEvent::BEGIN_LEVEL: {
        if (state != IDLE || !levelMatches(level, event))
            return;
        if (bonusKind < 0) {
            setState(DONE);
            return;
        }
        PlayerProfile* player = game.profile();
        // Waits, still IDLE, until the bonus is unlocked; a later level start can pick it up.
        if (!player || !contains(player->unlockedBonuses, bonusKind))
            return;
        // Nothing to teach when the level is completed, the player already holds that bonus or its
        // coins were already given.
        if (game.levelCompleted() || player->bonusCounts[static_cast<size_t>(bonusKind)] > 0 ||
            player->hasFlag(coinsFlag())) {
            setState(DONE);
            return;
        }
        openWindow(hor, ver, text1);
        setState(ACTIVE);
        placeAgain();
        return;
    }
    case GameEvent::ORIENTATION_CHANGED:
        placeAgain();
        return;
    case GameEvent::BONUS: {
        const auto* bonus = static_cast<BonusEvent*>(event);
        // Bonus events count only once the lesson has started and only for its own kind.
        if (state == IDLE || bonus->bonusKind != bonusKind)
            return;
        // Using the button either way closes the current window.
        if (bonus->action == BonusEvent::PRESSED_WITHOUT_BONUS || bonus->action == BonusEvent::PRESSED_WITH_BONUS) {
            if (window)
                window->close();
        } else if (bonus->action == BonusEvent::BOUGHT) {
            openWindow(hor2, ver2, text2);
            if (PlayerProfile* player = game.profile())
                player->bonusPurchases[static_cast<size_t>(bonusKind)].count = 1;
            step = BOUGHT;
        }
        return;
    }
    default:
        return;
    }
}

void BonusTutorialLesson::update(float dt)
{
    (void)dt;
    endWithLevel();
}

// The board is closed only while a window is shown, not between the steps.
bool BonusTutorialLesson::isCellAllowed(const int cell[2]) const
{
    (void)cell;
    return !(window && window->isShown());
}

void BonusTutorialLesson::onWindowClosed()
{
    TutorialGame& game = TutorialGame::current();
    // After the first window the bonus's coins are added once, guarded and marked by coinsFlag and
    // saved; then the free-bonus window takes over in step FREE_OFFER.
    if (step == FIRST_WINDOW) {
        PlayerProfile* player = game.profile();
        if (player && !player->hasFlag(coinsFlag())) {
            game.setSilver(player->silver + COINS[bonusKind]);
            player->flags[coinsFlag()] = "true";
            game.saveProfile();
        }
        // window is nulled before the delete, as in InfoLesson.
        TutorialWindow* closed = window;
        window = nullptr;
        delete closed;
        step = FREE_OFFER;
        game.showFreeBonusWindow(bonusKind);
    } else if (step == BOUGHT) {
        TutorialWindow* closed = window;
        window = nullptr;
        delete closed;
        step = FINISHED;
        game.activateBonus(bonusKind);
        setState(DONE);
        game.saveProfile();
    }
}

// --- PassiveBonusLesson ---

PassiveBonusTutorialLesson::PassiveBonusTutorialLesson(VQ::LuaScript2& script, TutorialLessonListener* owner) :
    WindowTutorialLesson(owner)
{
    // Kinds by position: color 0, moves 1, boom 2, or -1.
    booster = kindOf(stringOr(script, "bonus"), {"color", "moves", "boom"}, "bonus");
    hor = stringOr(script, "hor", "90");
    ver = stringOr(script, "ver", "90");
    text = stringOr(script, "text");
    mask.file = stringOr(script, "maskFile");
    mask.table = stringOr(script, "maskTable");
}

void PassiveBonusTutorialLesson::onEvent(GameEvent* event)
{
    TutorialGame& game = TutorialGame::current();
    if (event->type == GameEvent::ORIENTATION_CHANGED) {
        if (window && state == ACTIVE)
            window->placeArrow(point);
        return;
    }
    // Starts only from IDLE, when the level start window has been shown.
    if (event->type != GameEvent::PLAY_LEVEL_WINDOW || state != IDLE)
        return;
    if (booster < 0) {
        setState(DONE);
        return;
    }
    PlayerProfile* player = game.profile();
    // Waits, still IDLE, while this booster is not unlocked; a profile with newPassiveBonus at 0
    // has nothing new to show, which ends the lesson.
    if (!player || !contains(player->unlockedPassiveBonuses, booster))
        return;
    if (player->newPassiveBonus == 0) {
        setState(DONE);
        return;
    }
    VQ::Vector2f target, size;
    // With no slot showing the booster the lesson stays IDLE and a later start window can try
    // again.
    if (!game.boosterSlot(static_cast<PlayLevelWindowGameEvent*>(event)->window, booster, target, size)) {
        VQ::log(VQ::formatString("WARNING: no booster slot shows the booster %d", booster));
        return;
    }
    setState(ACTIVE);
    window = new TutorialWindow(true, true, this);
    window->setArrowMarkers(hor, ver);
    window->setText(text);
    if (!mask.file.empty()) {
        MaskBlackout* blackout = makeMask(mask);
        const VQ::Vector2f maskSize = blackout->sprite ? blackout->sprite->size() : VQ::Vector2f(0.0f, 0.0f);
        // Offsetting by minus half the mask's size centres it on the point in both orientations;
        // without a sprite the offset is zero.
        const VQ::Vector2f centred(-maskSize.x / 2.0f, -maskSize.y / 2.0f);
        blackout->setOffsets(centred, centred);
        window->setBlackout(blackout);
    }
    window->setAura(false);
    // Half the slot's size past its world position, 5 units further left; kept so the arrow can be
    // placed again on rotation.
    point = VQ::Vector2f(target.x - 5.0f + size.x / 2.0f, target.y + size.y / 2.0f);
    window->open(point);
}

void PassiveBonusTutorialLesson::onWindowClosed()
{
    if (PlayerProfile* player = TutorialGame::current().profile())
        player->newPassiveBonus = 0;
    TutorialWindow* closed = window;
    window = nullptr;
    setState(DONE);
    delete closed;
}

// --- MultiLesson ---

namespace {

bool multiLessonKind(const std::string& className)
{
    // The classes a MultiLesson accepts as sub-lessons; PassiveBonusLesson and another MultiLesson
    // are left out.
    return className == "DestroyChipLesson" || className == "InfoLesson" || className == "BonusLesson";
}

}  // namespace

MultiTutorialLesson::MultiTutorialLesson(VQ::LuaScript2& script, TutorialLessonListener* owner) :
    TutorialLesson(owner)
{
    // The sub-lessons get this lesson as their listener.
    lessons = readLessonEntries(script, this, multiLessonKind);
    // Without sub-lessons the lesson is done; its owner learns it when the
    // lesson is first asked to act, since the owner is still being built.
    if (lessons.empty()) {
        state = DONE;
        index = -1;
    }
}

void MultiTutorialLesson::onEvent(GameEvent* event)
{
    if (lessons.empty()) {
        setState(DONE);
        return;
    }
    if (index < 0 || index >= static_cast<int32_t>(lessons.size()))
        return;
    // Forwarded to the current sub-lesson only; this lesson turns ACTIVE when the sub-lesson has.
    lessons[static_cast<size_t>(index)]->onEvent(event);
    // Checked again, since the forwarded event can finish the sub-lesson and move index on or
    // clear it to -1.
    if (index >= 0 && index < static_cast<int32_t>(lessons.size()) &&
        lessons[static_cast<size_t>(index)]->state == ACTIVE)
        setState(ACTIVE);
}

void MultiTutorialLesson::onBecomeCurrent()
{
    // With no sub-lessons, the DONE set in the constructor is passed on through setState here.
    if (lessons.empty())
        setState(DONE);
}

void MultiTutorialLesson::onLessonFinished()
{
    // Between sub-lessons this lesson goes IDLE; with three sub-lessons, finishing the one at
    // index 2 makes index 3, which clears it to -1 and ends in DONE.
    ++index;
    setState(IDLE);
    if (index < static_cast<int32_t>(lessons.size())) {
        TutorialLesson* next = lessons[static_cast<size_t>(index)].get();
        next->onBecomeCurrent();
        // A sub-lesson that shows on becoming current holds the game as any
        // active lesson does.
        if (next->state == ACTIVE)
            setState(ACTIVE);
        return;
    }
    index = -1;
    setState(DONE);
}

void MultiTutorialLesson::update(float dt)
{
    if (index < 0 || index >= static_cast<int32_t>(lessons.size()))
        return;
    TutorialLesson& current = *lessons[static_cast<size_t>(index)];
    // The sub-lesson's update can end it together with its level.
    current.update(dt);
    // A sub-lesson that ended with its level leaves the whole lesson idle.
    if (state == ACTIVE && current.state == IDLE)
        setState(IDLE);
}

bool MultiTutorialLesson::isCellAllowed(const int cell[2]) const
{
    // With no current sub-lesson every cell is allowed.
    if (index < 0 || index >= static_cast<int32_t>(lessons.size()))
        return true;
    return lessons[static_cast<size_t>(index)]->isCellAllowed(cell);
}

void MultiTutorialLesson::reset()
{
    // Starts over from the first sub-lesson and sets each one IDLE; this lesson's own state is
    // left as it is.
    index = lessons.empty() ? -1 : 0;
    for (const std::unique_ptr<TutorialLesson>& lesson : lessons)
        lesson->setState(IDLE);
}
