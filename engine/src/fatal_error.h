#pragma once
// The fatal error report: logs the report, shows it in a box, and ends the
// process (Cancel: exit status 255; OK: through the crash handler).

#include <chrono>
#include <string>

namespace VQ {

struct FatalReport {
    std::string name;
    std::string description;
    std::string file;
    int line = 0;
};

// Reports an unrecoverable error and never returns. `file` and `line` are the
// reporting check's own source tag and line as the report texts give them.
[[noreturn]] void assertFailed(const std::string& name, const std::string& description, const char* file,
                               int line);

// "Name:\n  ...\n\nDescription:\n  ...\n\nFile:\n  ...\n\nLine:\n  ..."
std::string buildFatalReportText(const std::string& name, const std::string& description, const char* file,
                                 int line);

// What an end of the process without the orderly shut-down (the fatal
// report, a close while a script is stuck) finishes first, with the time it
// may take: the game's saves still queued for the disk. It runs on the
// ending thread, which may be any; `end` completes "not written before
// <end>" in what it logs.
using FatalFinishHook = void (*)(std::chrono::milliseconds bound, const char* end);
void setFatalFinishHook(FatalFinishHook hook);
// Long enough for a few saves on a busy disk (each takes at most about a
// tenth of a second), short enough that a disk that does not answer holds
// the end only a moment.
constexpr std::chrono::milliseconds FATAL_FINISH_BOUND{2000};
// Runs the hook, when set, within FATAL_FINISH_BOUND; an end that comes
// while it runs (from inside it) does not run it again.
void finishBeforeEnd(const char* end);

// Tests replace the box with a hook that records the report and leaves the
// normal flow (by throwing). The hook is called after the report is logged;
// if it returns, the report carries on as without it.
using FatalErrorHook = void (*)(const FatalReport& report);
void setFatalErrorHook(FatalErrorHook hook);
FatalErrorHook fatalErrorHook();

}  // namespace VQ
