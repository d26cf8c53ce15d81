#include "fatal_error.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <unistd.h>

#include "log_system.h"
#include "platform/console_output.h"
#include "platform/crash_handler_posix.h"
#include "platform/message_box_sdl.h"
#include "singleton.h"

namespace VQ {

namespace {

std::atomic<FatalErrorHook> gFatalErrorHook{nullptr};
std::atomic<FatalFinishHook> gFatalFinishHook{nullptr};
// An end that comes while the finish runs (from inside it) does not run it
// again.
std::atomic<bool> gFinishing{false};

}  // namespace

void setFatalErrorHook(FatalErrorHook hook)
{
    gFatalErrorHook.store(hook);
}

void setFatalFinishHook(FatalFinishHook hook)
{
    gFatalFinishHook.store(hook);
}

FatalErrorHook fatalErrorHook()
{
    return gFatalErrorHook.load();
}

void finishBeforeEnd(const char* end)
{
    if (FatalFinishHook finish = gFatalFinishHook.load(); finish && !gFinishing.exchange(true)) {
        finish(FATAL_FINISH_BOUND, end);
        gFinishing.store(false);
    }
}

std::string buildFatalReportText(const std::string& name, const std::string& description, const char* file,
                                 int line)
{
    return "Name:\n  " + name + "\n\nDescription:\n  " + description + "\n\nFile:\n  " + (file ? file : "") +
           "\n\nLine:\n  " + intToString(line);
}

[[gnu::noinline]] void assertFailed(const std::string& name, const std::string& description, const char* file,
                                    int line)
{
    // Taken first: the caller's return address is what the report names.
    const uint64_t caller = reinterpret_cast<uint64_t>(__builtin_extract_return_addr(__builtin_return_address(0)));
    const std::string report = buildFatalReportText(name, description, file, line);

    // Logging goes through the singleton check, which itself reports a
    // missing log system fatally: outside the log's lifetime the report only
    // reaches the standard error, or it would recurse for ever.
    if (LogSystem* logSystem = LogSystem::instancePtr())
        logSystem->write(formatString("ERROR: Assert occured\n %s", report.c_str()));
    else
        consoleError().write("ERROR: Assert occured\n " + report + "\n");

    // Before the box: it may stay up until the process is killed.
    finishBeforeEnd("the fatal report ends the game");

    if (FatalErrorHook hook = gFatalErrorHook.load())
        hook(FatalReport{name, description, file ? file : "", line});

    const MessageBoxAnswer answer = showMessageBoxOkCancel("An error was occured", report, true);
    if (answer == MessageBoxAnswer::Cancel) {
        flushConsole();
        _exit(255);
    }
    // OK: the crash handler takes over from the failed check.
    setFatalReportAddress(caller);
    raise(SIGTRAP);
    // Should the trap be ignored, the process must still not go on.
    abort();
}

void reportMissingSingleton(const std::type_info& type)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    char text[256];
    snprintf(text, sizeof(text), "Singleton not initialized: %s", status == 0 && readable ? readable : type.name());
    free(readable);
    assertFailed("VQ", text, "singleton", 40);
}

}  // namespace VQ
