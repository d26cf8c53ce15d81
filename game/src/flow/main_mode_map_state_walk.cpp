// What follows a won level on the map: the figure's walk to the newly
// opened level, a gate opening once the player owns its stars, and the stars
// and silver flying from the level to the top panel's counters. All of it
// runs in the map's update, on the main thread.

#include "flow/main_mode_map_state.h"

#include <algorithm>

#include "animationeditor/movie_camera.h"
#include "animationeditor/scene_node.h"
#include "flow/main_mode.h"
#include "flow/main_mode_map_state_shared.h"
#include "flow/scene_markers.h"
#include "meta/player_profile.h"
#include "meta/store.h"

using namespace MainModeMap;

// This is the marker listener. The awaited marker, a medallion's show, is released here, which
// lets LEVEL_SHOWING move on. The gate marker either ends the gate into the next episode, sending
// the figure to that episode's #episodeEnd and stopping auto-advance, or marks an in-map gate as
// OPENED for updateGate to finish.
void MainModeMapState::onMarkerFinished(AE::Marker* marker)
{
    if (marker == awaitedMarker) {
        marker->removeListener(this);
        awaitedMarker = nullptr;
    } else if (marker && marker == gateMarker) {
        if (gateState == Gate::OPENING_INTO_NEXT_EPISODE) {
            if (AE::ISceneNode* end = episodeScene ? episodeScene->findNode("#episodeEnd") : nullptr)
                figureTarget = end->worldPosition;
            walkState = Walk::FIGURE_MOVING;
            gateState = Gate::IDLE;
            autoAdvance = false;
        } else {
            gateState = Gate::OPENED;
        }
    }
}

// Returns the figure's standing point on a medallion, or the fallback when the medallion or its
// #user node is missing.
VQ::Vector2f MainModeMapState::userPoint(int part, int level, VQ::Vector2f fallback) const
{
    AE::ISceneNode* node = levelNode(part, level);
    AE::ISceneNode* user = node ? node->findNode("#user") : nullptr;
    return user ? user->worldPosition : fallback;
}

VQ::Vector2f MainModeMapState::mapPoint(VQ::Vector2f workspace) const
{
    return mapPointUnder(cameraNode, sceneSize(), workspace);
}

// Moves the camera linearly from cameraPosition to cameraTarget as walkTime counts down from
// WALK_SECONDS. With WALK_SECONDS at 1 and dt at 0.25, walkTime becomes 0.75 and the camera is a
// quarter of the way there. Both ends must be set before the first call. Returns true once the
// camera arrives.
bool MainModeMapState::panCamera(float dt)
{
    walkTime = std::max(walkTime - dt, 0.0f);
    const VQ::Vector2f at = cameraTarget - (cameraTarget - cameraPosition) * (walkTime / WALK_SECONDS);
    if (cameraNode) {
        cameraNode->setPosition(at);
        cameraNode->view.position = VQ::Vector2f(-at.x, -at.y);
    }
    return walkTime == 0.0f;
}

void MainModeMapState::beginWalk()
{
    // A walk starts only from rest, and only on the episode the player is in.
    if (walkState != Walk::IDLE || displayedEpisode != mode->episodeIndex)
        return;
    walkPending = false;
    const PartInfo* part = playerPart >= 0 && playerPart < static_cast<int>(partViews.size()) ? partViews[playerPart].part
                                                                                             : nullptr;
    // When the level after the one just played is already finished, the replay opened nothing new
    // and the figure need not walk.
    const bool nextDone = part && playerLevel + 1 < static_cast<int>(part->levels.size()) &&
                          part->levels[playerLevel + 1]->completed;
    if (!walkToNewLevel || nextDone) {
        walkState = Walk::ARRIVED;
        return;
    }
    const int current = mode->partIndex;
    // Behind a shut gate no walk starts. walkToNewLevel stays set, and updateGate calls here again
    // once the gate opens.
    if (current >= 0 && current < static_cast<int>(partViews.size()) && partViews[current].part &&
        partViews[current].part->locked)
        return;
    AE::ISceneNode* target = levelNode(current, mode->levelIndex);
    if (!target || !target->getMarker("show")) {
        // Nowhere to walk to on this map: the figure stays.
        walkToNewLevel = false;
        walkState = Walk::ARRIVED;
        return;
    }
    walkToNewLevel = false;
    walkTime = WALK_SECONDS;
    walkState = Walk::CAMERA_PANNING;
    // The pan starts from where the camera stands now, not from the last stored position.
    if (cameraNode)
        cameraPosition = VQ::Vector2f(cameraNode->posX, cameraNode->posY);
    figureStart = userPoint(playerPart, playerLevel, figureStart);
    if (playerScene)
        playerScene->setWorldPosition(figureStart);
    cameraTarget = cameraTargetForLevel(current, mode->levelIndex);
    figureTarget = userPoint(current, mode->levelIndex, figureStart);
    // The new level is shown locked first, and its show marker plays once the pan ends. Holding
    // that marker in awaitedMarker already blocks map input.
    skipMarkerToEnd(target, "disable");
    awaitedMarker = target->getMarker("show");
    startMarkerIfPresent(levelNode(playerPart, playerLevel), "select");
}

void MainModeMapState::updateWalk(float dt)
{
    switch (walkState) {
    // The walk runs in order: camera pan, new level shown, figure moves, arrival, then rest.
    case Walk::CAMERA_PANNING:
        // The pan waits while awards are still flying.
        if (awardFlight)
            return;
        if (panCamera(dt)) {
            camera.settling = true;
            walkState = Walk::LEVEL_SHOWING;
            if (awaitedMarker) {
                awaitedMarker->addListener(this);
                awaitedMarker->start(true);
            }
        }
        return;
    case Walk::LEVEL_SHOWING:
        // Waits until onMarkerFinished clears the show marker.
        if (awaitedMarker)
            return;
        startMarkerIfPresent(levelNode(playerPart, playerLevel), "unselect");
        startMarkerIfPresent(levelNode(mode->partIndex, mode->levelIndex), "select");
        walkTime = WALK_SECONDS;
        walkState = Walk::FIGURE_MOVING;
        startMarkerIfPresent(playerScene, "move");
        return;
    case Walk::FIGURE_MOVING: {
        walkTime = std::max(walkTime - dt, 0.0f);
        // Uses the same linear countdown as panCamera, running from figureStart to figureTarget.
        if (playerScene)
            playerScene->setWorldPosition(figureTarget - (figureTarget - figureStart) * (walkTime / WALK_SECONDS));
        if (walkTime == 0.0f) {
            walkState = Walk::ARRIVED;
            // The next walk starts from here.
            figureStart = figureTarget;
        }
        return;
    }
    case Walk::ARRIVED: {
        walkState = Walk::IDLE;
        if (!autoAdvance)
            return;
        // With auto-advance on, the next level's window opens: the following level of the same
        // part, or else the first level of the next part. From part 1's last level that is part 2,
        // level 0. An unset playerPart of -1 gives part 0, level 0. Past the last part,
        // auto-advance ends.
        int part = playerPart;
        int level = playerLevel + 1;
        if (part < 0 || part >= static_cast<int>(partViews.size()) || !partViews[part].part ||
            level >= static_cast<int>(partViews[part].part->levels.size())) {
            ++part;
            level = 0;
        }
        if (part >= static_cast<int>(partViews.size())) {
            autoAdvance = false;
            return;
        }
        openLevelWindow(part, level);
        return;
    }
    case Walk::IDLE:
        return;
    }
}

void MainModeMapState::checkGate()
{
    // Only one gate sequence runs at a time.
    if (gateState != Gate::IDLE || partViews.empty())
        return;
    PlayerProfile* player = profile();
    const int stars = player ? player->totalStars() : 0;
    // A gate is affordable when its part is locked and its price is at most the player's stars.
    // Without a store, no gate is affordable.
    auto affordable = [&](const PartInfo* part) {
        return part && part->locked && Store::exists() && Store::instance()->blockerStarPrice(part->id) <= stars;
    };
    // On the player's episode, the camera pans to centre the current part's gate. With a 1024 by
    // 768 scene, zoom 1 and the gate at (2000, 400), the target is (1488, 16) before clamping.
    // updateGate takes over from there.
    if (displayedEpisode == mode->episodeIndex) {
        const int current = mode->partIndex;
        if (current < 0 || current >= static_cast<int>(partViews.size()) || !affordable(partViews[current].part))
            return;
        gateState = Gate::CAMERA_PANNING;
        if (cameraNode)
            cameraPosition = VQ::Vector2f(cameraNode->posX, cameraNode->posY);
        const VQ::Vector2f scene = sceneSize();
        const VQ::Vector2f zoom = cameraNode ? VQ::Vector2f(cameraNode->scaleX != 0.0f ? cameraNode->scaleX : 1.0f,
                                                            cameraNode->scaleY != 0.0f ? cameraNode->scaleY : 1.0f)
                                             : VQ::Vector2f(1.0f, 1.0f);
        const AE::ISceneNode* blocker = partViews[current].blocker;
        const VQ::Vector2f at = blocker ? blocker->worldPosition : cameraPosition;
        cameraTarget = camera.clampToBounds(
            VQ::Vector2f(at.x - scene.x / 2.0f / zoom.x, at.y - scene.y / 2.0f / zoom.y));
        walkTime = WALK_SECONDS;
        return;
    }
    // On an earlier episode, the gate is the last part's, and it is unlocked at once.
    MapPartView& last = partViews.back();
    if (!affordable(last.part))
        return;
    last.part->locked = false;
    lightRoad(partViews.size() - 1);
    AE::Marker* open = last.blocker ? last.blocker->getMarker("open") : nullptr;
    if (!open)
        return;
    // On the last episode there is nothing beyond, so the gate opens without being awaited.
    if (displayedEpisode + 1 >= static_cast<int>(mode->episodes.size())) {
        open->start(true);
        return;
    }
    // Otherwise the end of the opening, reached through onMarkerFinished, sends the figure into
    // the next episode.
    gateMarker = open;
    open->addListener(this);
    open->start(true);
    gateState = Gate::OPENING_INTO_NEXT_EPISODE;
}

void MainModeMapState::updateGate(float dt)
{
    if (gateState == Gate::CAMERA_PANNING) {
        if (!panCamera(dt))
            return;
        camera.settling = true;
        // The opening plays after the pan, and onMarkerFinished turns OPENING into OPENED.
        gateState = Gate::OPENING;
        const int current = mode->partIndex;
        AE::ISceneNode* blocker =
            current >= 0 && current < static_cast<int>(partViews.size()) ? partViews[current].blocker : nullptr;
        gateMarker = blocker ? blocker->getMarker("open") : nullptr;
        if (!gateMarker) {
            // A gate that cannot play its opening opens at once.
            gateState = Gate::OPENED;
            return;
        }
        gateMarker->addListener(this);
        gateMarker->start(true);
    } else if (gateState == Gate::OPENED) {
        gateState = Gate::IDLE;
        // The figure leaves from the last level of the part before the gate. With partIndex 2 that
        // is part 1's last level; with partIndex 0 it is part 0.
        playerPart = std::max(mode->partIndex - 1, 0);
        playerLevel = playerPart < static_cast<int>(partViews.size()) && partViews[playerPart].part
                          ? static_cast<int>(partViews[playerPart].part->levels.size()) - 1
                          : 0;
        if (mode->partIndex >= 0 && mode->partIndex < static_cast<int>(partViews.size()) &&
            partViews[mode->partIndex].part) {
            partViews[mode->partIndex].part->locked = false;
            lightRoad(static_cast<size_t>(mode->partIndex));
        }
        if (gateMarker)
            gateMarker->removeListener(this);
        gateMarker = nullptr;
        // The walk to the level in the newly opened part starts at once.
        walkToNewLevel = true;
        beginWalk();
    }
}

void MainModeMapState::updateAwards(float dt)
{
    if (!awardFlight)
        return;
    // A delay, set before the silver flight, holds it back.
    if (flightDelay > 0.0f) {
        flightDelay -= dt;
        return;
    }
    PlayerProfile* player = profile();
    if (flightTime > 0.0f) {
        flightTime = std::max(flightTime - dt, 0.0f);
        // A star flies while the star award is shown, and silver otherwise. It moves linearly from
        // the level's #center to the counter icon, whose workspace position is turned into a map
        // point.
        const bool star = starAward && starAward->enabled;
        AE::ISceneNode* award = star ? starAward : silverAward;
        AE::ISceneNode* icon = star ? starIcon : silverIcon;
        AE::ISceneNode* button = levelNode(playerPart, playerLevel);
        AE::ISceneNode* center = button ? button->findNode("#center") : nullptr;
        if (award && icon && center) {
            const VQ::Vector2f start = center->worldPosition;
            const VQ::Vector2f end = mapPoint(icon->worldPosition);
            award->setWorldPosition(end - (end - start) * (flightTime / FLIGHT_SECONDS));
        }
        return;
    }
    if (starAward && starAward->enabled)
        startMarkerIfPresent(guiScene, "getStar");
    else if (silverAward && silverAward->enabled)
        startMarkerIfPresent(guiScene, "getSilver");
    for (AE::ISceneNode* award : {starAward, silverAward})
        if (award)
            award->setEnabled(false);
    // Each landing sets the counters to the totals minus what still waits to fly. With three stars
    // pending, the counter rises by one as each star lands.
    if (player)
        setCounters(player->silver - pendingSilver, player->totalStars() - pendingStars);
    // Stars fly one at a time. Silver follows in a single flight after SILVER_DELAY, carrying all
    // pending silver at once.
    if (pendingStars >= 1) {
        --pendingStars;
        if (starAward) {
            startMarkerIfPresent(starAward, "init");
            starAward->setEnabled(true);
        }
        flightTime = FLIGHT_SECONDS;
    } else if (pendingSilver >= 1) {
        flightDelay = SILVER_DELAY;
        pendingSilver = 0;
        if (silverAward) {
            startMarkerIfPresent(silverAward, "init");
            silverAward->setEnabled(true);
        }
        flightTime = FLIGHT_SECONDS;
    } else {
        // With nothing left to fly, the flight ends, which lets a waiting camera pan go ahead.
        awardFlight = false;
    }
}
