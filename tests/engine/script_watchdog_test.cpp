// The bound on a script's processor time, in a child program with a limit
// of half a second: a chunk or a read stuck in a library call ends in the
// fatal report naming its script; a run that ended is no longer timed, and
// one that only waits is not stopped. Scripts bounded together end in the
// report naming the slowest once they pass the group's limit, the scripts
// still running counted, and past a second of processor time in a warning.
// A run itself reads no processor clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_system.h"
#include "lua_context.h"
#include "platform/sanitizer_time.h"
#include "script_watchdog.h"
#include "support/test_support.h"

using namespace TestSupport;

TEST(ScriptWatchdog, ARunOrAReadPastTheLimitEndsInTheFatalReportNamingItsScript)
{
    struct Case {
        const char* mode;
        int exitCode;
        const char* description;
    };
    for (const Case& c :
         {Case{"run", 255, "Script 'stuck_in_its_run' ran past its time limit of 0.5 seconds of processor time"},
          Case{"read", 255, "Script 'stuck_in_a_read' ran past its time limit of 0.5 seconds of processor time"},
          // Three times the limit of wall time, but no processor time: a
          // busy machine stretches a run so.
          Case{"waiting", 0, nullptr},
          Case{"honest", 0, nullptr}}) {
        SCOPED_TRACE(c.mode);
        TempDir dir;
        const ProcessResult result =
            runTestProgram("script_watchdog_program", {c.mode}, dir.path(), {{"VQ_MSGBOX_ANSWER", "cancel"}});
        ASSERT_TRUE(result.exited) << result.output;
        EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
        if (c.description) {
            EXPECT_NE(result.output.find(std::string("Description:\n  ") + c.description), std::string::npos)
                << result.output;
        }
    }
}

// Each of the four scripts within the limit of a run, the group past its
// own: the report names the three slowest, so the fastest is left out.
TEST(ScriptWatchdog, AGroupPastItsLimitEndsInTheFatalReportNamingItsSlowestScripts)
{
    TempDir dir;
    const ProcessResult result =
        runTestProgram("script_watchdog_program", {"group"}, dir.path(), {{"VQ_MSGBOX_ANSWER", "cancel"}});
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitCode, 255) << result.output;
    const std::string report =
        "Description:\n  Scripts run in the group took more than 1 seconds of processor time together; the slowest: ";
    const size_t named = result.output.find(report);
    ASSERT_NE(named, std::string::npos) << result.output;
    const size_t from = named + report.size();
    const std::string slowest = result.output.substr(from, result.output.find('\n', from) - from);
    EXPECT_NE(slowest.find("'slow_a' 0.4 s"), std::string::npos) << slowest;
    EXPECT_NE(slowest.find("'slow_c' 0.4 s"), std::string::npos) << slowest;
    EXPECT_EQ(slowest.find("slow_b"), std::string::npos) << slowest;
}

// One script within the limit of its run, the group's own spent while it
// still runs: the group counts it before it ends, or a start of one long
// script would pass any bound of the group.
TEST(ScriptWatchdog, AGroupCountsTheScriptsStillRunning)
{
    TempDir dir;
    const ProcessResult result = runTestProgram("script_watchdog_program", {"group_running"}, dir.path(),
                                                {{"VQ_MSGBOX_ANSWER", "cancel"}});
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitCode, 255) << result.output;
    EXPECT_NE(result.output.find("Description:\n  Scripts run in the group took more than 1 seconds of processor "
                                 "time together; the slowest: 'long_run' 1."),
              std::string::npos)
        << result.output;
}

// A group that ends within its bound but past a second of processor time
// (four times that under AddressSanitizer) is named in a warning; a tenth
// less passes without one. The second is written out here, not taken from
// the watchdog's constant, so that the test holds the constant to it.
TEST(ScriptWatchdog, AGroupPastASecondEndsWithAWarningNamingItsSlowestScripts)
{
    for (const double share : {0.9, 1.1}) {
        const int milliseconds = int(1'000 * VQ::SANITIZER_TIME_FACTOR * share);
        SCOPED_TRACE(std::to_string(milliseconds) + " ms");
        TempDir dir;
        const ProcessResult result = runTestProgram("script_watchdog_program", {"slow", std::to_string(milliseconds)},
                                                    dir.path(), {});
        ASSERT_TRUE(result.exited) << result.output;
        EXPECT_EQ(result.exitCode, 0) << result.output;
        const size_t warned = result.output.find("WARNING: Scripts run in the group took ");
        if (share < 1) {
            EXPECT_EQ(warned, std::string::npos) << result.output;
            continue;
        }
        EXPECT_NE(result.output.find(VQ::formatString("WARNING: Scripts run in the group took %.1f s of processor "
                                                      "time together; the slowest: 'slow_",
                                                      milliseconds / 1000.0)),
                  std::string::npos)
            << result.output;
    }
}

// A close while a script is stuck ends the game a second later without
// waiting for it, but not without the saves made before the close: they are
// written within the fatal report's bound, and those the disk does not
// take by then are named.
TEST(ScriptWatchdog, AStuckScriptAfterACloseEndsTheGameOnceTheQueuedSavesAreWritten)
{
    for (const bool answering : {true, false}) {
        SCOPED_TRACE(answering ? "the disk answers" : "the disk is silent");
        TempDir dir;
        const ProcessResult result = runTestProgram(
            "script_watchdog_program", {"stuck_after_close", answering ? "answering" : "silent"}, dir.path(), {});
        ASSERT_TRUE(result.exited) << result.output;
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find("WARNING: Script 'stuck_after_close' still runs 1 s after the game was closed"),
                  std::string::npos)
            << result.output;
        const size_t named =
            result.output.find("ERROR: Save files not written before the game ends with a script stuck: 'a', 'b'");
        if (answering) {
            EXPECT_EQ(readFile(dir.file("a")) + readFile(dir.file("b")), "ab");
            EXPECT_EQ(named, std::string::npos) << result.output;
        } else {
            EXPECT_NE(named, std::string::npos) << result.output;
        }
    }
}

// A start runs scripts some 17,000 times; a clock read at each run's start
// and end was a system call each. The watchdog reads the clock of a thread
// in a run once a tenth of a second, so ten thousand short runs make a few
// reads at most.
TEST(ScriptWatchdog, ARunReadsNoProcessorClock)
{
    VQ::LuaContext context;
    const std::string text = "x = 1";
    const std::vector<char> chunk(text.begin(), text.end());
    const uint64_t before = VQ::processorClockReads();
    for (int run = 0; run < 10'000; ++run)
        ASSERT_TRUE(VQ::runScriptText(context.state(), chunk, "short"));
    EXPECT_LT(VQ::processorClockReads() - before, 1'000u);
}
