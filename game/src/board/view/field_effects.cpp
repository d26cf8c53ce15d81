/*
 * Runs the board effects that stand apart from chips, each a GameFieldEffect with its own update
 * and draw. A scene effect waits out its delay, plays until its marker ends, then tells its
 * listeners. A flying scene needs prepare before updates: prepare reads its flight time from a
 * "#time:" marker. The scene then moves from its start point to its target and plays an optional
 * "end" marker before finishing. A particle flight, the freezing ring and a delayed sound each set
 * finished themselves.
 */
#include "view/field_effects.h"

#include <algorithm>

#include "behavior.h"
#include "chip.h"
#include "game_field.h"
#include "level_owner.h"
#include "log_system.h"
#include "particle_fx.h"
#include "particle_system.h"
#include "sound_system/sound_manager.h"
#include "sprite.h"
#include "sprite_manager.h"
#include "view/field_scene.h"

namespace {

void reportMissingScene(const std::string& sceneName)
{
    VQ::logIfPossible(VQ::formatString("ERROR: Failed to load scene %s for a board effect", sceneName.c_str()));
}

template <typename Listener>
void addOnce(std::vector<Listener*>& listeners, Listener* listener)
{
    // Null listeners and ones already present are ignored, so each is told at most once per
    // finish.
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

}  // namespace

// --- SceneEffect ---

SceneEffect::SceneEffect(const std::string& sceneName, int layerValue, const VQ::Vector2f& position,
                         float delaySeconds, const std::string& markerName)
    : SceneEffect(loadFieldScene(sceneName), sceneName, layerValue, position, delaySeconds, markerName)
{
}

SceneEffect::SceneEffect(std::unique_ptr<AE::ISceneNode> scene, const std::string& sceneName, int layerValue,
                         const VQ::Vector2f& position, float delaySeconds, const std::string& markerName)
    : root(std::move(scene)), delay(delaySeconds)
{
    // The layer is set before the checks below, so a broken effect still sorts on its layer.
    layer = layerValue;
    if (!root) {
        reportMissingScene(sceneName);
        broken = true;
        return;
    }
    root->setPosition(position);
    AE::Marker* marker = root->getMarker(markerName);
    if (!marker) {
        VQ::logIfPossible(VQ::formatString("ERROR: Can't find marker '%s' in scene %s for a board effect", markerName.c_str(),
                                 sceneName.c_str()));
        broken = true;
        return;
    }
    // The effect listens before the marker starts, so onMarkerFinished reaches it and ends the
    // effect.
    marker->addListener(this);
    marker->start(true);
}

void SceneEffect::update(float dt)
{
    if (finished)
        return;
    // A missing scene or marker ends the effect here, telling its listeners as if it had played.
    if (broken) {
        finish();
        return;
    }
    // The scene does not advance in the frame the delay runs out, only from the next update on.
    if (delay > 0.0f)
        delay -= dt;
    else
        root->update(dt);
}

void SceneEffect::draw()
{
    // Nothing is drawn while the delay lasts.
    if (root && !broken && delay <= 0.0f)
        AE::renderScene(root.get());
}

void SceneEffect::onMarkerFinished(AE::Marker*)
{
    finish();
}

void SceneEffect::finish()
{
    // The guard keeps listeners from being told twice. They are called before finished is set, so
    // during the call they still see the effect unfinished.
    if (finished)
        return;
    for (SceneEffectListener* listener : listeners)
        listener->onSceneEffectFinished(this);
    finished = true;
}

void SceneEffect::addListener(SceneEffectListener* listener)
{
    addOnce(listeners, listener);
}

// --- SceneFlyingEffect ---

SceneFlyingEffect::SceneFlyingEffect(const std::string& name, int layerValue, const VQ::Vector2f& fromPoint,
                                     const VQ::Vector2f& toPoint)
    : SceneFlyingEffect(loadFieldScene(name), name, layerValue, fromPoint, toPoint)
{
}

SceneFlyingEffect::SceneFlyingEffect(std::unique_ptr<AE::ISceneNode> scene, const std::string& name, int layerValue,
                                     const VQ::Vector2f& fromPoint, const VQ::Vector2f& toPoint)
    : root(std::move(scene)), sceneName(name), from(fromPoint), to(toPoint)
{
    layer = layerValue;
    // With no scene, the effect logs once and then finishes at its first update.
    if (!root)
        reportMissingScene(sceneName);
    else
        root->setPosition(from);
}

void SceneFlyingEffect::startMarker(const std::string& name)
{
    if (!root)
        return;
    if (AE::Marker* marker = root->requireMarker(name))
        marker->start(true);
}

void SceneFlyingEffect::prepare()
{
    if (!root)
        return;
    float seconds = 0.0f;
    // A missing marker, or one naming zero or a negative time, makes the flight untimed. That
    // keeps duration above zero for the division in update.
    if (!markerNumber(*root, "#time:", seconds) || seconds <= 0.0f) {
        VQ::logIfPossible(VQ::formatString("ERROR: Flying scene %s has no \"#time:\" marker", sceneName.c_str()));
        untimed = true;
        seconds = 0.0f;
    }
    // Without a call to prepare, timeLeft stays 0, so a timed update neither moves the scene nor
    // arrives.
    duration = timeLeft = seconds;
    endMarker = root->getMarker("end");
}

void SceneFlyingEffect::update(float dt)
{
    if (finished)
        return;
    if (!root) {
        finish();
        return;
    }
    if (untimed) {
        // An untimed flight jumps to its target on its first update and arrives once.
        if (!arrivedOnce) {
            root->setPosition(to);
            arrive();
        }
    } else if (timeLeft != 0.0f) {
        // k runs from 1 to 0. From (0,0) to (100,0) with duration 2 and 0.5 s left, k = 0.25, so
        // the scene sits at x = 75.
        timeLeft = std::max(timeLeft - dt, 0.0f);
        const float k = timeLeft / duration;
        root->setPosition(to - (to - from) * k);
        if (timeLeft == 0.0f)
            arrive();
    }
    // The scene keeps updating after arrival, so the end marker can play to its finish.
    root->update(dt);
}

void SceneFlyingEffect::arrive()
{
    arrivedOnce = true;
    // With an end marker, the finish waits for that marker. Without one, arrival finishes the
    // effect.
    if (endMarker) {
        endMarker->addListener(this);
        endMarker->start(true);
    } else {
        finish();
    }
}

void SceneFlyingEffect::draw()
{
    if (root)
        AE::renderScene(root.get());
}

void SceneFlyingEffect::onMarkerFinished(AE::Marker*)
{
    finish();
}

void SceneFlyingEffect::finish()
{
    if (finished)
        return;
    for (SceneFlyingEffectListener* listener : listeners)
        listener->onSceneFlyingEffectFinished(this);
    finished = true;
}

void SceneFlyingEffect::addListener(SceneFlyingEffectListener* listener)
{
    addOnce(listeners, listener);
}

// --- FlyingEffect ---

FlyingEffect::FlyingEffect(VQ::ParticleFX* particles, const VQ::Vector2f& fromPoint, const VQ::Vector2f& toPoint,
                           float seconds, float delaySeconds)
    : effect(particles), from(fromPoint), to(toPoint), duration(seconds), timeLeft(seconds), delay(delaySeconds)
{
    layer = LAYER;
}

FlyingEffect::~FlyingEffect()
{
    // The effect is handed back only while the particle system returns an instance.
    if (effect)
        if (VQ::ParticleSystem* particles = VQ::ParticleSystem::instancePtr())
            particles->release(effect);
}

void FlyingEffect::update(float dt)
{
    // While delayed, the flight neither moves nor updates its particles.
    if (delay > 0.0f) {
        delay -= dt;
        return;
    }
    timeLeft = std::max(timeLeft - dt, 0.0f);
    // A flight of no length is at its target at once.
    const float k = duration > 0.0f ? timeLeft / duration : 0.0f;
    // Same interpolation as the flying scene, with k from 1 at the start to 0 at the target.
    position = to - (to - from) * k;
    if (effect)
        effect->update(dt);
    // Finished in the update that reaches the target.
    if (timeLeft == 0.0f)
        finished = true;
}

void FlyingEffect::draw()
{
    if (!effect)
        return;
    effect->mPosition = position;
    // Painted twice on purpose: a flying bonus (the meteor, the lightning)
    // is laid over itself, denser and brighter than its effect drawn once.
    effect->draw();
    effect->draw();
}

// --- FreezingRingEffect ---

FreezingRingEffect::FreezingRingEffect(const VQ::Vector2f& centrePoint, float radiusCells)
    : centre(centrePoint), radius(radiusCells)
{
    layer = LAYER;
    // The ring's width in texture pixels is read once here, for mapping screen offsets to the
    // texture in draw.
    sprite = VQ::SpriteManager<VQ::Sprite>::instance()->createSpriteFromScript("freezing_ring_sprites",
                                                                              "s_freezing_ring", "default");
    baseWidth = sprite->size().x;
    // No level being played leaves field null, and draw then paints nothing.
    if (const LevelOwner* level = playedLevel())
        field = level->levelField();
}

FreezingRingEffect::~FreezingRingEffect()
{
    if (sprite)
        VQ::SpriteManager<VQ::Sprite>::instance()->releaseSprite(sprite);
}

void FreezingRingEffect::update(float dt)
{
    // Time is clamped to LIFETIME, so the comparison below is exact and the effect finishes in the
    // frame it reaches 1.2 s.
    time = std::min(time + dt, LIFETIME);
    if (time == LIFETIME)
        finished = true;
}

void FreezingRingEffect::draw()
{
    if (!field || !sprite)
        return;
    const float cs = static_cast<float>(field->cellSize);
    const float k = time / LIFETIME;
    // Radius in pixels grows linearly. For radius 2 cells, cell size 64 and time 0.6 s: k = 0.5, r
    // = 64 and alpha is half the level fade.
    const float r = radius * cs * k;
    // A ring of no size has no texture scale.
    if (r <= 0.0f)
        return;
    const float alpha = currentLevelFade() * (1.0f - k);
    // The full texture width covers the ring's 2r square: baseWidth 256 and r 64 give 2 texture
    // pixels per screen pixel.
    const float texScale = baseWidth / (2.0f * r);
    const float left = cs * centre.x - r, top = cs * centre.y - r;
    const float right = cs * centre.x + r, bottom = cs * centre.y + r;
    auto columnOf = [&](float x) { return std::clamp(static_cast<int>(x), 0, field->gridWidth - 1); };
    // Rows beyond the last play row do not exist.
    auto rowOf = [&](float y) { return std::clamp(static_cast<int>(y), 1, std::max(field->gridHeight, 1)); };
    // The cells under the ring's bounding square, clamped to the grid: columns from 0, rows from
    // 1.
    const int firstColumn = columnOf(centre.x - r / cs), lastColumn = columnOf(centre.x + r / cs);
    const int firstRow = rowOf(centre.y - r / cs), lastRow = rowOf(centre.y + r / cs);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const FieldCell* cell = field->cellAt(column, row);
            // Empty cells and cells whose chip carries ice behaviour get no ring.
            if (!cell || cell->solidity == 0)
                continue;
            if (cell->chip && cell->chip->hasBehavior(BEHAVIOR_ICE))
                continue;
            const float cellLeft = column * cs, cellTop = row * cs;
            // Each cell gets only its overlap with the ring's square, with the matching part of
            // the texture, so the ring appears cut to the board's cells.
            const float oLeft = std::max(left, cellLeft), oRight = std::min(right, cellLeft + cs);
            const float oTop = std::max(top, cellTop), oBottom = std::min(bottom, cellTop + cs);
            if (oRight <= oLeft || oBottom <= oTop)
                continue;
            sprite->setSize(VQ::Vector2f(oRight - oLeft, oBottom - oTop));
            sprite->setPositionXY(oLeft, oTop);
            sprite->setSourceRect(0,
                                  VQ::Rect((oLeft - left) * texScale, (oTop - top) * texScale,
                                           (oRight - left) * texScale, (oBottom - top) * texScale),
                                  false);
            sprite->updateTexCoords();
            // Each piece takes its cell's colour, converted from 0-255 bytes, with the ring's
            // fading alpha.
            sprite->setColor(VQ::Color(cell->color.r / 255.0f, cell->color.g / 255.0f, cell->color.b / 255.0f, alpha));
            sprite->updateVertices();
            sprite->draw();
        }
    }
}

// --- SoundEffect ---

SoundEffect::SoundEffect(int soundId, float delaySeconds) : sound(soundId), delay(delaySeconds) {}

void SoundEffect::update(float dt)
{
    delay -= dt;
    // A delay of zero or less plays at the first update. The sound is played only while the sound
    // manager returns an instance.
    if (delay <= 0.0f) {
        finished = true;
        if (VQ::SoundManager* sounds = VQ::SoundManager::instancePtr())
            sounds->createAndPlay(sound);
    }
}
