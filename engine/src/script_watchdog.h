#pragma once
// A bound on the processor time of every run of a data script, kept by a
// thread of its own. The instruction budget counts Lua instructions only: a
// script can spend hours inside one library call (a pattern that
// backtracks, a string repeated without end) where no count hook runs, and
// at start-up, which runs every campaign level's script, that would keep the
// game from its menu for good. Each run is timed by its own thread's
// processor clock, so a busy machine, which stretches a run's wall time
// many times over, never stops a script that stays within the limit. The
// watchdog reads that clock at its own pace; a run itself makes no system
// call.

#include <cstdint>
#include <string_view>

#include "platform/sanitizer_time.h"

namespace VQ {

// How much processor time one run may take: its chunk, or one read of its
// tables (which may run a metamethod). Every shipped script runs in
// milliseconds, and a runaway Lua loop spends its whole instruction budget,
// or a script its whole memory, in about a second, so only a script stuck
// where neither reaches it meets this; the rest fail by the budget or the
// memory limit, which the game handles script by script. Sanitizer builds,
// whose allocator is much slower, scale it.
constexpr int SCRIPT_TIME_LIMIT_MILLISECONDS = 10'000 * SANITIZER_TIME_FACTOR;

// The limit in force; lowered by tests and raised by the fuzz targets.
int scriptTimeLimitMilliseconds();
void setScriptTimeLimitMilliseconds(int milliseconds);

// How many times a thread's processor clock was read, each a system call:
// for the tests and the benches.
uint64_t processorClockReads();

// How long (wall time) a run may go on once the scripts are stopped for a
// close (stopScripts): a Lua loop fails within milliseconds of the stop, so
// one still running is stuck in a library call, and the close would wait
// for it until the time limit. The process then ends (exit status 0, as
// closed), with a "WARNING: " line naming the script, once the saves still
// queued are written (finishBeforeEnd, within its bound): everything the
// player decided is saved when decided, and saves are crash-safe.
constexpr int STOPPED_RUN_GRACE_MILLISECONDS = 1'000;

// Told by stopScripts; safe in a signal handler. The first stop since the
// last start counts.
void watchStoppedScripts(bool stopped);

// Marks the calling thread as running the script `name` from construction
// to destruction. A run that outstays the limit ends the process in the
// fatal report naming the script: the thread is in code nothing can
// interrupt, and what the script was loading cannot be had. Runs nest; the
// outermost one is timed.
class ScriptRunWatch {
public:
    explicit ScriptRunWatch(std::string_view name);
    ~ScriptRunWatch();
    ScriptRunWatch(const ScriptRunWatch&) = delete;
    ScriptRunWatch& operator=(const ScriptRunWatch&) = delete;
};

// How much processor time the scripts the start runs may take together: a
// little more than one run may, so that one stuck script is still named by
// its own limit. Each campaign level's script runs then, with nothing on
// screen yet: a pack of levels each well within the limit of a run could
// still hold the start for minutes, with no window to close, and a busy
// machine stretches every second of it several times over. Shipped content
// needs under a tenth of a second, so a machine a hundred times slower
// still starts; past this the player has long taken the game for hung, and
// the report names the scripts to take out.
constexpr int START_SCRIPTS_TIME_LIMIT_MILLISECONDS = 12'000 * SANITIZER_TIME_FACTOR;

// Past this the scripts of a group that ends within its limit are still
// named, in a "WARNING: " line: the start was slow and they are why.
constexpr int SLOW_SCRIPTS_WARNING_MILLISECONDS = 1'000 * SANITIZER_TIME_FACTOR;

// Counts the processor time of every run, on any thread, from construction
// to destruction, together, the runs still going included. Past
// `limitMilliseconds` the process ends in the fatal report naming the
// slowest scripts, as one run past its own limit does. `what` completes
// "Scripts run <what>" in the reports. One group at a time; a second one
// while one is open counts nothing.
class ScriptGroupWatch {
public:
    ScriptGroupWatch(std::string_view what, int limitMilliseconds);
    ~ScriptGroupWatch();
    ScriptGroupWatch(const ScriptGroupWatch&) = delete;
    ScriptGroupWatch& operator=(const ScriptGroupWatch&) = delete;

private:
    bool mOpened = false;
};

}  // namespace VQ
