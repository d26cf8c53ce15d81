// The level map's build, on the loading job's thread: the episode's map
// scene with its medallions, camera, figure and gates, then the map
// interface and the top panel; and the unload that gives it all up.

#include "flow/main_mode_map_state.h"

#include <algorithm>
#include <memory>

#include "animationeditor/mesh_scene_node.h"
#include "animationeditor/movie_camera.h"
#include "animationeditor/scene_node.h"
#include "dialogs/blocker_message_window.h"
#include "dialogs/facebook_request_wnd.h"
#include "dialogs/holiday_purchase_window.h"
#include "dialogs/map_menu_window.h"
#include "flow/game_state_manager.h"
#include "flow/main_mode.h"
#include "flow/main_mode_map_state_shared.h"
#include "flow/scene_markers.h"
#include "log_system.h"
#include "meta/player_profile.h"
#include "meta/store.h"
#include "ui/ui_manager.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_widget.h"

using namespace MainModeMap;

std::string roadMarker(const std::vector<std::unique_ptr<EpisodeInfo>>& episodes, int displayed, size_t k)
{
    if (displayed < 0 || displayed >= static_cast<int>(episodes.size()))
        return {};
    const auto& parts = episodes[size_t(displayed)]->parts;
    if (k > parts.size())
        return {};
    if (k > 0)
        return parts[k - 1]->openMarker;
    if (displayed == 0 || episodes[size_t(displayed) - 1]->parts.empty())
        return {};
    return episodes[size_t(displayed) - 1]->parts.back()->openMarker;
}

std::vector<std::string> litRoadMarkers(const std::vector<std::unique_ptr<EpisodeInfo>>& episodes, int displayed)
{
    std::vector<std::string> markers;
    if (displayed < 0 || displayed >= static_cast<int>(episodes.size()))
        return markers;
    const auto& parts = episodes[size_t(displayed)]->parts;
    for (size_t k = 0; k <= parts.size(); ++k) {
        const PartInfo* part = nullptr;
        if (k < parts.size())
            part = parts[k].get();
        else if (displayed + 1 < static_cast<int>(episodes.size()) && !episodes[size_t(displayed) + 1]->parts.empty())
            part = episodes[size_t(displayed) + 1]->parts.front().get();
        if (!part || part->locked)
            continue;
        std::string marker = roadMarker(episodes, displayed, k);
        if (!marker.empty())
            markers.push_back(std::move(marker));
    }
    return markers;
}

void MainModeMapState::initializeAsync()
{
    startLoadJob("MainModeMapState", [this] { return build(); });
}

bool MainModeMapState::build()
{
    if (isLoaded())
        return true;
    // The windows each build makes anew, and nothing left of the last
    // visit's walk, gate, award flight or signposts. The scenes still
    // loaded go to the log, where a scene left behind by an earlier
    // visit shows.
    flightTime = 0.0f;
    mapMenu = new MapMenuWindow();
    mapMenu->addListener(this);
    socialTimer = 0.0f;
    hoveredLevel = nullptr;
    gateState = Gate::IDLE;
    gateMarker = nullptr;
    prevEpisodeButton.reset();
    nextEpisodeButton.reset();
    pendingEpisode = -1;
    blockerMessage = new BlockerMessageWindow();
    AE::dumpScenes();
    walkState = Walk::IDLE;
    awaitedMarker = nullptr;

    // The episode to show: the one shown last, else the mode's. When the
    // player already owns the stars for the gate into it, the map shows
    // the episode before, at whose end that gate then opens.
    mode->updatePosition();
    if (mode->episodes.empty())
        return false;
    const int episodeCount = static_cast<int>(mode->episodes.size());
    if (displayedEpisode < 0 || displayedEpisode >= episodeCount)
        displayedEpisode = std::clamp(mode->episodeIndex, 0, episodeCount - 1);
    episode = mode->episodes[displayedEpisode].get();
    if (displayedEpisode > 0 && !episode->parts.empty() && episode->parts.front()->locked &&
        MainMode::isEpisodeCompleted(*mode->episodes[displayedEpisode - 1]) && Store::exists() && profile() &&
        Store::instance()->blockerStarPrice(episode->parts.front()->id) <= profile()->totalStars()) {
        --displayedEpisode;
        episode = mode->episodes[displayedEpisode].get();
    }

    buildEpisodeScene();

    // The commands before the interface whose buttons call them by name.
    // Its scene starts stopped: its markers (the mail scroll, the
    // counters' flashes) play only when the map starts them.
    registerCommands();
    mapInterface = VQ::UIManager::instance()->loadUI("map_interface_ui", "MapInterface", nullptr, "default");
    mapInterface->show();
    VQ::UIWidget* gui = mapInterface->name == "gui" ? mapInterface : mapInterface->findChild("gui");
    auto* host = dynamic_cast<VQ::UISceneNode*>(gui);
    guiScene = host ? host->node : nullptr;
    if (!guiScene)
        VQ::log("ERROR: MainModeMapState: the map interface has no scene 'gui'");
    if (guiScene)
        guiScene->stop(true);
    topPanel = guiScene ? guiScene->findNode("top_panel") : nullptr;
    timeText = findText(guiScene, "#timeText");
    heartText = findText(guiScene, "#heartText");
    silverText = findText(guiScene, "#silver");
    goldText = findText(guiScene, "#gold");
    starsText = findText(guiScene, "#stars");

    // Where the figure stands, unless a start window or a step between
    // episodes placed it: on the mode's level, or one back when a won
    // level leads on by itself, so that it walks from the level won to
    // the next.
    selectedPart = mode->partIndex;
    selectedLevel = mode->levelIndex;
    if (playerLevel == -1) {
        playerPart = mode->partIndex;
        playerLevel = mode->levelIndex;
        if (autoAdvance)
            --playerLevel;
    }

    // Laid out for the screen, the camera placed within the bounds that
    // layout gives, the banners' mesh nodes turned into meshes, and the
    // camera updated once so that the first frame shows it in place.
    applyOrientation(GameStateManager::exists() && GameStateManager::instance()->isPortrait());
    placeCamera();
    AE::convertMeshNodes(episodeScene);
    updateCamera(0.0f);

    // The top panel: the icons the awards fly to, and the awards hidden
    // until a flight starts; the counters short of what the flights will
    // bring, so that each arrival counts them up; the photos shown again by
    // the next social refresh; the mail scroll open while requests wait;
    // the holiday offer's panel and window.
    silverIcon = guiScene ? guiScene->findNode("#silverIcon") : nullptr;
    starIcon = guiScene ? guiScene->findNode("#starIcon") : nullptr;
    for (AE::ISceneNode* award : {starAward, silverAward}) {
        if (!award)
            continue;
        award->visible = false;
        award->setEnabled(false);
    }
    if (PlayerProfile* player = profile())
        setCounters(player->silver - pendingSilver, player->totalStars() - pendingStars);
    ownPhotoShown = friendsShown = false;
    if (socialLoggedIn() && requestsWindow && !requestsWindow->empty() && guiScene)
        if (AE::Marker* scroll = guiScene->getMarker("scroll_open")) {
            scroll->setReverse(false);
            scroll->start(true);
        }
    actionPanel = guiScene ? guiScene->findNode("#action_panel") : nullptr;
    actionTitle = findText(guiScene, "#action_title");
    actionTime = findText(guiScene, "#action_time");
    holidayPurchase = new HolidayPurchaseWindow();

    // The signposts to the other episodes, where the map scene has them.
    if (AE::ISceneNode* next = episodeScene->findNode("@nextEpisode")) {
        nextEpisodeButton = std::make_unique<MapButton>(next, MapButton::REGULAR, this);
        startMarkerIfPresent(next, "regular");
    }
    if (AE::ISceneNode* prev = episodeScene->findNode("@prevEpisode")) {
        prevEpisodeButton = std::make_unique<MapButton>(prev, MapButton::REGULAR, this);
        startMarkerIfPresent(prev, "regular");
    }
    return true;
}

void MainModeMapState::buildEpisodeScene()
{
    // The map scene (an empty one when it cannot load: the error is logged
    // and the rest of the build still has a root to work on), with the
    // award scenes inside it so that they fly in map units under its
    // camera; then its opening animation.
    episodeScene = AE::loadScene(episode->mapScene);
    if (!episodeScene) {
        VQ::log(VQ::formatString("ERROR: MainModeMapState: can't load the map '%s'", episode->mapScene.c_str()));
        episodeScene = new AE::ISceneNode();
        AE::registerScene(episodeScene);
    }
    AE::ISceneNode::update(episodeScene, 0.0f);
    starAward = AE::loadScene("award_star_xml");
    silverAward = AE::loadScene("award_silver_xml");
    for (AE::ISceneNode* award : {starAward, silverAward}) {
        if (!award)
            continue;
        award->stop(true);
        episodeScene->addChild(award, false);
    }
    // Its opening look is there in the first frame: the lamps it lights
    // already lit (what it plays on, its music, still plays).
    if (AE::Marker* init = episodeScene->requireMarker("init"))
        init->skipToEnd();

    // The level medallions, in the map's placeholders.
    buildLevelButtons();

    // The camera, whose markers give its bounds.
    cameraNode = dynamic_cast<AE::MovieCamera*>(episodeScene->findNode("#camera"));
    if (!cameraNode)
        VQ::log(VQ::formatString("ERROR: MainModeMapState: the map '%s' has no '#camera'", episode->mapScene.c_str()));
    episodeScene->activeCamera = cameraNode;
    readCameraBounds();

    // The lantern-bearer; one more update gives every new node its world
    // place before the gates take their placeholders' and the figure its
    // medallion's.
    playerScene = AE::loadScene("player_scene_xml");
    if (playerScene) {
        startMarkerIfPresent(playerScene, "init");
        episodeScene->addChild(playerScene, true);
    }
    AE::ISceneNode::update(episodeScene, 0.0f);

    // The gates; every medallion's and gate's look, with the figure on its
    // level; a camera with no drag or glide left from the last visit; the
    // roads of the parts already open lit.
    buildBlockers();
    refreshLevelButtons();
    camera.reset();
    lightOpenRoads();
    // Every look evaluated where its marker left it, for the camera that
    // frames them and for the first frame.
    AE::ISceneNode::update(episodeScene, 0.0f);
}

void MainModeMapState::buildLevelButtons()
{
    partViews.clear();
    AE::ISceneNode* templateScene = AE::loadScene("level_scene_xml");
    AE::ISceneNode* templateNode = templateScene ? templateScene->findNode("level") : nullptr;
    if (!templateNode)
        VQ::log("ERROR: MainModeMapState: 'level_scene_xml' has no node 'level'");
    else
        templateNode->stop(true);
    for (const auto& part : episode->parts) {
        MapPartView view;
        view.part = part.get();
        for (const auto& level : part->levels) {
            const std::string place = VQ::formatString("#%s", level->file.c_str());
            AE::ISceneNode* placeholder = episodeScene->findNode(place);
            AE::ISceneNode* button = nullptr;
            if (!placeholder || !placeholder->parent) {
                // One slot per level all the same, so that level indices
                // keep naming the right medallion.
                VQ::log(VQ::formatString("ERROR: MainModeMapState: the map '%s' has no place '%s'",
                                         episode->mapScene.c_str(), place.c_str()));
            } else if (templateNode) {
                button = replacePlaceholder(placeholder, *templateNode);
                startMarkerIfPresent(button, "init");
            }
            view.levelNodes.push_back(button);
        }
        partViews.push_back(view);
    }
    if (displayedEpisode + 1 < static_cast<int>(mode->episodes.size()) &&
        !mode->episodes[displayedEpisode + 1]->parts.empty())
        partViews.push_back({{}, nullptr, mode->episodes[displayedEpisode + 1]->parts.front().get()});
    delete templateScene;
}

void MainModeMapState::buildBlockers()
{
    AE::ISceneNode* gate = AE::loadScene("blocker_scene_xml");
    for (size_t k = 0; k < partViews.size(); ++k) {
        AE::ISceneNode* placeholder = episodeScene->findNode(VQ::formatString("#blocker:%d", static_cast<int>(k)));
        if (!placeholder || !placeholder->parent || !gate)
            continue;
        partViews[k].blocker = replacePlaceholder(placeholder, *gate);
    }
    delete gate;
}

void MainModeMapState::lightOpenRoads()
{
    for (const std::string& marker : litRoadMarkers(mode->episodes, displayedEpisode))
        skipMarkerToEnd(episodeScene, marker);
}

void MainModeMapState::lightRoad(size_t k)
{
    const std::string marker = roadMarker(mode->episodes, displayedEpisode, k);
    if (!marker.empty())
        startMarkerIfPresent(episodeScene, marker);
}

void MainModeMapState::unload()
{
    if (!isLoaded())
        return;
    unregisterCommands();
    if (cameraNode)
        cameraPosition = {cameraNode->posX, cameraNode->posY};
    delete episodeScene;
    episodeScene = playerScene = nullptr;
    starAward = silverAward = nullptr;
    hoveredLevel = nullptr;
    awaitedMarker = gateMarker = nullptr;
    if (VQ::UIManager::exists())
        VQ::UIManager::instance()->removeRoot(mapInterface);
    mapInterface = nullptr;
    guiScene = topPanel = actionPanel = silverIcon = starIcon = nullptr;
    timeText = heartText = silverText = goldText = starsText = actionTitle = actionTime = nullptr;
    partViews.clear();
    cameraNode = nullptr;
    // The buttons' nodes went with the scene.
    prevEpisodeButton.reset();
    nextEpisodeButton.reset();
    // The dialog manager deletes marked windows at its next update; the
    // map never touches them again.
    for (DialogWindow* window : {static_cast<DialogWindow*>(holidayPurchase), static_cast<DialogWindow*>(mapMenu),
                                 static_cast<DialogWindow*>(blockerMessage)})
        if (window)
            window->removalMark = true;
    holidayPurchase = nullptr;
    mapMenu = nullptr;
    blockerMessage = nullptr;
    setLoaded(false);
    if (Store::exists()) {
        Store::instance()->clearOffers();
        Store::instance()->clearProducts();
    }
}
