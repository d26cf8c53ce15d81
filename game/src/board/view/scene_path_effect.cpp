/*
 * Flies an effect's scene toward a board-pixel target at a steady speed, moving it one step per
 * update. On reaching the target it plays the scene's "point" marker and tells each arrival
 * listener. The text-only constructor loads the scene and passes it to the other constructor. If
 * the scene is missing, the error is logged and sendTo puts the effect at each target at once. The
 * effect counts as finished when the marker held in endMarker reports its end through
 * onMarkerFinished; once finished, nothing more updates or draws.
 */
#include "view/scene_path_effect.h"

#include <algorithm>
#include <cmath>

#include "log_system.h"
#include "view/field_scene.h"

ScenePathEffect::ScenePathEffect(const std::string& sceneName, const std::string& markerName)
    : ScenePathEffect(loadFieldScene(sceneName), sceneName, markerName)
{
}

ScenePathEffect::ScenePathEffect(std::unique_ptr<AE::ISceneNode> sceneRoot, const std::string& sceneName,
                                 const std::string& markerName)
    : root(std::move(sceneRoot)), scene(sceneName), marker(markerName)
{
    layer = LAYER;
    if (!root) {
        VQ::logIfPossible(VQ::formatString("ERROR: Failed to load scene %s for a board effect", scene.c_str()));
        return;
    }
    runningMarker = root->getMarker(marker);
    if (runningMarker)
        runningMarker->start(true);
    float value = 0.0f;
    // A "#speed:" number on the scene replaces DEFAULT_SPEED; without one the default stays.
    if (markerNumber(*root, "#speed:", value))
        speed = value;
    endMarker = root->getMarker("end");
}

void ScenePathEffect::update(float dt)
{
    if (finished)
        return;
    if (!arrived) {
        // Example: at speed 825 and dt 0.02 the step is 16.5 pixels. A target 10 pixels away is
        // therefore reached this frame.
        float step = speed * dt;
        const VQ::Vector2f d = target - position;
        const float distance = std::sqrt(d.x * d.x + d.y * d.y);
        if (distance <= step)
            arrived = true;
        // Clamping the step to the distance lands the position exactly on the target instead of
        // overshooting it.
        step = std::min(step, distance);
        // At the target already: no direction to move in.
        if (distance > 0.0f)
            position = position + d * (step / distance);
        if (root)
            root->setPosition(position);
        if (arrived)
            onArrival();
    }
    // The scene keeps updating after arrival so its markers go on playing until the effect
    // finishes.
    if (root)
        root->update(dt);
}

void ScenePathEffect::onArrival()
{
    if (root)
        if (AE::Marker* point = root->requireMarker("point"))
            point->start(true);
    // Listeners are called in the order they were added; each one gets this effect.
    for (ScenePathEffectListener* listener : arrivalListeners)
        listener->onScenePathEffectArrived(this);
}

void ScenePathEffect::draw()
{
    if (root && !finished)
        AE::renderScene(root.get());
}

void ScenePathEffect::onMarkerFinished(AE::Marker* finishedMarker)
{
    if (finishedMarker == endMarker)
        finished = true;
}

void ScenePathEffect::placeAt(const VQ::Vector2f& point)
{
    // This does not call onArrival, so neither the "point" marker nor the listeners fire. The
    // zero-time update applies the new position to the scene at once.
    position = target = point;
    arrived = true;
    if (root) {
        root->setPosition(position);
        root->update(0.0f);
    }
}

void ScenePathEffect::sendTo(const VQ::Vector2f& point)
{
    target = point;
    arrived = false;
    // Nothing to fly: at the target at once.
    if (!root) {
        position = target;
        arrived = true;
        onArrival();
    }
}

void ScenePathEffect::startEndMarker()
{
    // The "end" marker is preferred. Otherwise the marker started at construction becomes the one
    // whose end finishes the effect.
    AE::Marker* last = root ? root->getMarker("end") : nullptr;
    if (!last)
        last = runningMarker;
    if (!last) {
        finished = true;
        return;
    }
    endMarker = last;
    last->addListener(this);
    last->start(true);
}

void ScenePathEffect::addArrivalListener(ScenePathEffectListener* listener)
{
    // A null listener is ignored, and so is one already added, so each listener is told once per
    // arrival.
    if (listener && std::find(arrivalListeners.begin(), arrivalListeners.end(), listener) == arrivalListeners.end())
        arrivalListeners.push_back(listener);
}
