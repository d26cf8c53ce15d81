/*
 * Keeps a table of sound handles and a table of resources found by id and by file name, all
 * guarded by one recursive mutex. Registering a resource takes its id and name under the mutex,
 * reads the file with the mutex released, and then installs the resource with one reference.
 * Starting a sound takes a pooled SoundOal and a round-robin handle. A group 0 effect also joins a
 * bounded voice list that sets each voice's gain by its rank. A sound ends either in update, which
 * releases those no longer playing once a frame, or, after useGameClock, in advanceGameClock,
 * which counts its length down in game time.
 */
#include "sound_system/sound_manager.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <utility>

#include "fatal_error.h"
#include "log_system.h"
#include "lua_script_2.h"
#include "script_report.h"

namespace VQ {

namespace {

// Atomic, so the query can be installed and read without any manager's mutex.
std::atomic<ApplicationActiveQuery> gActiveQuery{nullptr};

// Frames a new sound is kept even when it has not started yet.
constexpr int32_t YOUNG_FRAMES = 6;
// The ceiling for a sound's frame count in update. Once a sound is past YOUNG_FRAMES, only its
// playing state decides whether it is kept.
constexpr int32_t MAX_AGE = 10;

}  // namespace

void setApplicationActiveQuery(ApplicationActiveQuery query) { gActiveQuery = query; }

bool hasApplicationActiveQuery() { return gActiveQuery.load() != nullptr; }

bool applicationIsActive()
{
    const ApplicationActiveQuery query = gActiveQuery.load();
    // With no query installed, the application counts as active and sound stays audible.
    return !query || query();
}

SoundManager::SoundManager()
{
    mFreeSounds.reserve(MAX_SOUNDS);
    // Indices are pushed from 63 down to 0, so allocateSound, which takes from the back, hands out
    // pool index 0 first.
    for (int i = MAX_SOUNDS - 1; i >= 0; --i)
        mFreeSounds.push_back(i);
    // Every public operation checks mReady, so a failed open leaves the manager inert.
    mReady = mDevice.open();
}

SoundManager::~SoundManager()
{
    // Sounds are released before the resources they point at, and the device is closed last, after
    // every source has been deleted.
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    for (int handle = 1; handle < MAX_SOUNDS; ++handle)
        if (mSounds[static_cast<size_t>(handle)])
            releaseSound(handle);
    for (auto& resource : mResources)
        resource.reset();
    mNames.clear();
    for (auto& entry : mPool)
        entry.reset();
    mDevice.close();
}

SoundResource* SoundManager::resource(int id)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return validId(id) ? mResources[static_cast<size_t>(id)].get() : nullptr;
}

SoundOal* SoundManager::sound(int handle)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return validHandle(handle) ? mSounds[static_cast<size_t>(handle)] : nullptr;
}

std::vector<int> SoundManager::voiceHandles()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    std::vector<int> handles;
    // Walks the voices in rank order and finds each one's handle by a scan, so the result is
    // strongest first.
    for (SoundOal* voice : mVoices)
        for (int handle = 1; handle < MAX_SOUNDS; ++handle)
            if (mSounds[static_cast<size_t>(handle)] == voice)
                handles.push_back(handle);
    return handles;
}

void SoundManager::setStartObserver(std::function<void(const std::string& name)> observer)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mStartObserver = std::move(observer);
}

bool SoundManager::loadResources(const std::string& scriptName, const std::string& package)
{
    // No lock here: each registration releases the mutex while it reads its
    // file, which it could not do with this frame holding it as well.
    if (!mReady)
        return false;
    LuaScript2 script;
    if (!loadScriptReported(script, scriptName, package) || !script.openTable("SoundResources"))
        return false;
    std::vector<SoundDescription> descriptions;
    // Descriptions are gathered first and registered only after the table is closed. Entries
    // without a filename are dropped, and any nonzero looped value becomes 1.
    forEachTableEntry(
        script,
        [&] {
            SoundDescription description;
            int looped = 0;
            script.getString("filename", description.filename);
            script.getFloat("volume", description.volume, 1.0f);
            script.getInt("group", description.group, 0);
            script.getInt("looped", looped, 0);
            script.getUInt("priority", description.priority, 0);
            description.looped = looped != 0 ? 1 : 0;
            if (!description.filename.empty())
                descriptions.push_back(description);
        },
        [] {});
    script.closeTable();
    // A name that is registered already makes registerResource return 0 and is skipped without a
    // message.
    for (const SoundDescription& description : descriptions)
        registerResource(description);
    return true;
}

int SoundManager::registerResource(const SoundDescription& description)
{
    std::unique_lock<std::recursive_mutex> lock(mMutex);
    if (!mReady || mNames.count(description.filename))
        return 0;
    int id = 0;
    // Round-robin search from the last id given: with mLastResourceId 1023, step 1 gives 0, which
    // is skipped, and step 2 gives 1. An id whose file is still being read is skipped too.
    for (int step = 1; step <= MAX_RESOURCES; ++step) {
        const int candidate = (mLastResourceId + step) % MAX_RESOURCES;
        if (candidate != 0 && !mResources[static_cast<size_t>(candidate)] &&
            !mLoading[static_cast<size_t>(candidate)]) {
            id = candidate;
            break;
        }
    }
    if (id == 0)
        return 0;

    // The id and the name are taken before the file is read with the mutex
    // released, so that a registration meanwhile can take neither.
    mLoading[static_cast<size_t>(id)] = true;
    mNames[description.filename] = id;
    mLastResourceId = static_cast<uint16_t>(id);
    lock.unlock();

    // While the file is read, mResources stays null for this id, so resource, acquireResource and
    // createAndPlay treat the id as absent.
    auto resource = std::make_unique<SoundResource>(description);
    resource->load(description.filename);

    lock.lock();
    mLoading[static_cast<size_t>(id)] = false;
    // The registration itself holds the first reference; releaseResource unloads the resource when
    // the count falls to 0.
    resource->refCount = 1;
    mResources[static_cast<size_t>(id)] = std::move(resource);
    return id;
}

int SoundManager::acquireResource(const std::string& filename)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mReady)
        return 0;
    const auto found = mNames.find(filename);
    if (found == mNames.end())
        return 0;
    SoundResource* resource = mResources[static_cast<size_t>(found->second)].get();
    if (!resource)
        return 0;  // still being read by its registration
    ++resource->refCount;
    return found->second;
}

void SoundManager::releaseResource(int id)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    SoundResource* resource = mReady ? this->resource(id) : nullptr;
    if (!resource)
        return;
    --resource->refCount;
    // At zero or below, the resource and every sound using it are released.
    if (resource->refCount <= 0)
        unloadResource(id);
}

void SoundManager::unloadResource(int id)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    SoundResource* resource = mReady ? this->resource(id) : nullptr;
    if (!resource)
        return;
    // Sounds still using this resource are released first, so no handle keeps a pointer to the
    // destroyed object.
    for (int handle = 1; handle < MAX_SOUNDS; ++handle) {
        SoundOal* sound = mSounds[static_cast<size_t>(handle)];
        if (sound && sound->resource == resource)
            releaseSound(handle);
    }
    // mNames is keyed by file name, so the entry for the id is found by a linear scan.
    for (auto it = mNames.begin(); it != mNames.end(); ++it) {
        if (it->second == id) {
            mNames.erase(it);
            break;
        }
    }
    mResources[static_cast<size_t>(id)].reset();
}

int SoundManager::playByName(const std::string& filename)
{
    std::unique_lock<std::recursive_mutex> lock(mMutex);
    if (!mReady)
        return 0;
    auto found = mNames.find(filename);
    int id = 0;
    if (found != mNames.end()) {
        id = found->second;
    } else {
        // This frame's hold on the recursive mutex is dropped first. Otherwise the unlock inside
        // registerResource would not release the mutex while the file is read.
        lock.unlock();
        SoundDescription description;
        description.filename = filename;
        // A description with only its file name set.
        id = registerResource(description);
        lock.lock();
        if (id == 0) {
            // Registered by someone else in the meantime.
            found = mNames.find(filename);
            id = found != mNames.end() ? found->second : 0;
        }
    }
    // createAndPlay returns 0 for id 0, so a failed registration plays nothing.
    return createAndPlay(id);
}

int SoundManager::createAndPlay(int id)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mReady || !validId(id))
        return 0;
    return createSound(mResources[static_cast<size_t>(id)].get());
}

float SoundManager::score(const SoundOal* sound)
{
    // A voice's strength is the sound's volume times its resource's priority, so a priority of 0
    // scores 0 whatever the volume.
    return sound->volume * static_cast<float>(sound->resource->priority);
}

int SoundManager::createSound(SoundResource* resource)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mReady || mStartsHeld)
        return 0;
    if (!resource) {
        log("WARNING: SoundManager::createSound Bad sound resource ptr!");
        return 0;
    }
    // Only group 0 sounds compete for voices. When every voice is taken, a newcomer must score
    // strictly above the weakest voice, the list's back; a tie is refused.
    if (resource->group == 0 && mVoices.size() >= mMaxVoices) {
        const float newScore = static_cast<float>(resource->priority) * resource->volume;
        if (newScore <= score(mVoices.back())) {
            log("ERROR: SoundManager::createSound Sound can not be queued");
            return 0;
        }
    }
    int handle = 0;
    // Round-robin from the last handle, skipping 0: after handle 63 the search tries 1 first. The
    // result stays 0 when all 63 handles are live.
    for (int step = 1; step <= MAX_SOUNDS; ++step) {
        const int candidate = (mLastHandle + step) % MAX_SOUNDS;
        if (candidate != 0 && !mSounds[static_cast<size_t>(candidate)]) {
            handle = candidate;
            break;
        }
    }
    if (handle == 0) {
        log("ERROR: SoundManager::createSound Can't play sound");
        return 0;
    }
    SoundOal* sound = allocateSound(resource);
    mSounds[static_cast<size_t>(handle)] = sound;
    // Under the game clock the sound is never played on the device; its length in seconds is set
    // instead. For example, 88200 frames at 44100 Hz gives 2.0, a looped sound gets infinity, and
    // a rate of 0 gives 0.
    if (mGameClock) {
        const int rate = resource->file.rate();
        sound->gameSecondsLeft = resource->looped ? std::numeric_limits<float>::infinity()
                                 : rate > 0       ? static_cast<float>(resource->file.totalFrames()) / rate
                                                  : 0.0f;
    } else {
        sound->play();
    }
    mLastHandle = handle;
    // Other groups neither take a voice nor get a gain by rank.
    if (resource->group == 0)
        assignVoice(sound);
    if (mStartObserver) {
        // The name is found by scanning mNames for an id holding this resource; a resource
        // registered under no name reports an empty string.
        const auto named = std::find_if(mNames.begin(), mNames.end(), [&](const auto& entry) {
            return mResources[static_cast<size_t>(entry.second)].get() == resource;
        });
        mStartObserver(named != mNames.end() ? named->first : std::string());
    }
    return handle;
}

SoundOal* SoundManager::allocateSound(SoundResource* resource)
{
    if (mFreeSounds.empty())
        assertFailed("VQ", "Failed to allocate Sound object on pool", "sound_manager", 155);
    const int index = mFreeSounds.back();
    mFreeSounds.pop_back();
    // The SoundOal is built in place in the pool slot, and the pointer stays valid until
    // releaseSound resets that slot.
    return &mPool[static_cast<size_t>(index)].emplace(resource);
}

// Expects a live handle and the mutex already held by its caller; it neither checks the handle nor
// locks.
void SoundManager::releaseSound(int handle)
{
    SoundOal* sound = mSounds[static_cast<size_t>(handle)];
    removeVoice(sound);
    sound->deleteSource();
    // The pool slot is found by the sound's address and returned to the free list.
    for (size_t i = 0; i < mPool.size(); ++i) {
        if (mPool[i] && &*mPool[i] == sound) {
            mPool[i].reset();
            mFreeSounds.push_back(static_cast<int>(i));
            break;
        }
    }
    mSounds[static_cast<size_t>(handle)] = nullptr;
}

void SoundManager::removeVoice(SoundOal* sound) { mVoices.remove(sound); }

void SoundManager::assignVoice(SoundOal* sound)
{
    // Removing the sound first lets it be re-ranked without appearing twice.
    removeVoice(sound);
    mVoices.push_front(sound);
    // A stable sort: a new sound comes before older ones of equal score.
    mVoices.sort([](const SoundOal* a, const SoundOal* b) { return score(a) > score(b); });
    // Voices past the limit are silenced and lose their source but keep their handle in mSounds.
    while (mVoices.size() > mMaxVoices) {
        SoundOal* weakest = mVoices.back();
        weakest->applyGain(0.0f);
        weakest->deleteSource();
        mVoices.pop_back();
    }
    // Gain falls linearly with rank: with 5 voices, ranks 0 to 4 get 1.0, 0.8, 0.6, 0.4 and 0.2.
    float rank = 0.0f;
    for (SoundOal* voice : mVoices) {
        voice->applyGain(1.0f - rank / static_cast<float>(mMaxVoices));
        rank += 1.0f;
    }
}

int SoundManager::withSound(int handle, const std::function<void(SoundOal&)>& action)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mReady)
        return 0;
    SoundOal* sound = this->sound(handle);
    if (!sound)
        return 1;
    action(*sound);
    return 0;
}

int SoundManager::stop(int handle)
{
    return withSound(handle, [](SoundOal& sound) {
        // The sound is only reset and marked stopped; its handle stays taken until update or
        // advanceGameClock releases it.
        sound.reset();
        sound.stopped = 1;
    });
}

int SoundManager::setSoundVolume(int handle, float volume)
{
    return withSound(handle, [volume](SoundOal& sound) { sound.applyGain(volume); });
}

bool SoundManager::isPlaying(int handle)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    SoundOal* sound = mReady ? this->sound(handle) : nullptr;
    // A game-clock sound is answered from its stopped flag and its remaining seconds rather than
    // from the device.
    if (sound && sound->onGameClock())
        return !sound->stopped && sound->gameSecondsLeft > 0.0f;
    return sound && sound->isPlaying();
}

void SoundManager::setGroup0Volume(float volume) { setGroupVolume(0, volume); }
void SoundManager::setGroup1Volume(float volume) { setGroupVolume(1, volume); }
void SoundManager::setGroup2Volume(float volume) { setGroupVolume(2, volume); }

float SoundManager::groupVolume(int group)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mReady)
        return 0.0f;
    return group >= 0 && group < GROUP_COUNT ? mGroupVolume[static_cast<size_t>(group)] : 1.0f;
}

void SoundManager::setGroupVolume(int group, float volume)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mReady)
        return;
    // An out-of-range group changes no volume, but every sound's gain is still refreshed.
    if (group >= 0 && group < GROUP_COUNT)
        mGroupVolume[static_cast<size_t>(group)] = volume;
    refreshVolumesLocked();
}

void SoundManager::refreshVolumes()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mReady)
        refreshVolumesLocked();
}

void SoundManager::refreshVolumesLocked()
{
    // Reapplies each live sound's own volume through applyGain, so a changed group volume reaches
    // sounds already started.
    for (SoundOal* sound : mSounds)
        if (sound)
            sound->applyGain(sound->volume);
}

void SoundManager::stopAll()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // stop enters the recursive mutex again, which this loop already holds.
    for (int handle = 1; handle < MAX_SOUNDS; ++handle)
        if (mSounds[static_cast<size_t>(handle)])
            stop(handle);
}

void SoundManager::holdStarts(bool held)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Checked at the top of createSound, so while starts are held, playByName still registers an
    // unknown name but starts nothing.
    mStartsHeld = held;
}

void SoundManager::applyListenerGain()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mReady)
        return;
    // Mutes the whole listener while the application lacks focus, leaving each sound's own gain as
    // it is.
    alListenerf(AL_GAIN, applicationIsActive() ? 1.0f : 0.0f);
    checkOpenALError("sound_manager", __LINE__);
}

void SoundManager::update()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mReady)
        return;
    applyListenerGain();
    for (int handle = 1; handle < MAX_SOUNDS; ++handle) {
        SoundOal* sound = mSounds[static_cast<size_t>(handle)];
        // Game-clock sounds are skipped here; only advanceGameClock ends them.
        if (!sound || sound->onGameClock())
            continue;
        // A sound younger than YOUNG_FRAMES frames is kept even if it has not started. After that
        // it is kept only while it plays and has been created; otherwise its handle is freed.
        if (sound->age < YOUNG_FRAMES || (sound->isPlaying() && sound->created)) {
            sound->update();
            sound->age = std::min(sound->age + 1, MAX_AGE);
        } else {
            releaseSound(handle);
        }
    }
}

void SoundManager::useGameClock()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Read in createSound, so only sounds started from now on get a game-time length instead of
    // being played.
    mGameClock = true;
}

void SoundManager::advanceGameClock(float seconds)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mReady)
        return;
    for (int handle = 1; handle < MAX_SOUNDS; ++handle) {
        SoundOal* sound = mSounds[static_cast<size_t>(handle)];
        if (!sound || !sound->onGameClock())
            continue;
        // A looped sound has infinity left, so it ends here only once it has been stopped.
        sound->gameSecondsLeft -= seconds;
        if (sound->stopped || sound->gameSecondsLeft <= 0.0f)
            releaseSound(handle);
    }
}

}  // namespace VQ
