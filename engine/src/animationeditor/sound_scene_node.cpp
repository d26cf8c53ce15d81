/*
 * Plays one sound per node through the sound manager. The node holds a resource id for its file
 * and registers one when the manager has none, and each update starts, re-volumes or stops a
 * handle from its "play" and "volume" tracks. Each manager call is guarded because sounds() can be
 * null. Handle 0 means nothing is playing, and mWaitForPlayOff keeps a sound that ended by itself
 * from restarting until "play" turns off. createSound, setPriority and load each release the old
 * resource before acquiring again.
 */
#include "animationeditor/sound_scene_node.h"

#include <algorithm>

#include "animationeditor/data_stream.h"
#include "animationeditor/node_fields.h"
#include "log_system.h"
#include "sound_system/sound_manager.h"

namespace AE {

namespace {

// Null when there is no sound manager (tools and tests without sound): the
// node then plays nothing, as with a manager that is not ready.
VQ::SoundManager* sounds()
{
    return VQ::SoundManager::instancePtr();
}

}  // namespace

SoundSceneNode::SoundSceneNode()
{
    bindSoundTracks();
}

SoundSceneNode::SoundSceneNode(const SoundSceneNode& source, ISceneNode* newParent)
    : ISceneNode(source, newParent),
      play(source.play),
      volume(source.volume),
      group(source.group),
      fading(source.fading),
      priority(source.priority)
{
    // The copy takes a resource reference of its own for the fileName given by the base copy.
    acquire(fileName);
    bindSoundTracks();
}

SoundSceneNode::~SoundSceneNode()
{
    forgetEndedSound();
    if (VQ::SoundManager* manager = sounds()) {
        manager->stop(handle);
        manager->releaseResource(resourceId);
    }
}

ISceneNode* SoundSceneNode::clone(ISceneNode* newParent) const
{
    return new SoundSceneNode(*this, newParent);
}

void SoundSceneNode::bindSoundTracks()
{
    animation->bind("play", &play, false);
    animation->bind("volume", &volume);
}

// --- The resource ---

void SoundSceneNode::acquire(const std::string& file)
{
    fileName = file;
    VQ::SoundManager* manager = sounds();
    if (!manager) {
        // Without a manager, the id is 0.
        resourceId = 0;
        return;
    }
    resourceId = manager->acquireResource(file);
    // 0 means the manager has no resource for this file yet, so one is registered with the node's
    // group and priority.
    if (resourceId == 0) {
        const VQ::SoundDescription description{file, group, 1.0f, 0, uint32_t(priority)};
        resourceId = manager->registerResource(description);
    }
}

void SoundSceneNode::releaseResource()
{
    if (VQ::SoundManager* manager = sounds())
        manager->releaseResource(resourceId);
    // After release the id is -1, unlike the 0 that acquire sets when there is no manager.
    resourceId = -1;
}

void SoundSceneNode::createSound(const std::string& file, int32_t soundGroup)
{
    group = soundGroup;
    releaseResource();
    acquire(file);
}

void SoundSceneNode::setPriority(int32_t value)
{
    priority = value;
    // The playing sound stops before the new acquire. The new priority only reaches the manager
    // through registerResource, that is, when the file had no resource yet.
    if (VQ::SoundManager* manager = sounds())
        manager->stop(handle);
    handle = 0;
    releaseResource();
    acquire(fileName);
}

void SoundSceneNode::forgetEndedSound()
{
    VQ::SoundManager* manager = sounds();
    // Without a manager, every handle counts as ended. If play is still on, the node waits for it
    // to go to 0, so a finished sound is not started again on the next update.
    if (handle != 0 && (!manager || !manager->isPlaying(handle))) {
        handle = 0;
        if (play != 0)
            mWaitForPlayOff = true;
    }
}

// --- Per frame ---

void SoundSceneNode::updateDerived(float dt)
{
    ISceneNode::updateDerived(dt);
    float v = volume;
    // Fading scales by world alpha: volume 0.8 at alpha 128 gives 0.8 × 128 / 255 ≈ 0.40.
    if (fading)
        v *= float(worldColor.a) * (1.0f / 255.0f);
    VQ::SoundManager* manager = sounds();
    // Ended sounds are dropped first, so the branches below see handle 0 for them.
    forgetEndedSound();
    if (playing && enabled) {
        if (handle != 0 && manager)
            manager->setSoundVolume(handle, v);
        // play at 0 stops any sound and clears both flags, so the next non-zero play starts and
        // logs afresh.
        if (play == 0) {
            mWaitForPlayOff = false;
            mStartLogged = false;
            if (handle != 0) {
                VQ::log(VQ::formatString("SoundSceneNode::updateDerived, stop(mHandle %i); A", handle));
                if (manager)
                    manager->stop(handle);
                handle = 0;
            }
        } else if (handle == 0 && !mWaitForPlayOff) {
            handle = manager ? manager->createAndPlay(resourceId) : 0;
            if (manager) {
                manager->setSoundVolume(handle, v);
                // The resource's looped flag follows the node's loop only for a ready manager and
                // an id from 1 to MAX_RESOURCES - 1.
                if (manager->isReady() && resourceId >= 1 && resourceId < VQ::SoundManager::MAX_RESOURCES)
                    if (VQ::SoundResource* resource = manager->resource(resourceId))
                        resource->looped = loop ? 1 : 0;
            }
            // Without any sound the node tries again every update, but the
            // start is logged once each time "play" turns on.
            if (handle != 0 || !mStartLogged)
                VQ::log(VQ::formatString("SoundSceneNode::updateDerived, createAndPlay(mID %i); handle = %i B ",
                                         resourceId, handle));
            mStartLogged = true;
        }
    } else {
        // A node played again (a marker started anew) starts its sound again.
        mWaitForPlayOff = false;
        mStartLogged = false;
        if (handle == 0)
            return;
        VQ::log(VQ::formatString("SoundSceneNode::updateDerived, stop(mHandle %i); C ", handle));
        if (manager)
            manager->stop(handle);
        // Setting play to 0 writes the field bound to the "play" track.
        play = 0;
        handle = 0;
    }
}

void SoundSceneNode::setPlaying(bool flag, bool recursive)
{
    if (!flag) {
        // Stopping is done at once rather than left for the next update.
        forgetEndedSound();
        if (VQ::SoundManager* manager = sounds())
            manager->stop(handle);
        handle = 0;
    }
    ISceneNode::setPlaying(flag, recursive);
}

void SoundSceneNode::stopDerived()
{
    forgetEndedSound();
    if (handle != 0) {
        if (VQ::SoundManager* manager = sounds())
            manager->stop(handle);
        VQ::log(VQ::formatString("SoundSceneNode::stopDerived, stop(mHandle %i); ", handle));
        // play is zeroed only when a sound was actually playing.
        play = 0;
    }
    handle = 0;
}

// --- Key frames ---

void SoundSceneNode::writeKeyFrame(uint32_t frame, int32_t playValue, float volumeValue)
{
    SceneNodeAnimation& a = *animation;
    a.addKeyframe(frame);
    const int i = a.keyFrameIndex(frame);
    a.keyAt<int>("play", i).value = playValue;
    a.keyAt<float>("volume", i).value = volumeValue;
    // Sound keys also take the node's color; scale is always keyed as 1.
    a.keyAt<VQ::Color>("color", i).value = color;
    a.keyAt<float>("scaleX", i).value = 1.0f;
    a.keyAt<float>("scaleY", i).value = 1.0f;
    a.keyAt<float>("shear00", i).value = shear.m00;
    a.keyAt<float>("shear01", i).value = shear.m01;
    a.keyAt<float>("shear10", i).value = shear.m10;
    a.keyAt<float>("shear11", i).value = shear.m11;
}

void SoundSceneNode::storeKeyFrame(uint32_t frame)
{
    writeKeyFrame(frame, play, volume);
}

void SoundSceneNode::copyKeyFrame(uint32_t fromFrame, uint32_t toFrame)
{
    if (hasKeyFrame(toFrame) || !hasKeyFrame(fromFrame))
        return;
    SceneNodeAnimation& a = *animation;
    const int i = a.keyFrameIndex(fromFrame);
    writeKeyFrame(toFrame, a.keyAt<int>("play", i).value, a.keyAt<float>("volume", i).value);
}

void SoundSceneNode::insertKeyFrame(uint32_t frame)
{
    if (hasKeyFrame(frame))
        return;
    if (animation->keyFrames.empty()) {
        writeKeyFrame(frame, play, volume);
        return;
    }
    // Before the first key, the first key's values are copied.
    const int i = std::max(animation->keyIndexAt(), 0);
    writeKeyFrame(frame, animation->keyAt<int>("play", i).value, animation->keyAt<float>("volume", i).value);
}

void SoundSceneNode::applyFrameData(uint32_t frame, const IFrameData& data)
{
    ISceneNode::applyFrameData(frame, data);
    SceneNodeAnimation& a = *animation;
    const int i = a.keyFrameIndex(frame);
    SoundFrameData values;
    if (const auto* own = dynamic_cast<const SoundFrameData*>(&data)) {
        values = *own;
    } else {
        values.play = previousKeyValue(*this, "play", i, int(play));
        values.volume = previousKeyValue(*this, "volume", i, volume);
    }
    a.keyAt<int>("play", i).value = values.play;
    a.keyAt<float>("volume", i).value = values.volume;
}

std::unique_ptr<IFrameData> SoundSceneNode::createFrameData(uint32_t frame, bool world)
{
    return captureFrameData<SoundFrameData>(*this, frame, world);
}

// --- Node data and saved form ---

template <typename Visit>
void SoundSceneNode::ownFields(Visit&& visit)
{
    visit(play, &SoundSceneNodeData::play);
    visit(volume, &SoundSceneNodeData::volume);
    visit(group, &SoundSceneNodeData::group);
    // fading is saved and loaded but has no member in the data record. The order here is the saved
    // order.
    visit(fading, notInNodeData);
}

AE_NODE_DATA_BY_OWN_FIELDS(SoundSceneNode, SoundSceneNodeData)

void SoundSceneNode::load(DataStream& stream)
{
    ISceneNode::load(stream);
    loadOwnFields(*this, stream);
    // Priority is not saved, so a loaded node registers with priority 0.
    priority = 0;
    releaseResource();
    acquire(fileName);
}

}  // namespace AE
