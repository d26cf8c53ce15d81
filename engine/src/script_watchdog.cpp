#include "script_watchdog.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include "fatal_error.h"
#include "log_system.h"
#include "platform/console_output.h"
#include "platform/thread_posix.h"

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

// How many of the slowest scripts a group's reports name, and below what
// time a script is not named after the first.
constexpr size_t NAMED_SLOWEST = 3;
constexpr int64_t NEGLIGIBLE_NANOSECONDS = 50'000'000;

std::atomic<uint64_t> gClockReads{0};

int64_t cpuNanoseconds(clockid_t clock)
{
    gClockReads.fetch_add(1, std::memory_order_relaxed);
    timespec now{};
    clock_gettime(clock, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

int64_t millisecondsToNanoseconds(int milliseconds)
{
    return int64_t(milliseconds) * 1'000'000;
}

int64_t nanosecondsOf(Clock::duration duration)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count();
}

// The processor time scripts of the open group took, by script.
using ScriptTimes = std::map<std::string, int64_t>;

// What one thread is running, and its processor clock as last read; all
// under the registry's lock. A thread's processor clock has no fast path:
// each read is a system call, and a start runs scripts tens of thousands
// of times. So a run notes only its wall time (which costs none), and the
// clock is read by the watchdog, once a look, for each thread running a
// script or, while a group is open, for each thread at all. What the
// thread spent between two reads is counted to its runs as their wall time
// in between, but never more than its clock moved: a thread that only
// waited, however long a busy machine kept it from its turn, spent nothing.
struct RunSlot {
    int depth = 0;
    // The thread's own processor clock, which another thread can read for
    // as long as the slot is in the registry.
    clockid_t cpuClock = CLOCK_THREAD_CPUTIME_ID;
    // The outermost run: when it began, its script, and its processor time
    // up to the last read.
    Clock::time_point start;
    std::string name;
    int64_t runCpu = 0;
    // The last read: when, what the clock said, and in which look of the
    // watchdog's. Only a read in the look before (or since) is a base for
    // the next: what an older one says the thread spent was spent on
    // anything.
    Clock::time_point readAt;
    int64_t cpuAtRead = 0;
    uint64_t readLook = 0;
    // While a group is open: the wall time of the runs that ended since the
    // read, by script.
    int64_t endedWall = 0;
    ScriptTimes endedByScript;
};

// Never destroyed: the watchdog and threads that end late (at the process's
// exit) may still reach it.
struct Registry {
    std::mutex lock;
    std::vector<RunSlot*> slots;
    uint64_t look = 0;
    bool groupOpen = false;
    std::string groupWhat;
    int64_t groupLimit = 0;
    ScriptTimes groupSpent;
};

int64_t totalOf(const ScriptTimes& times)
{
    int64_t total = 0;
    for (const auto& [name, spent] : times)
        total += spent;
    return total;
}

// "'level_3_lua' 3.1 s, 'level_1_lua' 2.9 s, ...": the slowest first.
std::string slowestOf(const ScriptTimes& times)
{
    std::vector<std::pair<int64_t, std::string>> order;
    for (const auto& [name, spent] : times)
        order.emplace_back(spent, name);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string text;
    for (size_t i = 0; i < order.size() && i < NAMED_SLOWEST; ++i) {
        // Scripts that took next to nothing are no lead, the slowest aside.
        if (i > 0 && order[i].first < NEGLIGIBLE_NANOSECONDS)
            break;
        text += formatString("%s'%s' %.1f s", i ? ", " : "", order[i].second.c_str(), order[i].first / 1e9);
    }
    return text;
}

Registry& registry()
{
    static Registry* instance = new Registry();
    return *instance;
}

// Reads the slot's clock and counts what its thread spent since the last
// read to the run still going and, in an open group, to every script run
// since. Under the registry's lock.
void settle(Registry& runs, RunSlot& slot, Clock::time_point now)
{
    const int64_t cpuNow = cpuNanoseconds(slot.cpuClock);
    const int64_t running = slot.depth > 0 ? nanosecondsOf(now - std::max(slot.start, slot.readAt)) : 0;
    const int64_t wall = slot.endedWall + running;
    if (slot.readLook + 1 >= runs.look && wall > 0) {
        const int64_t spent = std::min(wall, std::max<int64_t>(cpuNow - slot.cpuAtRead, 0));
        const auto shareOf = [&](int64_t part) { return int64_t(double(part) / double(wall) * double(spent)); };
        slot.runCpu += shareOf(running);
        if (runs.groupOpen) {
            for (const auto& [name, ended] : slot.endedByScript)
                runs.groupSpent[name] += shareOf(ended);
            if (running > 0)
                runs.groupSpent[slot.name] += shareOf(running);
        }
    }
    slot.readAt = now;
    slot.cpuAtRead = cpuNow;
    slot.readLook = runs.look;
    slot.endedWall = 0;
    slot.endedByScript.clear();
}

void settleAll(Registry& runs)
{
    const Clock::time_point now = Clock::now();
    for (RunSlot* slot : runs.slots)
        settle(runs, *slot, now);
}

[[noreturn]] void endStuckAfterClose(const std::string& name)
{
    logIfPossible(formatString("WARNING: Script '%s' still runs %g s after the game was closed, stuck where it "
                               "cannot be stopped; the game ends now",
                               name.c_str(), STOPPED_RUN_GRACE_MILLISECONDS / 1000.0));
    // The saves the game made before the close are still its own to keep.
    finishBeforeEnd("the game ends with a script stuck");
    flushConsole();
    _exit(0);
}

[[noreturn]] void watch()
{
    for (;;) {
        std::this_thread::sleep_for(CHECK_INTERVAL);
        const int64_t limit = millisecondsToNanoseconds(gLimitMilliseconds.load(std::memory_order_relaxed));
        const int64_t stoppedAt = gStoppedAt.load();
        std::string overstayed;
        std::string stuck;
        std::string groupReport;
        {
            Registry& runs = registry();
            std::lock_guard<std::mutex> guard(runs.lock);
            ++runs.look;
            const Clock::time_point now = Clock::now();
            const Clock::time_point stop{std::chrono::nanoseconds(stoppedAt)};
            for (RunSlot* slot : runs.slots) {
                if (slot->depth == 0 && !runs.groupOpen)
                    continue;
                if (slot->depth > 0 && stoppedAt != 0 &&
                    now - std::max(slot->start, stop) > std::chrono::milliseconds(STOPPED_RUN_GRACE_MILLISECONDS)) {
                    stuck = slot->name;
                    break;
                }
                settle(runs, *slot, now);
                if (slot->depth > 0 && slot->runCpu > limit)
                    overstayed = slot->name;
            }
            if (runs.groupOpen && totalOf(runs.groupSpent) > runs.groupLimit) {
                groupReport = formatString("Scripts run %s took more than %g seconds of processor time together; "
                                           "the slowest: %s",
                                           runs.groupWhat.c_str(), runs.groupLimit / 1e9,
                                           slowestOf(runs.groupSpent).c_str());
            }
        }
        if (!stuck.empty())
            endStuckAfterClose(stuck);
        if (!overstayed.empty()) {
            assertFailed("VQ",
                         formatString("Script '%s' ran past its time limit of %g seconds of processor time (a "
                                      "pattern or a library call that never ends?)",
                                      overstayed.c_str(), limit / 1e9),
                         "script_watchdog", __LINE__);
        }
        if (!groupReport.empty())
            assertFailed("VQ", groupReport, "script_watchdog", __LINE__);
    }
}

// The calling thread's slot, entered in the registry on its first run and
// taken out when the thread ends.
class ThreadSlot {
public:
    ThreadSlot()
    {
        // Without a clock of its own (never on Linux) the thread's runs are
        // timed by the process's: a busy process only reaches the limit
        // sooner.
        if (pthread_getcpuclockid(pthread_self(), &mSlot.cpuClock) != 0)
            mSlot.cpuClock = CLOCK_PROCESS_CPUTIME_ID;
        static std::once_flag started;
        std::call_once(started, [] {
            Thread watchdog;
            std::string reason;
            if (watchdog.start("script-watch", watch, &reason))
                watchdog.detach();
            else
                logIfPossible(formatString("ERROR: Can't create the script watchdog's thread (%s); scripts run "
                                           "without a time limit",
                                           reason.c_str()));
        });
        Registry& runs = registry();
        std::lock_guard<std::mutex> guard(runs.lock);
        settle(runs, mSlot, Clock::now());
        runs.slots.push_back(&mSlot);
    }
    ~ThreadSlot()
    {
        Registry& runs = registry();
        std::lock_guard<std::mutex> guard(runs.lock);
        if (runs.groupOpen && mSlot.endedWall > 0)
            settle(runs, mSlot, Clock::now());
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

uint64_t processorClockReads()
{
    return gClockReads.load(std::memory_order_relaxed);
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
        slot.runCpu = 0;
        slot.name.assign(name);
    }
}

ScriptRunWatch::~ScriptRunWatch()
{
    RunSlot& slot = threadSlot();
    Registry& runs = registry();
    std::lock_guard<std::mutex> guard(runs.lock);
    if (--slot.depth == 0 && runs.groupOpen) {
        const int64_t wall = nanosecondsOf(Clock::now() - std::max(slot.start, slot.readAt));
        slot.endedWall += wall;
        slot.endedByScript[slot.name] += wall;
    }
}

ScriptGroupWatch::ScriptGroupWatch(std::string_view what, int limitMilliseconds)
{
    threadSlot();  // starts the watchdog
    Registry& runs = registry();
    std::lock_guard<std::mutex> guard(runs.lock);
    if (runs.groupOpen)
        return;
    // What the threads spent before the group is not the group's.
    settleAll(runs);
    mOpened = true;
    runs.groupOpen = true;
    runs.groupWhat.assign(what);
    runs.groupLimit = millisecondsToNanoseconds(limitMilliseconds);
    runs.groupSpent.clear();
}

ScriptGroupWatch::~ScriptGroupWatch()
{
    if (!mOpened)
        return;
    std::string warning;
    {
        Registry& runs = registry();
        std::lock_guard<std::mutex> guard(runs.lock);
        settleAll(runs);
        const int64_t total = totalOf(runs.groupSpent);
        if (total > millisecondsToNanoseconds(SLOW_SCRIPTS_WARNING_MILLISECONDS)) {
            warning = formatString("WARNING: Scripts run %s took %.1f s of processor time together; the slowest: %s",
                                   runs.groupWhat.c_str(), total / 1e9, slowestOf(runs.groupSpent).c_str());
        }
        runs.groupOpen = false;
        runs.groupSpent.clear();
    }
    if (!warning.empty())
        logIfPossible(warning);
}

}  // namespace VQ
