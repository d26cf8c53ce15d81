// The level map's life as a game state: made with its long-lived windows,
// updated and drawn while loaded, its script-bound commands, the windows it
// answers, the episode signposts and the social decorations. The build is in
// main_mode_map_state_build.cpp, the medallions in _buttons, the walk, gate
// and awards in _walk, the camera in _camera.

#include "flow/main_mode_map_state.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "dialogs/buy_heart_window.h"
#include "dialogs/buy_valuta_window.h"
#include "dialogs/dialog_window_manager.h"
#include "dialogs/everyday_bonus_window.h"
#include "dialogs/facebook_request_wnd.h"
#include "dialogs/help_random_friends_wnd.h"
#include "dialogs/holiday_purchase_window.h"
#include "dialogs/map_menu_window.h"
#include "dialogs/play_level_window.h"
#include "flow/game_state_manager.h"
#include "flow/main_mode.h"
#include "flow/main_mode_map_state_shared.h"
#include "flow/scene_markers.h"
#include "function.h"
#include "lex_binded_function_manager.h"
#include "log_system.h"
#include "meta/facebook_integration.h"
#include "meta/game_properties.h"
#include "meta/player_profile.h"
#include "meta/progress_saver.h"
#include "meta/store.h"
#include "tutorial/tutorial_registry.h"
#include "ui/ui_manager.h"

namespace MainModeMap {

VQ::Vector2f sceneSize()
{
    return GameStateManager::exists() ? GameStateManager::instance()->getSceneSize() : VQ::Vector2f(1726.0f, 970.0f);
}

AE::TextSceneNode* findText(AE::ISceneNode* scene, const std::string& name)
{
    return scene ? dynamic_cast<AE::TextSceneNode*>(scene->findNode(name)) : nullptr;
}

void setNumber(AE::TextSceneNode* text, int value)
{
    if (text)
        text->setText(VQ::formatString("%d", value));
}

AE::ISceneNode* replacePlaceholder(AE::ISceneNode* placeholder, const AE::ISceneNode& source)
{
    AE::ISceneNode* copy = source.clone(nullptr);
    copy->name = placeholder->name;
    copy->setPosition(placeholder->worldPosition);
    copy->computeTransform();
    placeholder->parent->addChild(copy, false);
    delete placeholder;
    return copy;
}

PlayerProfile* profile()
{
    return GameProperties::exists() ? GameProperties::instance()->profile() : nullptr;
}

bool socialLoggedIn()
{
    return FacebookIntegration::exists() && FacebookIntegration::instance()->loggedIn != 0;
}

}  // namespace MainModeMap

using namespace MainModeMap;

namespace {

using Binder = VQ::LexBinder<MainModeMapState>;

// In the order they are registered and removed.
const char* const COMMANDS[] = {"showMenu",           "showMail",           "showBuyGoldWindow",
                                "showBuySilverWindow", "showBuyStarsWindow", "buyHolidayPurchase"};

}  // namespace

MainModeMapState::MainModeMapState(MainMode* mode) : mode(mode)
{
    // Tools that build only the map's scene run without an interface.
    if (!VQ::UIManager::exists())
        return;
    buyHeart = std::make_unique<BuyHeartWindow>(mode);
    requestsWindow = std::make_unique<FacebookRequestWnd>();
    requestsWindow->addListener(this);
    helpFriendsWindow = std::make_unique<HelpRandomFriendsWnd>();
    everydayBonus = std::make_unique<EverydayBonusWindow>();
    everydayBonus->addListener(this);
}

MainModeMapState::~MainModeMapState()
{
    buyHeart.reset();
    requestsWindow.reset();
    helpFriendsWindow.reset();
    everydayBonus.reset();
    unload();
    partViews.clear();
}

void MainModeMapState::update(float dt)
{
    if (!isLoaded())
        return;
    // Social decorations every minute; a fresh build's timer is 0, so the
    // first update refreshes them at once.
    socialTimer -= dt;
    if (socialTimer <= 0.0f) {
        refreshSocial();
        socialTimer = SOCIAL_REFRESH_SECONDS;
    }
    // The map's animations; then a walk the mode asked for after a level,
    // a gate the player's stars now open, and the award flight, each
    // moved on before any input is read.
    AE::ISceneNode::update(episodeScene, dt);
    while (walkPending) {
        const bool before = walkPending;
        beginWalk();
        if (walkPending == before)
            break;
    }
    checkGate();
    updateAwards(dt);
    // The offer to help friends, once a run, to a logged-in player whose
    // profile is more than a day old.
    if (helpFriendsWindow && socialLoggedIn() && !helpFriendsShown && profile() &&
        profile()->daysSinceCreation() > 1) {
        helpFriendsWindow->open();
        helpFriendsShown = true;
    }
    // Input, unless a window holds it: a drag keeps the camera; otherwise
    // the medallions, gates and rollers take a press before the camera.
    const bool windowActive = DialogWindowManager::exists() && DialogWindowManager::instance()->hasActiveWindow();
    if (!windowActive) {
        updateWalk(dt);
        updateGate(dt);
        if (camera.dragging)
            updateCamera(dt);
        else if (!handleMapInput())
            updateCamera(dt);
    }
    // The counters follow the profile, unless the awards count them up.
    if (!awardFlight)
        if (PlayerProfile* player = profile())
            setCounters(player->silver, player->totalStars());
    // Escape opens the map menu on its release, unless a window took it or
    // a lesson or an animation of the map holds it.
    const bool lesson = TutorialRegistry::exists() && TutorialRegistry::instance()->isLessonActive();
    if (DialogWindowManager::escapeForState() && !lesson && idle())
        showMenu();
    // The signposts; a click only records the wanted episode, stepped to
    // after their updates: a step unloads the map, the buttons with it.
    if (nextEpisodeButton)
        nextEpisodeButton->update();
    if (prevEpisodeButton)
        prevEpisodeButton->update();
    if (pendingEpisode >= 0)
        stepEpisode(std::exchange(pendingEpisode, -1));
}

void MainModeMapState::draw()
{
    if (!isLoaded())
        return;
    AE::renderScene(episodeScene);
    if (topPanel && DialogWindowManager::exists() && DialogWindowManager::instance()->hasActiveWindow())
        AE::renderScene(topPanel);
    VQ::UIManager::instance()->render();
}

void MainModeMapState::setCounters(int silver, int stars)
{
    setNumber(silverText, silver);
    setNumber(starsText, stars);
}

// --- Commands ---

void MainModeMapState::registerCommands()
{
    VQ::LexBindedFunctionManager* functions = VQ::LexBindedFunctionManager::instance();
    functions->registerFunction("showMenu", std::make_unique<Binder>(this, &MainModeMapState::showMenu));
    functions->registerFunction("showMail", std::make_unique<Binder>(this, &MainModeMapState::showMail));
    functions->registerFunction("showBuyGoldWindow",
                                std::make_unique<Binder>(this, &MainModeMapState::showBuyGoldWindow));
    functions->registerFunction("showBuySilverWindow",
                                std::make_unique<Binder>(this, &MainModeMapState::showBuySilverWindow));
    functions->registerFunction("showBuyStarsWindow",
                                std::make_unique<Binder>(this, &MainModeMapState::showBuyStarsWindow));
    functions->registerFunction("buyHolidayPurchase",
                                std::make_unique<Binder>(this, &MainModeMapState::buyHolidayPurchase));
}

void MainModeMapState::unregisterCommands()
{
    if (!VQ::LexBindedFunctionManager::exists())
        return;
    for (const char* name : COMMANDS)
        VQ::LexBindedFunctionManager::instance()->unregisterFunction(name);
}

void MainModeMapState::showMenu()
{
    if (idle() && mapMenu)
        mapMenu->open();
}

void MainModeMapState::showMail()
{
    if (requestsWindow && socialLoggedIn() && !requestsWindow->empty())
        requestsWindow->show(true);
}

namespace {

void openShop(int kind)
{
    if (BuyValutaWindowSingleton::exists())
        BuyValutaWindowSingleton::instance()->open(kind, true);
}

}  // namespace

void MainModeMapState::showBuyGoldWindow()
{
    openShop(CURRENCY_GOLD);
}

void MainModeMapState::showBuySilverWindow()
{
    openShop(CURRENCY_SILVER);
}

void MainModeMapState::showBuyStarsWindow()
{
    openShop(CURRENCY_STARS);
}

void MainModeMapState::buyHolidayPurchase()
{
    // Without its panel there is no offer on show to buy.
    if (actionPanel && actionPanel->visible && actionPanel->enabled && holidayPurchase)
        holidayPurchase->show(false);
}

// --- Windows and signposts ---

void MainModeMapState::onHidden(DialogWindow* window)
{
    if (window == mapMenu && mapMenu) {
        if (mapMenu->result == 0 && GameStateManager::exists())
            GameStateManager::instance()->setState("MainMenu");
    } else if (window == requestsWindow.get()) {
        setMailScroll(requestsWindow->empty());
    } else if (window == buyHeart.get()) {
        openLevelWindow(selectedPart, selectedLevel);
    } else if (window == everydayBonus.get()) {
        grantEverydayBonus();
    } else if (window == mode->playLevelWindow && mode->playLevelWindow) {
        if (mode->playLevelWindow->result == PlayLevelWindow::PLAY && selectedLevel != -1)
            mode->selectLevel(displayedEpisode, selectedPart, selectedLevel);
    }
}

void MainModeMapState::grantEverydayBonus()
{
    PlayerProfile* player = profile();
    if (!player || !Store::exists())
        return;
    for (const CurrencyAmount& reward : Store::instance()->everydayBonusReward(player->everydayBonusDay)) {
        if (reward.kind == CURRENCY_SILVER) {
            // Held as every other change of silver is, so that the next
            // addition to it cannot overflow.
            player->silver = PlayerProfile::heldAmount(int64_t(player->silver) + reward.amount);
            if (ProgressSaver::exists())
                ProgressSaver::instance()->saveNow();
            startMarkerIfPresent(guiScene, "getSilver");
        } else if (reward.kind == CURRENCY_GOLD) {
            player->setGold(player->gold + reward.amount);
            startMarkerIfPresent(guiScene, "getGold");
        }
    }
    if (GameProperties::exists())
        GameProperties::instance()->save();
}

void MainModeMapState::onButtonClicked(MapButton* button)
{
    const int episodeCount = static_cast<int>(mode->episodes.size());
    if (button == prevEpisodeButton.get()) {
        cameraJump = 2;
        if (displayedEpisode > 0)
            pendingEpisode = displayedEpisode - 1;
    } else if (button == nextEpisodeButton.get()) {
        cameraJump = 1;
        if (displayedEpisode + 1 < episodeCount)
            pendingEpisode = displayedEpisode + 1;
    }
}

void MainModeMapState::stepEpisode(int index)
{
    playerPart = playerLevel = -1;
    cameraPosition = {0.0f, 0.0f};
    displayedEpisode = index;
    onDeactivate();
    onActivate();
}

// --- Social ---

void MainModeMapState::setMailScroll(bool empty)
{
    AE::Marker* scroll = guiScene ? guiScene->getMarker("scroll_open") : nullptr;
    if (!scroll || scroll->reverse == empty)
        return;
    scroll->setReverse(empty);
    scroll->start(false);
}

void MainModeMapState::onRequestsChanged(const std::vector<SocialRequest>& requests)
{
    if (requestsWindow)
        requestsWindow->setRequests(requests);
    if (isLoaded())
        setMailScroll(requests.empty());
}

void MainModeMapState::refreshSocial()
{
    if (!isLoaded())
        return;
    if (requestsWindow)
        requestsWindow->refreshPhotos();
    if (helpFriendsWindow)
        helpFriendsWindow->refreshPhotos();
    // The offline social layer has no user photo: the figure keeps its frame.
    ownPhotoShown = false;
    for (const MapPartView& view : partViews)
        for (AE::ISceneNode* node : view.levelNodes)
            if (node)
                showFriendsAtLevel(node);
    friendsShown = true;
}

void MainModeMapState::showFriendsAtLevel(AE::ISceneNode* node)
{
    AE::ISceneNode* slots[3] = {node->findNode("#portret"), node->findNode("#portret1"), node->findNode("#portret2")};
    if (!slots[0] || !slots[1] || !slots[2])
        return;
    const size_t friends = std::min<size_t>(mode->friendsWithoutValue().size(), 3);
    for (size_t i = 0; i < 3; ++i)
        slots[i]->setEnabled(i < friends);
    if (AE::ISceneNode* roller = node->findNode("#roller"))
        roller->setEnabled(friends > 1);
}
