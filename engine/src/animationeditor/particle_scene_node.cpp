/*
 * Hosts one particle-system effect per node: the effect is created from a file name found in
 * package "default", moved to the node's world translation on each update, and drawn with the
 * node's emission factor pushed into every emitter. Both constructors bind the "emitCoef" and
 * "play" tracks to this object's fields, which updateDerived and render then read. All key-frame
 * operations end in writeKeyFrame, which writes this kind's keys at one index. The effect pointer
 * goes back to the particle system whenever it is replaced and on destruction, and load rebuilds
 * it from fileName once the saved values are read.
 */
#include "animationeditor/particle_scene_node.h"

#include <algorithm>

#include "animationeditor/data_stream.h"
#include "animationeditor/node_fields.h"
#include "animationeditor/scene_stencil.h"
#include "file_system.h"
#include "particle_emitter.h"
#include "particle_fx.h"
#include "particle_system.h"
#include "render_system.h"

namespace AE {

ParticleSceneNode::ParticleSceneNode()
{
    bindParticleTracks();
    // Only the default constructor clears this flag, and no shown code sets it back. From then on
    // updateDerived advances each effect.
    VQ::ParticleSystem::instance()->liveUpdating = false;
}

// A non-zero play in the source becomes 1 in the copy (5 gives 1). Zero stays 0.
ParticleSceneNode::ParticleSceneNode(const ParticleSceneNode& source, ISceneNode* newParent)
    : ISceneNode(source, newParent),
      emitCoef(source.emitCoef),
      play(source.play != 0 ? 1 : 0),
      stencil(source.stencil),
      distortion(source.distortion)
{
    if (source.effect) {
        // The copy gets an instance of its own, so releasing one node's effect leaves the other's
        // running.
        effect = VQ::ParticleSystem::instance()->createCopy(source.effect);
        effect->mPosition = worldPosition;
    }
    // The animation is given the addresses of this object's members, so a copy must bind its own
    // fields rather than share the source's.
    bindParticleTracks();
}

ParticleSceneNode::~ParticleSceneNode()
{
    releaseEffect();
}

ISceneNode* ParticleSceneNode::clone(ISceneNode* newParent) const
{
    return new ParticleSceneNode(*this, newParent);
}

void ParticleSceneNode::bindParticleTracks()
{
    animation->bind("emitCoef", &emitCoef);
    animation->bind("play", &play, false);
}

void ParticleSceneNode::releaseEffect()
{
    if (effect)
        VQ::ParticleSystem::instance()->release(effect);
    // Cleared after release, so a second call or the destructor after a failed setEffect does
    // nothing.
    effect = nullptr;
}

bool ParticleSceneNode::setEffect(const std::string& effectName)
{
    // The old effect goes first even when the new name cannot be loaded. fileName keeps the name
    // in both cases, and load later tries it again.
    releaseEffect();
    effect = createEffect(effectName);
    fileName = effectName;
    return effect != nullptr;
}

VQ::ParticleFX* ParticleSceneNode::createEffect(const std::string& effectName)
{
    // The particle system stops the program for a file it cannot open; a
    // scene naming a missing effect only shows nothing there.
    if (!VQ::FileSystem::exists() || !VQ::FileSystem::instance()->contains("default", effectName))
        return nullptr;
    return VQ::ParticleSystem::instance()->create(effectName);
}

// --- Per frame ---

void ParticleSceneNode::updateDerived(float dt)
{
    ISceneNode::updateDerived(dt);
    if (!effect)
        return;
    // Read on every update, even for a paused or disabled node: any non-zero play marks the effect
    // active.
    effect->active = play != 0;
    // Only an enabled, playing node moves and advances its effect. The position is the world
    // matrix's translation (m20, m21), so it follows the parents' transforms.
    if (enabled && playing) {
        effect->mPosition = VQ::Vector2f(worldMatrix.m20, worldMatrix.m21);
        effect->update(dt);
    }
}

void ParticleSceneNode::setTime(float seconds, bool recursive)
{
    ISceneNode::setTime(seconds, recursive);
    if (!effect)
        return;
    // The base call has already set the tracks and transform for the new time, so the rewound
    // effect starts from the node's current position.
    effect->restart();
    effect->update(seconds);
}

void ParticleSceneNode::render()
{
    if (!effect || !enabled)
        return;
    // With effectsLevel non-zero, a world alpha of 0 or 1 out of 255 skips drawing. With
    // effectsLevel 0, alpha is never tested.
    if (effectsLevel != 0 && worldColor.a <= 1)
        return;
    VQ::RenderSystem* renderSystem = VQ::RenderSystem::instance();
    // The stencil is opened before anything is drawn, and the batch is flushed before it closes,
    // so the batched particles land inside it.
    if (stencil)
        beginStencilDrawing(*this);
    if (distortion)
        renderSystem->beginDistortion();
    applyCamera();
    // Only a positive level scales alpha. For example, alpha 128 gives setAlpha(128 / 255 ≈
    // 0.502).
    if (effectsLevel > 0)
        effect->setAlpha(float(worldColor.a) * (1.0f / 255.0f));
    for (VQ::ParticleEmitter* emitter : effect->mParticleEmitters)
        emitter->setEmitCoefficient(emitCoef);
    // Every emitter gets the coefficient before any of them draws, at the position last set by
    // updateDerived or the copy constructor.
    for (VQ::ParticleEmitter* emitter : effect->mParticleEmitters)
        emitter->draw(effect->mPosition);
    if (stencil) {
        renderSystem->flushBatch();
        endStencilDrawing();
    }
    if (distortion)
        renderSystem->endDistortion();
}

// --- Key frames ---

void ParticleSceneNode::writeKeyFrame(float x, float y, float z, float emitFactor, float pivotX, float pivotY,
                                      int32_t playValue, uint32_t frame)
{
    SceneNodeAnimation& a = *animation;
    // The key frame must exist before keyFrameIndex can find its index. Scale keys are always 1
    // and the shear keys copy the node's current shear.
    a.addKeyframe(frame);
    const int i = a.keyFrameIndex(frame);
    a.keyAt<float>("posX", i).value = x;
    a.keyAt<float>("posY", i).value = y;
    a.keyAt<float>("emitCoef", i).value = emitFactor;
    a.keyAt<VQ::Vector2f>("pivotPoint", i).value = VQ::Vector2f(pivotX, pivotY);
    a.keyAt<float>("posZ", i).value = z;
    a.keyAt<int>("play", i).value = playValue;
    a.keyAt<float>("scaleX", i).value = 1.0f;
    a.keyAt<float>("scaleY", i).value = 1.0f;
    a.keyAt<float>("shear00", i).value = shear.m00;
    a.keyAt<float>("shear01", i).value = shear.m01;
    a.keyAt<float>("shear10", i).value = shear.m10;
    a.keyAt<float>("shear11", i).value = shear.m11;
}

void ParticleSceneNode::storeKeyFrameAt(float frame)
{
    // The float frame is truncated (12.7 gives 12). Unlike storeKeyFrame, the base's keys are not
    // stored.
    writeKeyFrame(posX, posY, posZ, emitCoef, pivotPoint.x, pivotPoint.y, play, uint32_t(frame));
}

void ParticleSceneNode::storeKeyFrame(uint32_t frame)
{
    ISceneNode::storeKeyFrame(frame);
    writeKeyFrame(posX, posY, posZ, emitCoef, pivotPoint.x, pivotPoint.y, play, frame);
}

void ParticleSceneNode::copyKeyFrame(uint32_t fromFrame, uint32_t toFrame)
{
    // Never overwrites an existing key and needs a key at the source frame.
    if (hasKeyFrame(toFrame) || !hasKeyFrame(fromFrame))
        return;
    SceneNodeAnimation& a = *animation;
    const int i = a.keyFrameIndex(fromFrame);
    // Values come from the source key, but writeKeyFrame takes shear from the node's current
    // shear, not from the copied key.
    const VQ::Vector2f pivot = a.keyAt<VQ::Vector2f>("pivotPoint", i).value;
    writeKeyFrame(a.keyAt<float>("posX", i).value, a.keyAt<float>("posY", i).value, a.keyAt<float>("posZ", i).value,
                  a.keyAt<float>("emitCoef", i).value, pivot.x, pivot.y, a.keyAt<int>("play", i).value, toFrame);
}

void ParticleSceneNode::insertKeyFrame(uint32_t frame)
{
    if (hasKeyFrame(frame))
        return;
    // Without a key frame there is no key to take the values from.
    if (animation->keyFrames.empty()) {
        storeKeyFrameAt(float(frame));
        return;
    }
    const VQ::Vector2f pivot = currentKeyVector2(*this, "pivotPoint");
    // keyIndexAt can be negative, and max clamps it to the first key. play has no int helper, so
    // it reads the same clamped index directly.
    const int playValue = animation->keyAt<int>("play", std::max(animation->keyIndexAt(), 0)).value;
    writeKeyFrame(currentKeyFloat(*this, "posX"), currentKeyFloat(*this, "posY"), currentKeyFloat(*this, "posZ"),
                  currentKeyFloat(*this, "emitCoef"), pivot.x, pivot.y, playValue, frame);
}

void ParticleSceneNode::applyFrameData(uint32_t frame, const IFrameData& data)
{
    ISceneNode::applyFrameData(frame, data);
    SceneNodeAnimation& a = *animation;
    const int i = a.keyFrameIndex(frame);
    ParticleFrameData values;
    // Frame data of this kind supplies both values. Any other kind takes them from
    // previousKeyValue, passing the node's current value.
    if (const auto* own = dynamic_cast<const ParticleFrameData*>(&data)) {
        values = *own;
    } else {
        values.emitCoef = previousKeyValue(*this, "emitCoef", i, emitCoef);
        values.play = previousKeyValue(*this, "play", i, int(play));
    }
    a.keyAt<float>("emitCoef", i).value = values.emitCoef;
    a.keyAt<int>("play", i).value = values.play;
}

std::unique_ptr<IFrameData> ParticleSceneNode::createFrameData(uint32_t frame, bool world)
{
    return captureFrameData<ParticleFrameData>(*this, frame, world);
}

// --- Node data and saved form ---

template <typename Visit>
void ParticleSceneNode::ownFields(Visit&& visit)
{
    // This order is the saved order: reordering these calls changes how existing saved streams are
    // read.
    visit(emitCoef, &ParticleSceneNodeData::emitCoef);
    visit(play, &ParticleSceneNodeData::play);
    visit(stencil, &ParticleSceneNodeData::stencil);
    visit(distortion, &ParticleSceneNodeData::distortion);
}

AE_NODE_DATA_BY_OWN_FIELDS(ParticleSceneNode, ParticleSceneNodeData)

void ParticleSceneNode::load(DataStream& stream)
{
    // The base values and then this kind's own fields are read in the order save wrote them. The
    // effect is rebuilt from fileName as it stands after loading.
    ISceneNode::load(stream);
    loadOwnFields(*this, stream);
    releaseEffect();
    effect = createEffect(fileName);
}

}  // namespace AE
