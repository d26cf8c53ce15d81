/*
 * Runs a worker thread that advances each registered video surface that is playing and not ended,
 * but only while an installed query reports the app active. When a surface stops advancing, the
 * time its clock has run is banked. The streamer keeps borrowed pointers to the surfaces it
 * creates in a fixed array, guarded by a recursive mutex that the worker's pass also takes. The
 * worker starts in the constructor and is stopped and joined in the destructor. After a pass that
 * did work it yields; otherwise it waits up to IDLE_SLEEP or until stop is requested.
 */
#include "video_surface_streamer.h"

#include <chrono>
#include <thread>

#include "video_surface.h"

namespace VQ {

namespace {

// Shared by every streamer. While it is null no surface counts as active, so passes only bank
// time.
std::atomic<VideoSurfaceStreamer::ActiveQuery> gActiveQuery{nullptr};

constexpr auto IDLE_SLEEP = std::chrono::milliseconds(100);

}  // namespace

void VideoSurfaceStreamer::setActiveQuery(ActiveQuery query)
{
    gActiveQuery = query;
}

VideoSurfaceStreamer::VideoSurfaceStreamer()
{
    // The thread starts here, so it may call pass before the caller's first createSurface.
    mThread.start("video", [this] { threadMain(); });
}

VideoSurfaceStreamer::~VideoSurfaceStreamer()
{
    {
        // The flag is set under the wake mutex so the worker cannot test it and then begin waiting
        // after the notify, which would miss it.
        std::lock_guard<std::mutex> lock(mWakeMutex);
        mStopRequested = true;
    }
    mWake.notify_all();
    mThread.join();
}

VideoSurface* VideoSurfaceStreamer::createSurface(const char* name)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mSurfaceCount >= MAX_SURFACES)
        return nullptr;
    auto surface = std::make_unique<VideoSurface>();
    if (surface->open(name) != 0)
        return nullptr;
    // The array keeps only a borrowed pointer; the caller holds the surface and hands it back
    // through destroySurface, which deletes it.
    mSurfaces[mSurfaceCount++] = surface.get();
    return surface.release();
}

uint32_t VideoSurfaceStreamer::destroySurface(VideoSurface* surface)
{
    if (!surface)
        return 1;
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    for (uint32_t i = 0; i < mSurfaceCount; ++i) {
        if (mSurfaces[i] != surface)
            continue;
        delete surface;
        // Later entries shift down so the array stays contiguous and in order: destroying B from
        // [A, B, C] leaves [A, C, null] with a count of 2.
        for (uint32_t k = i + 1; k < mSurfaceCount; ++k)
            mSurfaces[k - 1] = mSurfaces[k];
        mSurfaces[--mSurfaceCount] = nullptr;
        return 0;
    }
    // 1 for null or for a surface this streamer does not list; such a surface is not deleted.
    return 1;
}

void VideoSurfaceStreamer::uploadFrames()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    for (uint32_t i = 0; i < mSurfaceCount; ++i)
        mSurfaces[i]->uploadFrame();
}

uint32_t VideoSurfaceStreamer::surfaceCount()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mSurfaceCount;
}

bool VideoSurfaceStreamer::pass()
{
    // The query is read once, before the lock, so every surface in one pass sees the same answer.
    const ActiveQuery query = gActiveQuery.load();
    const bool active = query && query();
    bool worked = false;
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    for (uint32_t i = 0; i < mSurfaceCount; ++i) {
        VideoSurface& surface = *mSurfaces[i];
        if (surface.playing && !surface.ended && active) {
            worked = true;
            if (!surface.clockRunning) {
                surface.clock.reset();
                surface.ended = false;
            }
            surface.clockRunning = true;
            surface.advance();
        } else if (surface.clockRunning) {
            // The time played so far is banked while the clock stands.
            surface.bankedTime += surface.clock.elapsedSeconds();
            surface.clockRunning = false;
        }
    }
    return worked;
}

void VideoSurfaceStreamer::threadMain()
{
    while (!mStopRequested) {
        // A pass that advanced something keeps the loop spinning with a yield; only an idle pass
        // sleeps.
        if (pass()) {
            std::this_thread::yield();
            continue;
        }
        std::unique_lock<std::mutex> lock(mWakeMutex);
        mWake.wait_for(lock, IDLE_SLEEP, [this] { return mStopRequested.load(); });
    }
}

}  // namespace VQ
