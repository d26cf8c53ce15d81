/*
 * Gives each distortion source its look and growth: a strategy owns one normal-map sprite, grows a
 * source's scale in advance and draws it centred in a colour that follows its remaining time.
 * updateDistortion runs from the renderer's update. It first spawns torch sources on a shared
 * timer, then ages every source, dropping the expired ones and advancing the rest through the
 * strategy its index picks. renderDistortion later draws what is left between the render system's
 * beginDistortion and endDistortion.
 */
#include "view/distortion_strategy.h"

#include <algorithm>

#include "fatal_error.h"
#include "game_field.h"
#include "random.h"
#include "render_system.h"
#include "sprite.h"
#include "sprite_manager.h"
#include "view/game_field_renderer.h"

DistortionStrategy::DistortionStrategy(const char* table)
    : sprite(VQ::SpriteManager<VQ::Sprite>::instance()->createSpriteFromScript("normalmaps_sprites", table,
                                                                              "default"))
{
}

DistortionStrategy::~DistortionStrategy()
{
    // The sprite goes back only while the manager still returns an instance, so a strategy
    // destroyed after the manager does not reach it.
    if (sprite)
        if (auto* sprites = VQ::SpriteManager<VQ::Sprite>::instancePtr())
            sprites->releaseSprite(sprite);
}

void DistortionStrategy::drawSprite(const DistortionSource& source, const VQ::Color& color)
{
    // Scaled size, for centring: a 64-pixel sprite at scale 0.5 is 32 wide, so its left edge is
    // placed at source.x - 16.
    const VQ::Vector2f size(sprite->size().x * source.scaleX, sprite->size().y * source.scaleY);
    sprite->setScaleXY(source.scaleX, source.scaleY);
    sprite->setPositionXY(source.x - size.x / 2.0f, source.y - size.y / 2.0f);
    sprite->setColor(color);
    sprite->updateVertices();
    sprite->draw();
}

DistortionFromExplosionStrategy::DistortionFromExplosionStrategy() : DistortionStrategy("explosion_normalmap") {}

void DistortionFromExplosionStrategy::advance(DistortionSource& source, float dt)
{
    // Blasts grow by 4 per second: a source spawned at scale 0.3 reaches 2.3 after half a second.
    source.scaleX += 4.0f * dt;
    source.scaleY += 4.0f * dt;
}

void DistortionFromExplosionStrategy::render(const DistortionSource& source, float intensity)
{
    // Alpha falls linearly with the time left: full intensity at spawn, zero when the source
    // expires.
    drawSprite(source, VQ::Color(1.0f, 1.0f, 1.0f, source.timeLeft * intensity / source.duration));
}

DistortionFromTorchStrategy::DistortionFromTorchStrategy() : DistortionStrategy("fire_normalmap") {}

void DistortionFromTorchStrategy::advance(DistortionSource& source, float dt)
{
    // Torches grow sixteen times slower than blasts: 0.25 per second.
    source.scaleX += 0.25f * dt;
    source.scaleY += 0.25f * dt;
}

void DistortionFromTorchStrategy::render(const DistortionSource& source, float intensity)
{
    // Fades in over the first second of age (duration - timeLeft) and out with the time left. For
    // duration 1.2 and 0.6 s left: age 0.6, so a = intensity * 0.6 * 0.5 = 0.3 * intensity. All
    // four channels take the same value.
    const float a =
        intensity * std::min(source.duration - source.timeLeft, 1.0f) * source.timeLeft / source.duration;
    drawSprite(source, VQ::Color(a, a, a, a));
}

float& torchTimer()
{
    // One timer for the process, shared by every renderer that spawns torches.
    static float timer = 0.0f;
    return timer;
}

namespace {

float unitRandom()
{
    return static_cast<float>(VQ::rand()) / 32767.0f;
}

DistortionStrategy& strategyFor(GameFieldRenderer& renderer, int32_t index, int line)
{
    // Any index other than the two kinds goes to the fatal report, tagged with the number the
    // caller passes.
    if (index == DISTORTION_EXPLOSION)
        return renderer.explosionStrategy;
    if (index != DISTORTION_TORCH)
        VQ::assertFailed("VQ", "Bad distortion strategy specified", "GameFieldRenderer", line);
    return renderer.torchStrategy;
}

}  // namespace

void spawnTorchDistortions(GameFieldRenderer& renderer, float dt)
{
    // The period is drawn anew on every call, from 1 to 1.5 s, so the spawn threshold of half a
    // period moves between 0.5 and 0.75 s from frame to frame.
    const float period = 1.0f + 0.5f * unitRandom();
    float& timer = torchTimer();
    timer += dt;
    if (timer <= period * 0.5f)
        return;
    // One spawn gives a source for every torch position at once, then the timer starts again.
    timer = 0.0f;
    const GameField& field = *renderer.field;
    const float cell = static_cast<float>(field.cellSize);
    for (const VQ::Vector2f& p : field.torchPositions) {
        const float jitter = unitRandom();
        // Drawn for the height as well, but it moves nothing.
        const float heightJitter = unitRandom() * 0.0f;
        DistortionSource source;
        // Each axis gets its own random start scale, from 0.25 to 0.45.
        source.scaleX = 0.25f + 0.2f * unitRandom();
        source.scaleY = 0.25f + 0.2f * unitRandom();
        // Torch positions are in cells. The source is placed in pixels, offset by the camera
        // position, with a random shift of up to one cell to the right.
        source.x = renderer.camera.position.x + cell * (p.x + jitter);
        source.y = renderer.camera.position.y + cell * (p.y + heightJitter);
        // A torch source lives exactly one period, the same period that set this spawn's
        // threshold.
        source.duration = source.timeLeft = period;
        source.strategy = DISTORTION_TORCH;
        renderer.pushDistortionSource(source);
    }
}

void updateDistortion(GameFieldRenderer& renderer, float dt)
{
    // Spawning comes first, so new torch sources are aged by this frame's dt in the loop below.
    spawnTorchDistortions(renderer, dt);
    auto& sources = renderer.distortionSources;
    for (auto it = sources.begin(); it != sources.end();) {
        it->timeLeft -= dt;
        // Only sources still alive advance. erase hands back the next iterator, so the loop goes
        // on without incrementing.
        if (it->timeLeft < 0.0f) {
            it = sources.erase(it);
            continue;
        }
        strategyFor(renderer, it->strategy, 512).advance(*it, dt);
        ++it;
    }
}

void renderDistortion(GameFieldRenderer& renderer)
{
    VQ::RenderSystem* render = VQ::RenderSystem::instance();
    if (!distortionPassAvailable(*render))
        return;
    // Until the pass has run once since the device's last reset, a board
    // runs it with nothing to distort, which shows the same picture: its
    // targets are made and the driver readies its programs in the frame
    // that first shows the board, not in the frame of the first blast (a
    // tenth of a second on a software rasteriser).
    if (renderer.distortionSources.empty() && render->distortionTexture())
        return;
    // Every source is drawn with the renderer's current intensity, in list order, inside one
    // distortion pass.
    render->beginDistortion();
    for (const DistortionSource& source : renderer.distortionSources)
        strategyFor(renderer, source.strategy, 530).render(source, renderer.distortionIntensity);
    render->endDistortion();
}
