// Child program for the fatal report tests: brings up the log, then reports
// ("VQ", "boom", "file_system", 116), or with "nolog" reports before the log
// system exists.
#include <cstdio>
#include <cstring>

#include "fatal_error.h"
#include "log_system.h"
#include "platform/crash_handler_posix.h"

// The failed check: its address is printed so that the crash report's can
// be compared with it.
[[gnu::noinline]] void failCheck()
{
    VQ::assertFailed("VQ", "boom", "file_system", 116);
}

int main(int argc, char** argv)
{
    VQ::installCrashHandler();
    if (argc > 1 && strcmp(argv[1], "nolog") == 0)
        VQ::log("nobody listens");
    new VQ::LogSystem();
    printf("check at %p\n", reinterpret_cast<void*>(&failCheck));
    fflush(stdout);
    failCheck();
}
