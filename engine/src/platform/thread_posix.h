#pragma once
// Threads the engine creates (loading jobs, streaming and worker threads).
// Each starts by giving itself the crash handler's alternate signal stack,
// so a crash on it is reported like one on the main thread, and its name,
// which top -H, a debugger and the crash report show. Every thread the game
// makes goes through this class (docs/architecture.md lists them).

#include <pthread.h>

#include <functional>
#include <string>

namespace VQ {

class Thread {
public:
    Thread() = default;
    // Joins a thread that was started and not joined yet.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // The system keeps at most this many bytes of a name; the rest is cut.
    static constexpr size_t MAX_NAME_LENGTH = 15;

    // Creates the thread named `name` running `body`. False when it could
    // not be created, with the system's reason in `reason` (when given);
    // nothing runs then.
    bool start(std::string name, std::function<void()> body, std::string* reason = nullptr);
    bool started() const { return mStarted; }
    // Waits for the thread to end; does nothing when it was never started or
    // has been joined already. Never call from the thread itself.
    void join();
    // Leaves a started thread to end on its own, never joined: for one
    // blocked where nothing can reach it (a write to a disk that does not
    // answer) that the process must not wait for.
    void detach();

    // Tests: makes every following `start` fail as if the system refused.
    static void setCreationFailsForTesting(bool fails);

private:
    pthread_t mHandle{};
    bool mStarted = false;
};

}  // namespace VQ
