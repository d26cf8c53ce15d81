// The bound on a script's processor time, in a child program with a limit
// of half a second: a chunk or a read stuck in a library call ends in the
// fatal report naming its script; a run that ended is no longer timed, and
// one that only waits is not stopped. Scripts bounded together end in the
// report naming the slowest once they pass the group's limit.

#include <gtest/gtest.h>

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
            runTestProgram("script_watchdog_program", {c.mode}, dir.path(), {{"VQ_MSGBOX_ANSWER", "cancel"}}, 60);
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
        runTestProgram("script_watchdog_program", {"group"}, dir.path(), {{"VQ_MSGBOX_ANSWER", "cancel"}}, 60);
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
