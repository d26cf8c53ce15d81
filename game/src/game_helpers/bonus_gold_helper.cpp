/*
 * Runs the level's bonus panel. reset() fills the slots, packed from slot 0, with one button and
 * one Bonus for each unlocked kind in the profile. Each frame, update() ticks the scene, drives
 * each button's hover and press states from the mouse, shows the warning hint, and matches each
 * stocked button's enabled flag to its bonus once the board is still. A press with stock fires the
 * bonus and starts any level timer; a press without stock opens the shop. The shop holds the level
 * busy until its onHidden callback releases it and refreshes the stock display.
 */
#include "game_helpers/bonus_gold_helper.h"

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "board/game_field.h"
#include "board/mode.h"
#include "board/task_manager.h"
#include "board/view/field_scene.h"
#include "dialogs/buy_bonus_window.h"
#include "dialogs/dialog_window_manager.h"
#include "game_helpers/goals_helper.h"
#include "game_helpers/limit_helper.h"
#include "input_manager.h"
#include "log_system.h"
#include "meta/player_profile.h"
#include "meta/workspace.h"
#include "tutorial/game_event.h"
#include "tutorial/tutorial_registry.h"

namespace {

// Indexed by bonus kind, so it has one entry for each kind from 0 to BONUS_KIND_COUNT - 1.
const char* const BUTTON_SCENES[BONUS_KIND_COUNT] = {"gefest_bonus_button_xml", "zeus_bonus_button_xml",
                                                     "artemida_bonus_button_xml", "ares_bonus_button_xml"};
// Every loaded button scene is renamed to this, so reset() can find it under its slot and delete
// it.
const char* const BUTTON_ROOT = "#bonus_root";

void showNode(AE::ISceneNode* slot, const char* name, bool on)
{
    if (AE::ISceneNode* node = slot ? slot->findNode(name) : nullptr)
        node->setEnabled(on);
}

// Tutorial events are dropped when no tutorial registry exists.
void postBonusEvent(int kind, int action)
{
    if (TutorialRegistry::exists())
        TutorialRegistry::instance()->dispatchEvent(new BonusEvent(kind, action));
}

// The comet and arrow bonuses get the first two goal kinds, or GOAL_NONE without a goals helper;
// an unknown kind gives null.
std::unique_ptr<Bonus> createBonus(int kind, const GoalsHelper* goals)
{
    const int first = goals ? goals->goalKinds[0] : GOAL_NONE;
    const int second = goals ? goals->goalKinds[1] : GOAL_NONE;
    switch (kind) {
    case BONUS_COMET:
        return std::make_unique<CometBonus>(first, second);
    case BONUS_LIGHT:
        return std::make_unique<LightBonus>();
    case BONUS_ARROWS:
        return std::make_unique<ArrowBonus>(first, second);
    case BONUS_DETONATE:
        return std::make_unique<DetonateBonus>();
    default:
        return nullptr;
    }
}

// A move limit wins over a timer when the mode has both.
LimitHelper* levelLimit()
{
    const HelperLevel* level = currentGameLevel();
    Mode* mode = level ? level->levelMode() : nullptr;
    if (!mode)
        return nullptr;
    if (auto* moves = dynamic_cast<LimitHelper*>(mode->getHelper(HelperKind::MoveLimit)))
        return moves;
    return dynamic_cast<LimitHelper*>(mode->getHelper(HelperKind::Timer));
}

}  // namespace

BonusGoldHelper* currentBonusPanel()
{
    const HelperLevel* level = currentGameLevel();
    return level && level->levelMode() ? dynamic_cast<BonusGoldHelper*>(level->levelMode()->getHelper(HelperKind::BonusPanel)) : nullptr;
}

// Does nothing without a scene or without a marker of that name.
void BonusGoldHelper::Button::play(const char* marker)
{
    if (AE::Marker* found = scene ? scene->getMarker(marker) : nullptr)
        found->start(true);
}

// Slot nodes are looked up as "#bonus:0" to "#bonus:3"; a missing one stays null. Registering as a
// listener brings the shop's onHidden here.
BonusGoldHelper::BonusGoldHelper(const std::string& sceneName, GoalsHelper* goalsHelper)
    : goals(goalsHelper), profile(gameProfile()), buyWindow(std::make_unique<BuyBonusWindow>())
{
    panelScene = loadFieldScene(sceneName);
    for (int i = 0; i < SLOTS; ++i)
        slots[static_cast<size_t>(i)] = panelScene ? panelScene->findNode(VQ::formatString("#bonus:%d", i)) : nullptr;
    buyWindow->addListener(this);
}

BonusGoldHelper::~BonusGoldHelper()
{
    buyWindow->removeListener(this);
    for (auto& bonus : bonuses)
        bonus.reset();
}

void BonusGoldHelper::reset()
{
    buttonCount = 0;
    for (int i = 0; i < SLOTS; ++i) {
        const size_t slot = static_cast<size_t>(i);
        bonuses[slot].reset();
        buttons[slot].reset();
        // Repeats until no node of that name is left, so a root from each earlier reset goes.
        if (slots[slot])
            while (AE::ISceneNode* root = slots[slot]->findNode(BUTTON_ROOT))
                delete root;
    }
    if (profile)
        for (const int32_t kind : profile->unlockedBonuses) {
            if (kind < 0 || kind >= BONUS_KIND_COUNT || buttonCount >= SLOTS)
                continue;
            const size_t slot = static_cast<size_t>(buttonCount);
            auto button = std::make_unique<Button>();
            std::unique_ptr<AE::ISceneNode> scene = loadFieldScene(BUTTON_SCENES[kind]);
            if (scene) {
                scene->name = BUTTON_ROOT;
                button->scene = scene.get();
                // The slot node takes the scene; without a slot the button keeps it in ownedScene
                // so it is still freed.
                if (slots[slot])
                    slots[slot]->addChild(scene.release(), true);
                else
                    button->ownedScene = std::move(scene);
            }
            bonuses[slot] = createBonus(kind, goals);
            bonuses[slot]->panel = this;
            button->play("regular");
            button->play("enable");
            buttons[slot] = std::move(button);
            ++buttonCount;
        }
    enabled = true;
    refreshButtons();
    hintShown = false;
}

void BonusGoldHelper::resetButtons()
{
    for (auto& button : buttons)
        if (button) {
            button->play("regular");
            button->play("enable");
            button->state = REGULAR;
            button->enabled = true;
        }
}

void BonusGoldHelper::hold()
{
    enabled = false;
    resetButtons();
}

int BonusGoldHelper::stockOf(int kind) const
{
    return profile && kind >= 0 && kind < BONUS_KIND_COUNT ? profile->bonusCounts[static_cast<size_t>(kind)] : 0;
}

void BonusGoldHelper::refreshButtons()
{
    // Buttons are packed from slot 0, so the first empty slot shows its lock and ends the loop;
    // later slots are left as they are.
    for (size_t slot = 0; slot < SLOTS; ++slot) {
        showNode(slots[slot], "#lock_icon", !buttons[slot]);
        if (!buttons[slot])
            break;
        const int stock = stockOf(bonuses[slot]->getType());
        showNode(slots[slot], "#plus", stock <= 0);
        showNode(slots[slot], "#buy", stock <= 0);
        showNode(slots[slot], "#count", stock > 0);
        showNode(slots[slot], "#active", stock > 0);
        if (auto* count = dynamic_cast<AE::TextSceneNode*>(slots[slot] ? slots[slot]->findNode("#count") : nullptr))
            count->setText(VQ::formatString("%d", stock));
        // A stocked button that is disabled, or an empty one that is enabled, makes the next still
        // frame recheck availability.
        if (buttons[slot]->enabled != (stock <= 0))
            refreshPending = true;
    }
}

void BonusGoldHelper::applyOrientation()
{
    const Workspace* workspace = gameWorkspace();
    if (panelScene) {
        if (AE::Marker* marker = panelScene->getMarker(workspace && workspace->isPortrait() ? "ver" : "hor"))
            marker->start(true);
        panelScene->setPosition(position[0], position[1]);
        panelScene->setScaleX(scale);
        panelScene->setScaleY(scale);
    }
    // A zero-length update applies the new marker, position and scale before the open shop is
    // moved to its button.
    update(0.0f);
    if (buyWindow->state != DialogWindow::HIDDEN) {
        const int slot = slotOfKind(buyWindow->kind);
        const VQ::Vector2f centre = getButtonCenter(buyWindow->kind);
        if (slot >= 0)
            buyWindow->setPosition(centre.x, centre.y);
    }
}

int BonusGoldHelper::slotOfKind(int kind) const
{
    for (int slot = 0; slot < buttonCount; ++slot)
        if (bonuses[static_cast<size_t>(slot)] && bonuses[static_cast<size_t>(slot)]->getType() == kind)
            return slot;
    return -1;
}

VQ::Vector2f BonusGoldHelper::getButtonCenter(int kind) const
{
    const int slot = slotOfKind(kind);
    AE::ISceneNode* node = slot >= 0 && slots[static_cast<size_t>(slot)]
                               ? slots[static_cast<size_t>(slot)]->findNode("#center")
                               : nullptr;
    return node ? node->worldPosition : VQ::Vector2f(0.0f, 0.0f);
}

// The window's name carries the slot, as in "bonus2".
void BonusGoldHelper::openShop(int slot, int kind, bool free)
{
    const VQ::Vector2f centre = getButtonCenter(kind);
    buyWindow->setPosition(centre.x, centre.y);
    buyWindow->name = VQ::formatString("bonus%d", slot);
    // Held before it opens: a window may close within its opening.
    if (HelperLevel* level = currentGameLevel())
        level->holdBusy();
    buyWindow->open(kind, free);
}

void BonusGoldHelper::showFreeBonusWindow(int kind)
{
    const int slot = slotOfKind(kind);
    if (slot >= 0)
        openShop(slot, kind, true);
}

void BonusGoldHelper::startTimer()
{
    const HelperLevel* level = currentGameLevel();
    Mode* mode = level ? level->levelMode() : nullptr;
    auto* timer = mode ? dynamic_cast<TimerHelper*>(mode->getHelper(HelperKind::Timer)) : nullptr;
    if (!timer)
        return;
    timer->running = true;
    timer->tellListeners([](LimitHelperListener& listener) { listener.onTimerStarted(); });
}

// Unlike press(), the stock is not checked here.
void BonusGoldHelper::activateBonus(int kind)
{
    const int slot = slotOfKind(kind);
    if (slot < 0) {
        VQ::log(VQ::formatString("WARNING: no bonus button holds the bonus %d", kind));
        return;
    }
    bonuses[static_cast<size_t>(slot)]->activate();
    startTimer();
}

void BonusGoldHelper::press(int slot)
{
    if (slot < 0 || slot >= buttonCount)
        return;
    HelperLevel* level = currentGameLevel();
    // The press is dropped while the level is busy or fading, and the tutorial hears nothing of
    // it.
    if ((level && (level->levelBusyCount() >= 1 || level->levelFading())))
        return;
    const int kind = bonuses[static_cast<size_t>(slot)]->getType();
    const int stock = stockOf(kind);
    postBonusEvent(kind, stock > 0 ? BonusEvent::PRESSED_WITH_BONUS : BonusEvent::PRESSED_WITHOUT_BONUS);
    // Checked again after the event is posted. A busy hold taken meanwhile, or a running tutorial
    // lesson, stops the press here, even though the tutorial has already heard it.
    if ((level && level->levelBusyCount() >= 1) || tutorialLessonActive())
        return;
    if (stock <= 0) {
        openShop(slot, kind, false);
        return;
    }
    bonuses[static_cast<size_t>(slot)]->activate();
    startTimer();
}

void BonusGoldHelper::onHidden(DialogWindow* window)
{
    // Releases the hold that openShop() took.
    if (HelperLevel* level = currentGameLevel())
        level->releaseBusy();
    auto* shop = static_cast<BuyBonusWindow*>(window);
    const int slot = slotOfKind(shop->kind);
    if (slot >= 0) {
        Button& button = *buttons[static_cast<size_t>(slot)];
        button.play("regular");
        button.play("enable");
        button.state = REGULAR;
        button.enabled = true;
        // A purchase plays "buy"; refreshButtons() below then shows the new stock.
        if (shop->result == BuyBonusWindow::BOUGHT) {
            postBonusEvent(shop->kind, BonusEvent::BOUGHT);
            button.play("buy");
        }
    }
    refreshButtons();
}

// The loop is REGULAR to SELECT on hover, SELECT to PRESSED when the button goes down over it, and
// PRESSED back to REGULAR with a press when it is released over it. A press released off the
// button returns to REGULAR without press(). A selected button left while held down stays SELECT.
void BonusGoldHelper::updateButtons(const VQ::Vector2f& cursor, bool down, bool released)
{
    if (!enabled || dialogWindowActive())
        return;
    for (int slot = 0; slot < buttonCount; ++slot) {
        Button& button = *buttons[static_cast<size_t>(slot)];
        if (!button.enabled)
            continue;
        const bool over = button.scene && button.scene->hitTest(cursor.x, cursor.y, false);
        if (over) {
            if (button.state == REGULAR) {
                button.state = SELECT;
                button.play("regular>select");
            } else if (button.state == SELECT && down) {
                button.state = PRESSED;
                button.play("select>pressed");
            } else if (button.state == PRESSED && released && !down) {
                button.state = REGULAR;
                button.play("pressed>regular");
                press(slot);
            }
        } else if (button.state == SELECT && !down) {
            button.state = REGULAR;
            button.play("select>regular");
        } else if (button.state == PRESSED && released) {
            button.state = REGULAR;
            button.play("pressed>regular");
        }
    }
}

void BonusGoldHelper::update(float dt)
{
    if (panelScene)
        AE::ISceneNode::update(panelScene.get(), dt);
    if (const VQ::InputManager* input = VQ::InputManager::instancePtr(); input && input->mouse()) {
        const VQ::MouseDevice* mouse = input->mouse();
        // Released means the left button was down on the last frame and is up now.
        updateButtons(mouse->workspacePosition, mouse->left != 0, mouse->previousLeft && !mouse->left);
    }

    // The hint: once per level, as the limit starts warning.
    if (!hintShown && buttonCount > 0) {
        LimitHelper* limit = levelLimit();
        if (limit && limit->isWarning()) {
            for (int slot = 0; slot < buttonCount; ++slot)
                buttons[static_cast<size_t>(slot)]->play("hotspot");
            if (AE::Marker* marker = panelScene ? panelScene->getMarker("hotspot") : nullptr)
                marker->start(true);
            hintShown = true;
        }
    }
    updateAvailability();
}

void BonusGoldHelper::updateAvailability()
{
    const HelperLevel* level = currentGameLevel();
    GameField* field = currentGameField();
    if (!level || !level->levelMode() || !field || !level->levelMode()->hasLevelBegun())
        return;
    // A board that is settling or moving asks for a recheck. The buttons change only on a still
    // frame.
    const bool still = !field->isUnsettled() && !field->moving;
    if (!refreshPending)
        refreshPending = !still;
    if (!refreshPending || !still)
        return;
    for (int slot = 0; slot < buttonCount; ++slot) {
        Button& button = *buttons[static_cast<size_t>(slot)];
        Bonus& bonus = *bonuses[static_cast<size_t>(slot)];
        // Empty buttons are left alone: they open the shop whatever canActivate() says.
        if (stockOf(bonus.getType()) <= 0)
            continue;
        const bool can = bonus.canActivate();
        if (button.enabled != can) {
            button.enabled = can;
            button.play(can ? "enable" : "disable");
        }
    }
    refreshPending = false;
}

void BonusGoldHelper::drawOverField()
{
    if (panelScene)
        AE::renderScene(panelScene.get());
}
