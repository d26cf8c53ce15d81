#include "flow/movie_state.h"

#include <memory>

#include "animationeditor/scene_node.h"
#include "flow/game_state_manager.h"
#include "flow/scene_layout.h"
#include "input_manager.h"
#include "log_system.h"
#include "ui/ui_manager.h"
#include "utils.h"
#include "video_player.h"

namespace {

bool videoPlaying()
{
    const VQ::VideoPlayer* player = VQ::VideoPlayer::instancePtr();
    return player && player->slotCount() != 0;
}

}  // namespace

std::vector<MovieState::Part> collectMovieParts(AE::ISceneNode* scene)
{
    std::vector<MovieState::Part> parts;
    if (!scene)
        return parts;
    for (int n = 1;; ++n) {
        if (AE::Marker* plain = scene->getMarker(VQ::formatString("#part:%d", n))) {
            parts.push_back({plain, false});
        } else if (AE::Marker* chained = scene->getMarker(VQ::formatString("#part:%da", n))) {
            parts.push_back({chained, true});
        } else {
            break;
        }
    }
    return parts;
}

MovieState::~MovieState()
{
    unload();
}

void MovieState::initializeAsync()
{
    startLoadJob("MovieState", [this] { return build(); });
}

void MovieState::initialize()
{
    loadWith([this] { return build(); });
}

bool MovieState::build()
{
    if (isLoaded())
        return true;
    currentPart = 0;
    scene = AE::loadScene(sceneName);
    if (!scene)
        VQ::log(VQ::formatString("ERROR: the cut-scene %s could not be loaded", sceneName.c_str()));
    parts = collectMovieParts(scene);
    waitingForVideo = videoPlaying();
    if (!waitingForVideo)
        startParts();
    // Laid out before the state counts as loaded, so that no frame draws
    // the scene while the layout changes it.
    applySceneNodeLayout(scene);
    return true;
}

void MovieState::startParts()
{
    // A scene without parts starts nothing; the first click ends it.
    if (!scene || parts.empty())
        return;
    if (AE::Marker* init = scene->getMarker("init"))
        init->start(true);
    AE::Marker* marker = parts[static_cast<size_t>(currentPart)].marker;
    marker->addListener(this);
    marker->start(true);
}

void MovieState::update(float dt)
{
    if (!isLoaded())
        return;
    if (waitingForVideo && !videoPlaying()) {
        startParts();
        waitingForVideo = false;
    }
    if (scene)
        AE::ISceneNode::update(scene, dt);
    const VQ::InputManager* input = VQ::InputManager::instance();
    // The flag is for the click that started the scene. A button that
    // already shows up, with no press of its own in this frame, means that
    // click ended before the scene was shown (the menu's buttons act on
    // their release): the player's first click is then their own.
    if (skipNextClick && !input->leftButtonDown() && !input->leftButtonReleased())
        skipNextClick = false;
    if (input->leftButtonReleased()) {
        if (skipNextClick)
            skipNextClick = false;
        else
            nextPart();
    }
}

void MovieState::nextPart()
{
    if (currentPart + 1 < static_cast<int>(parts.size())) {
        AE::Marker* previous = parts[static_cast<size_t>(currentPart)].marker;
        ++currentPart;
        previous->removeListener(this);
        if (previous->elapsed == 0.0f)
            previous->start(true);
        previous->applyEndFrames();
        previous->stop(false);
        AE::Marker* next = parts[static_cast<size_t>(currentPart)].marker;
        next->addListener(this);
        next->start(true);
        return;
    }
    if (listener)
        listener->onMovieFinished();
}

void MovieState::onMarkerFinished(AE::Marker* marker)
{
    marker->removeListener(this);
    if (currentPart < static_cast<int>(parts.size()) && parts[static_cast<size_t>(currentPart)].autoNext)
        nextPart();
}

void MovieState::draw()
{
    if (!isLoaded())
        return;
    if (scene)
        AE::renderScene(scene);
    VQ::UIManager::instance()->render();
}

void MovieState::applyOrientation(bool portrait)
{
    (void)portrait;
    if (isLoaded())
        applySceneNodeLayout(scene);
}

void MovieState::unload()
{
    if (!isLoaded())
        return;
    setLoaded(false);
    delete scene;
    scene = nullptr;
    parts.clear();
}
