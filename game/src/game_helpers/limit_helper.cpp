/*
 * Keeps a level's move or time limit on an interface panel. LimitHelper builds the panel and holds
 * the listeners. FlyingLimitHelper flies each addition in as a preview from startPosition to the
 * panel centre over FLIGHT_TIME, holding the level busy and pausing the board's tasks and effects
 * meanwhile; it also owns the buy window. The move and time helpers keep additions in a pending
 * amount while a preview flies, add it on landing and tell onLimitShown, and animate later changes
 * on the counter over countDuration. start is called once, then update every frame; a bought
 * amount comes in through onHidden and the same flight.
 */
#include "game_helpers/limit_helper.h"

#include <algorithm>
#include <cmath>

#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "board/board_renderer.h"
#include "board/chip_appearence.h"
#include "board/game_field.h"
#include "board/task_manager.h"
#include "dialogs/buy_moves_time_window.h"
#include "dialogs/dialog_window_manager.h"
#include "fatal_error.h"
#include "function.h"
#include "game_helpers/bonus_gold_helper.h"
#include "game_helpers/helper_sound.h"
#include "log_system.h"
#include "sprite.h"
#include "sprite_manager.h"
#include "tutorial/tutorial_registry.h"
#include "ui/ui_manager.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_widget.h"

namespace {

const char* const FLIGHT_SOUND = "flight_silver_star_the_level_sound";
// The panel starts warning at or below this many seconds.
constexpr float WARNING_SECONDS = 10.0f;
// isWarning holds from this many seconds, the bonus panel's hint with it:
// the hint comes while there is still time to fire a bonus, before the
// panel's own warning.
constexpr float HINT_SECONDS = 20.0f;

// The board's task manager and effect list wait while a preview flies in.
void setBoardRunning(bool running)
{
    GameField* field = currentGameField();
    if (!field)
        return;
    if (field->taskManager)
        field->taskManager->enabled = running;
    if (field->renderer)
        field->renderer->effectList().enabled = running;
}

void setText(AE::ISceneNode* node, const std::string& text)
{
    if (auto* textNode = dynamic_cast<AE::TextSceneNode*>(node))
        textNode->setText(text);
}

void setLocalizedText(AE::ISceneNode* node, const char* key)
{
    auto* textNode = dynamic_cast<AE::TextSceneNode*>(node);
    if (!textNode)
        return;
    textNode->localized = true;
    textNode->rawText.assign(key, key + std::char_traits<char>::length(key));
    textNode->updateText();
}

// The node itself and each of its direct children (the whole subtree
// follows with them).
void setEnabledWithChildren(AE::ISceneNode* node, bool enabled)
{
    if (!node)
        return;
    node->setEnabled(enabled);
    for (AE::ISceneNode* child : node->children)
        child->setEnabled(enabled);
}

}  // namespace

std::string formatLimitTime(float seconds)
{
    // Whole seconds are truncated before formatting: 75.9 shows as "01:15".
    const int whole = static_cast<int>(seconds);
    return VQ::formatString("%02d:%02d", whole / 60, whole % 60);
}

// --- LimitHelper ---

LimitHelper::LimitHelper(const std::string& uiTable, const std::string& uiScript)
{
    root = VQ::UIManager::instance()->loadUI(uiScript, uiTable, nullptr, "default");
    root->show();
    // panelScene stays null unless the "scene" child is a scene-node host.
    if (auto* host = dynamic_cast<VQ::UISceneNode*>(root->findChild("scene")))
        panelScene = host->node;
    if (VQ::UIWidget* button = root->findChild("btnBuy"))
        button->connect("clicked", std::make_unique<VQ::Function<LimitHelper>>(this, &LimitHelper::onBuyClicked));
    counterText = panelScene ? dynamic_cast<AE::TextSceneNode*>(panelScene->findNode("#textNode")) : nullptr;
    if (!counterText)
        VQ::assertFailed("VQ", "#textNode node does not found", "game_helpers/limit_helper", 23);
    counterText->updateText();
    // The panel starts on its "init" marker.
    playPanelMarker("init");
}

LimitHelper::~LimitHelper()
{
    // The UI manager deletes the tree at its next update.
    if (root)
        root->deleteMark = true;
}

void LimitHelper::addListener(LimitHelperListener* listener)
{
    // Null and already listed listeners are ignored.
    if (listener && !hasListener(listener))
        listeners.push_back(listener);
}

void LimitHelper::removeListener(LimitHelperListener* listener)
{
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it != listeners.end())
        listeners.erase(it);
}

bool LimitHelper::hasListener(const LimitHelperListener* listener) const
{
    return std::find(listeners.begin(), listeners.end(), listener) != listeners.end();
}

void LimitHelper::showCounter(const std::string& text)
{
    counterText->setText(text);
}

void LimitHelper::playPanelMarker(const std::string& name)
{
    // A name with no marker in the panel scene plays nothing.
    if (AE::Marker* marker = panelScene->requireMarker(name))
        marker->start(true);
}

// --- FlyingLimitHelper ---

FlyingLimitHelper::FlyingLimitHelper(const std::string& uiTable, const std::string& uiScript, const char* titleKey,
                                     const char* iconSprite, const char* previewTitleKey) :
    LimitHelper(uiTable, uiScript)
{
    setLocalizedText(panelScene->findNode("#title"), titleKey);

    previewScene.reset(AE::loadScene("limit_preview_xml"));
    if (previewScene) {
        // The preview stays hidden until launchPreview; the listener on its "init" marker lets
        // onMarkerFinished start the flight.
        setEnabledWithChildren(previewScene.get(), false);
        if (AE::Marker* init = previewScene->requireMarker("init"))
            init->addListener(this);
    }
    centreNode = panelScene->findNode("#widget_center");

    if (previewScene) {
        if (auto* icon = dynamic_cast<AE::SpriteSceneNode*>(previewScene->findNode("#limit_icon"))) {
            VQ::Sprite* sprite = VQ::SpriteManager<VQ::Sprite>::instance()->tryCreateSpriteFromScript(
                "game_field_sprites", iconSprite, "default");
            if (sprite)
                icon->setSprite(sprite);
        }
        setLocalizedText(previewScene->findNode("#limit_title"), previewTitleKey);
    }

    flightSound = acquireHelperSound(FLIGHT_SOUND);

    // Nothing can be bought yet: the button stays off.
    buyNode = panelScene->findNode("btnBuy");
    setEnabledWithChildren(buyNode, false);
    buyWindow = std::make_unique<BuyMovesTimeWindow>();
    buyWindow->addListener(this);
}

FlyingLimitHelper::~FlyingLimitHelper()
{
    releaseHelperSound(flightSound);
    // A flight cut short gives the level and the board back.
    if (inFlight) {
        // Pairs with the holdBusy in launchPreview, so the level is not left busy.
        if (HelperLevel* level = currentGameLevel())
            level->releaseBusy();
        setBoardRunning(true);
    }
}

void FlyingLimitHelper::setPosition(const float xy[2])
{
    startPosition[0] = xy[0];
    startPosition[1] = xy[1];
}

void FlyingLimitHelper::drawOverField()
{
    if (previewScene)
        AE::renderScene(previewScene.get());
}

void FlyingLimitHelper::onMarkerFinished(AE::Marker* marker)
{
    // Only the end of the preview's entry marker starts the flight; every other marker is ignored.
    if (!previewScene || marker != previewScene->getMarker("init"))
        return;
    flyTimer = FLIGHT_TIME;
    state = PREVIEW_FLYING;
    playHelperSound(flightSound);
}

void FlyingLimitHelper::launchPreview(const std::string& text)
{
    if (!inFlight) {
        // One raise per flight: an addition joining a flight is lowered with
        // it when it lands.
        if (HelperLevel* level = currentGameLevel())
            level->holdBusy();
        inFlight = true;
    }
    // The bonus panel is held while the preview flies and enabled again on landing.
    if (BonusGoldHelper* panel = currentBonusPanel())
        panel->hold();
    setBoardRunning(false);
    if (previewScene) {
        setEnabledWithChildren(previewScene.get(), true);
        // Each launch restarts the entry from startPosition, so an addition joining a flight
        // begins its entry again.
        if (AE::Marker* init = previewScene->getMarker("init"))
            init->start(true);
        previewScene->setPosition(startPosition[0], startPosition[1]);
        setText(previewScene->findNode("#limit_text"), text);
    }
    state = PREVIEW_ENTRY;
}

bool FlyingLimitHelper::updateFlight(float dt)
{
    if (state != PREVIEW_FLYING)
        return false;
    // Checked before the decrement: the preview lands on the frame after the timer is clamped to
    // exactly 0.
    if (flyTimer == 0.0f) {
        state = PREVIEW_LANDED;
        inFlight = false;
        if (BonusGoldHelper* panel = currentBonusPanel())
            panel->enabled = true;
        setBoardRunning(true);
        setEnabledWithChildren(previewScene.get(), false);
        playPanelMarker("showCounter");
        if (HelperLevel* level = currentGameLevel())
            level->releaseBusy();
        return true;
    }
    flyTimer = std::max(flyTimer - dt, 0.0f);
    // f goes from 1 to 0, moving the preview from the start to the centre: with start x 100 and
    // centre x 500, f = 0.5 puts it at 300.
    const float f = flyTimer / FLIGHT_TIME;
    if (previewScene) {
        // Without a centre node the preview flies to the origin.
        const VQ::Vector2f centre = centreNode ? centreNode->worldPosition : VQ::Vector2f(0.0f, 0.0f);
        previewScene->setPosition(centre.x - f * (centre.x - startPosition[0]),
                                  centre.y - f * (centre.y - startPosition[1]));
    }
    return false;
}

// --- MoveLimitHelper ---

MoveLimitHelper::MoveLimitHelper(const std::string& uiTable, const std::string& uiScript, int movesLimit,
                                 float duration) :
    FlyingLimitHelper(uiTable, uiScript, "WINDOW_STROKES", "s_steps_levels_times_steps_psd",
                      "LIMIT_TITLE_MOVES"),
    countDuration(duration),
    pendingMoves(movesLimit)
{
}

void MoveLimitHelper::start()
{
    moves = 0;
    // Flies in the number given to the constructor.
    addMoves(pendingMoves);
    playPanelMarker("init");
}

void MoveLimitHelper::addMoves(int n)
{
    // An addition joining a flight adds to the pending amount: 5 in flight plus 5 bought shows 10.
    const int total = (inFlight ? pendingMoves : 0) + n;
    launchPreview(VQ::formatString("%d", total));
    previousMoves = moves;
    pendingMoves = total;
}

void MoveLimitHelper::update(float dt)
{
    if (previewScene)
        AE::ISceneNode::update(previewScene.get(), dt);
    if (updateFlight(dt)) {
        // The landed moves show at once, without counting.
        setMoves(moves + pendingMoves, true);
        pendingMoves = 0;
        tellListeners([&](LimitHelperListener& listener) { listener.onLimitShown(); });
    }
    const bool shown = dialogWindowActive();
    // The "normal" marker plays only on the frame a dialog appears.
    if (shown != dialogShown) {
        if (shown)
            playPanelMarker("normal");
        dialogShown = shown;
    }
    if (countTimer != 0.0f) {
        countTimer = std::max(countTimer - dt, 0.0f);
        // The counter eases from previousMoves to moves: from 10 to 15 with countDuration 0.5 and
        // countTimer 0.25, 5 × 0.5 + 0.5 truncates to 3, which shows 12.
        const int value = moves - static_cast<int>((moves - previousMoves) * countTimer / countDuration + 0.5f);
        showCounter(VQ::formatString("%d", value));
    }
}

void MoveLimitHelper::setMoves(int n, bool immediate)
{
    previousMoves = moves;
    // Moves never go below 0; reaching 0 returns the panel to "normal".
    moves = std::max(n, 0);
    if (moves == 0)
        playPanelMarker("normal");
    if (immediate)
        showCounter(VQ::formatString("%d", moves));
    else
        countTimer = countDuration;
}

void MoveLimitHelper::consume()
{
    setMoves(moves - 1, false);
    // Listeners get the old and new counts; onLimitReached follows only when the count is 0.
    tellListeners([&](LimitHelperListener& listener) { listener.onLimitChanged(previousMoves, moves); });
    if (moves == 0)
        tellListeners([&](LimitHelperListener& listener) { listener.onLimitReached(); });
}

void MoveLimitHelper::zero()
{
    previousMoves = moves;
    moves = 0;
    countTimer = countDuration;
}

bool MoveLimitHelper::isLimitReached()
{
    // Moves still flying in keep the limit open.
    return moves == 0 && pendingMoves == 0;
}

bool MoveLimitHelper::isWarning()
{
    // For example, 2 moves left plus 1 in flight makes 3, which warns.
    return moves + pendingMoves < 4;
}

void MoveLimitHelper::buy()
{
    // Nothing is offered once the moves are gone.
    if (moves <= 0)
        return;
    buyWindow->price = 250;
    buyWindow->setupForMoves();
    buyWindow->refreshScene();
    buyWindow->show(true);
    buyWindow->result = 0;
}

void MoveLimitHelper::onHidden(DialogWindow* window)
{
    // A purchase flies 5 more moves in.
    if (window == buyWindow.get() && window->result == BuyMovesTimeWindow::BOUGHT)
        addMoves(5);
}

// --- TimerHelper ---

TimerHelper::TimerHelper(const std::string& uiTable, const std::string& uiScript, float seconds, float duration) :
    FlyingLimitHelper(uiTable, uiScript, "WINDOW_TIME", "s_time_levels_times_steps_psd", "LIMIT_TITLE_TIME"),
    pendingSeconds(seconds),
    countDuration(duration)
{
}

void TimerHelper::start()
{
    timeLeft = 0.0f;
    addTime(pendingSeconds);
    playPanelMarker("init");
}

void TimerHelper::addTime(float seconds)
{
    // As with moves, time added during a flight joins the pending total.
    const float total = (inFlight ? pendingSeconds : 0.0f) + seconds;
    launchPreview(formatLimitTime(total));
    previousTime = timeLeft;
    pendingSeconds = total;
}

void TimerHelper::showTime()
{
    showCounter(formatLimitTime(timeLeft));
}

void TimerHelper::update(float dt)
{
    if (previewScene)
        AE::ISceneNode::update(previewScene.get(), dt);
    // While a dialog is open, landing and the countdown both wait.
    if (dialogWindowActive())
        return;
    if (updateFlight(dt)) {
        timeLeft = std::max(timeLeft + pendingSeconds, 0.0f);
        showCounter(formatLimitTime(timeLeft));
        pendingSeconds = 0.0f;
        // Time bought during the warning may lift the panel out of it.
        playPanelMarker(timeLeft > WARNING_SECONDS ? "normal" : "warning");
        tellListeners([&](LimitHelperListener& listener) { listener.onLimitShown(); });
    }
    GameField* field = currentGameField();
    // The countdown waits while the board's appearance runs, and again below until running is set
    // and no tutorial lesson is active.
    if (field && field->appearance && field->appearance->isRunning())
        return;
    if (!running || tutorialLessonActive())
        return;
    if (countTimer > 0.0f) {
        countTimer = std::max(countTimer - dt, 0.0f);
        // After zero the counter runs from previousTime down to 0, and the real countdown waits:
        // from 30 s with a countDuration of 1, countTimer 0.5 shows "00:15".
        showCounter(formatLimitTime(std::trunc(countTimer / countDuration * previousTime)));
        return;
    }
    const HelperLevel* level = currentGameLevel();
    // Time stands still while the level is busy or the board has tasks.
    if ((level && level->levelBusyCount() >= 1) || (field && field->taskManager && field->taskManager->count != 0))
        return;
    const float previous = timeLeft;
    timeLeft = std::max(timeLeft - dt, 0.0f);
    // The panel's marker changes only when 10 s is crossed, in either direction.
    if (previous > WARNING_SECONDS && timeLeft <= WARNING_SECONDS)
        playPanelMarker("warning");
    else if (previous <= WARNING_SECONDS && timeLeft > WARNING_SECONDS)
        playPanelMarker("normal");
    showCounter(formatLimitTime(timeLeft));
    // Listeners hear only whole-second changes: going from 5.02 to 4.98 tells them (5, 4).
    if (static_cast<int>(timeLeft) != static_cast<int>(previous))
        tellListeners([&](LimitHelperListener& listener) {
            listener.onLimitChanged(static_cast<int>(previous), static_cast<int>(timeLeft));
        });
    // Told once, as the last whole second goes.
    if (static_cast<int>(previous) != 0 && isLimitReached())
        tellListeners([&](LimitHelperListener& listener) { listener.onLimitReached(); });
}

void TimerHelper::zero()
{
    previousTime = timeLeft;
    timeLeft = 0.0f;
    countTimer = countDuration;
}

bool TimerHelper::isLimitReached()
{
    // Fractions are ignored: 0.7 s left with nothing in flight counts as reached.
    return static_cast<int>(timeLeft) == 0 && static_cast<int>(pendingSeconds) == 0;
}

bool TimerHelper::isWarning()
{
    // For example, 15 s left plus 5 s in flight makes 20, which warns.
    return timeLeft + pendingSeconds <= HINT_SECONDS;
}

void TimerHelper::buy()
{
    // Nothing is offered once the time has run out.
    if (timeLeft <= 0.0f || !buyWindow)
        return;
    buyWindow->price = 4;
    buyWindow->setupForTime();
    buyWindow->refreshScene();
    buyWindow->show(true);
    buyWindow->result = 0;
}

void TimerHelper::onHidden(DialogWindow* window)
{
    // A purchase flies 15 more seconds in.
    if (window == buyWindow.get() && window->result == BuyMovesTimeWindow::BOUGHT)
        addTime(15.0f);
}
