// The wall-clock bound on a script's run, in a child program with a limit
// of half a second: a chunk or a read stuck in a library call ends in the
// fatal report naming its script; a run that ended is no longer timed.

#include <gtest/gtest.h>

#include "support/test_support.h"

using namespace TestSupport;

TEST(ScriptWatchdog, ARunOrAReadPastTheLimitEndsInTheFatalReportNamingItsScript)
{
    struct Case {
        const char* mode;
        int exitCode;
        const char* script;
    };
    for (const Case& c : {Case{"run", 255, "stuck_in_its_run"}, Case{"read", 255, "stuck_in_a_read"},
                          Case{"honest", 0, nullptr}}) {
        SCOPED_TRACE(c.mode);
        TempDir dir;
        const ProcessResult result =
            runTestProgram("script_watchdog_program", {c.mode}, dir.path(), {{"VQ_MSGBOX_ANSWER", "cancel"}}, 60);
        ASSERT_TRUE(result.exited) << result.output;
        EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
        if (c.script) {
            EXPECT_NE(result.output.find(std::string("Description:\n  Script '") + c.script +
                                         "' ran past its time limit of 0.5 seconds"),
                      std::string::npos)
                << result.output;
        }
    }
}
