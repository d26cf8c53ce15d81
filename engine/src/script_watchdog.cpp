#include "script_watchdog.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "fatal_error.h"
#include "log_system.h"

namespace VQ {

namespace {

using Clock = std::chrono::steady_clock;

// How often the watchdog looks: a tenth of a second late is nothing
// against the limit.
constexpr auto CHECK_INTERVAL = std::chrono::milliseconds(100);

std::atomic<int> gLimitMilliseconds{SCRIPT_TIME_LIMIT_MILLISECONDS};

// When the scripts were stopped, in nanoseconds of the steady clock's
// monotonic source; 0 while they are not.
std::atomic<int64_t> gStoppedAt{0};
static_assert(std::atomic<int64_t>::is_always_lock_free, "set from signal handlers");

// What one thread is running; read by the watchdog under the registry's lock.
struct RunSlot {
    int depth = 0;
    Clock::time_point start;
    std::string name;
};

// Never destroyed: the watchdog and threads that end late (at the process's
// exit) may still reach it.
struct Registry {
    std::mutex lock;
    std::vector<RunSlot*> slots;
};

Registry& registry()
{
    static Registry* instance = new Registry();
    return *instance;
}

[[noreturn]] void endStuckAfterClose(const std::string& name)
{
    logIfPossible(formatString("WARNING: Script '%s' still runs %g s after the game was closed, stuck where it "
                               "cannot be stopped; the game ends now",
                               name.c_str(), STOPPED_RUN_GRACE_MILLISECONDS / 1000.0));
    fflush(stdout);
    fflush(stderr);
    _exit(0);
}

[[noreturn]] void watch()
{
    for (;;) {
        std::this_thread::sleep_for(CHECK_INTERVAL);
        const int limit = gLimitMilliseconds.load(std::memory_order_relaxed);
        const int64_t stoppedAt = gStoppedAt.load();
        std::string overstayed;
        std::string stuck;
        {
            Registry& runs = registry();
            std::lock_guard<std::mutex> guard(runs.lock);
            const Clock::time_point now = Clock::now();
            const Clock::time_point stop{std::chrono::nanoseconds(stoppedAt)};
            for (const RunSlot* slot : runs.slots) {
                if (slot->depth == 0)
                    continue;
                if (stoppedAt != 0 &&
                    now - std::max(slot->start, stop) > std::chrono::milliseconds(STOPPED_RUN_GRACE_MILLISECONDS)) {
                    stuck = slot->name;
                    break;
                }
                if (now - slot->start > std::chrono::milliseconds(limit))
                    overstayed = slot->name;
            }
        }
        if (!stuck.empty())
            endStuckAfterClose(stuck);
        if (!overstayed.empty()) {
            assertFailed("VQ",
                         formatString("Script '%s' ran past its time limit of %g seconds (a pattern or a library "
                                      "call that never ends?)",
                                      overstayed.c_str(), limit / 1000.0),
                         "script_watchdog", __LINE__);
        }
    }
}

// The calling thread's slot, entered in the registry on its first run and
// taken out when the thread ends.
class ThreadSlot {
public:
    ThreadSlot()
    {
        static std::once_flag started;
        std::call_once(started, [] { std::thread(watch).detach(); });
        Registry& runs = registry();
        std::lock_guard<std::mutex> guard(runs.lock);
        runs.slots.push_back(&mSlot);
    }
    ~ThreadSlot()
    {
        Registry& runs = registry();
        std::lock_guard<std::mutex> guard(runs.lock);
        runs.slots.erase(std::remove(runs.slots.begin(), runs.slots.end(), &mSlot), runs.slots.end());
    }
    RunSlot& slot() { return mSlot; }

private:
    RunSlot mSlot;
};

RunSlot& threadSlot()
{
    thread_local ThreadSlot slot;
    return slot.slot();
}

}  // namespace

int scriptTimeLimitMilliseconds()
{
    return gLimitMilliseconds.load(std::memory_order_relaxed);
}

void setScriptTimeLimitMilliseconds(int milliseconds)
{
    gLimitMilliseconds.store(milliseconds, std::memory_order_relaxed);
}

void watchStoppedScripts(bool stopped)
{
    if (!stopped) {
        gStoppedAt.store(0);
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t at = std::max<int64_t>(int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec, 1);
    int64_t running = 0;
    gStoppedAt.compare_exchange_strong(running, at);
}

ScriptRunWatch::ScriptRunWatch(std::string_view name)
{
    RunSlot& slot = threadSlot();
    std::lock_guard<std::mutex> guard(registry().lock);
    if (slot.depth++ == 0) {
        slot.start = Clock::now();
        slot.name.assign(name);
    }
}

ScriptRunWatch::~ScriptRunWatch()
{
    RunSlot& slot = threadSlot();
    std::lock_guard<std::mutex> guard(registry().lock);
    --slot.depth;
}

}  // namespace VQ
