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

// What a fatal report finishes before it ends the process, with the time it
// may take: the game's saves still queued for the disk. It runs on the
// reporting thread, which may be any, right after the report is logged.
using FatalFinishHook = void (*)(std::chrono::milliseconds bound);
void setFatalFinishHook(FatalFinishHook hook);
// Long enough for a few saves on a busy disk (each takes at most about a
// tenth of a second), short enough that a disk that does not answer holds
// the report only a moment.
constexpr std::chrono::milliseconds FATAL_FINISH_BOUND{2000};

// Tests replace the box with a hook that records the report and leaves the
// normal flow (by throwing). The hook is called after the report is logged;
// if it returns, the report carries on as without it.
using FatalErrorHook = void (*)(const FatalReport& report);
void setFatalErrorHook(FatalErrorHook hook);
FatalErrorHook fatalErrorHook();

}  // namespace VQ
