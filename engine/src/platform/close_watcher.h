#pragma once
// Sees the window manager's close of the window while the main thread reads
// no events (a long step of a load, a script stuck in a library call), from
// a thread of its own: the scripts are stopped, so that a stuck one ends the
// process (script_watchdog.h), and the quit is queued for the main thread,
// which closes in order once it is free. Without it such a close would wait
// until the main thread came back to its events, if ever.

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/thread_posix.h"

struct SDL_Window;

namespace VQ {

class CloseWatcher {
public:
    // Watches `window` until destroyed; nullptr where it cannot: any video
    // driver but X11, or an X library not made safe for threads.
    static std::unique_ptr<CloseWatcher> start(SDL_Window* window);
    ~CloseWatcher();
    CloseWatcher(const CloseWatcher&) = delete;
    CloseWatcher& operator=(const CloseWatcher&) = delete;

    struct Connection;

private:
    explicit CloseWatcher(std::unique_ptr<Connection> connection);
    void run();

    std::unique_ptr<Connection> mConnection;
    std::mutex mLock;
    std::condition_variable mWake;
    bool mStopping = false;
    Thread mThread;
};

// Told by the message pump each time it reads the events.
void noteEventsRead();

}  // namespace VQ
