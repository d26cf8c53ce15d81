/*
 * Tests fatal-error reporting at three levels. The first is the layout of the report text. The
 * second is the in-process hook that catches a stop, here the one for a missing singleton. The
 * third is crash and assert behaviour in child programs. The children run in a temporary folder
 * with their message-box answer set through an environment variable. They are judged by exit code
 * or signal, captured output, VQ.log and VQ.dmp. Helpers pull message text out of the log and read
 * the crashed thread's name from the dump's binary streams.
 */
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include <csignal>
#include <filesystem>
#include <regex>

#include "fatal_error.h"
#include "log_system.h"
#include "notification_dispatcher.h"
#include "support/test_support.h"

using namespace TestSupport;

namespace {

// Each heading sits on its own line with its value indented two spaces, and a blank line separates
// the parts. The cancel test expects this same text right after the assert line.
const char* kReport =
    "Name:\n  VQ\n\nDescription:\n  boom\n\nFile:\n  file_system\n\nLine:\n  116";

// Strips each log line's prefix so that tests compare message text only.
std::vector<std::string> logTexts(const std::string& dir)
{
    std::vector<std::string> texts;
    for (const std::string& line : splitLines(readFile(dir + "/VQ.log")))
        texts.push_back(stripLogPrefix(line));
    return texts;
}

// A null dereference's report: the dump, and in the log the report's parts
// in order after the program's first line.
void expectNullDereferenceReport(const ProcessResult& result, const TempDir& dir)
{
    // A crash must end the child by SIGSEGV, not by a normal exit.
    EXPECT_FALSE(result.exited);
    EXPECT_EQ(result.signal, SIGSEGV);
    EXPECT_NE(result.output.find("VQ dump created."), std::string::npos) << result.output;
    // The program wrote nothing to the standard error before the fault.
    EXPECT_NE(result.output.find("Dump: Unhandled exception at 0x"), std::string::npos) << result.output;

    const std::string dump = readFile(dir.file("VQ.dmp"));
    // The dump must be longer than 32 bytes and open with the MDMP signature.
    ASSERT_GT(dump.size(), 32u);
    EXPECT_EQ(dump.substr(0, 4), "MDMP");

    const auto texts = logTexts(dir.path());
    // Returns the index of the first line at or after from that starts with prefix, or
    // texts.size() when there is none. Each search below starts from the previous result, so the
    // sections must appear in order. A missing section pushes size() down the chain, where the
    // ASSERT catches it.
    auto find = [&](const std::string& prefix, size_t from) {
        for (size_t i = from; i < texts.size(); ++i) {
            if (texts[i].rfind(prefix, 0) == 0)
                return i;
        }
        return texts.size();
    };
    // The search starts after the program's first line, so nothing logged earlier can match the
    // banner.
    const size_t banner = find("* ERROR: Unhandled exception occured! *", find("crash program started", 0));
    const size_t code = find("ExceptionCode:", banner);
    const size_t registers = find("Registers:", code);
    const size_t stack = find("Stack (top: 0x", registers);
    const size_t modules = find("Modules: ", stack);
    ASSERT_LT(modules, texts.size()) << readFile(dir.file("VQ.log"));
    EXPECT_NE(texts[code].find("C0000005"), std::string::npos) << texts[code];
    // The line after Registers: must list three registers as upper-case hex of at least eight
    // digits.
    EXPECT_TRUE(std::regex_match(texts[registers + 1], std::regex(R"(EDI: [0-9A-F]{8,} ESI: [0-9A-F]{8,} EBX: [0-9A-F]{8,})")));
    // The first stack line must be a 16-digit address followed by seven 8-digit words.
    EXPECT_TRUE(std::regex_match(texts[stack + 1], std::regex(R"(0x[0-9A-F]{16}: (0x[0-9a-f]{8} ?){7})"))) << texts[stack + 1];
    ASSERT_LT(modules + 1, texts.size());
    // The first module listed must be the program itself.
    EXPECT_NE(texts[modules + 1].find("crash_program Handle (0x"), std::string::npos) << texts[modules + 1];
}

struct DumpedThreadName {
    uint32_t id = 0;
    std::string name;
};

// The one entry of the dump's thread name list (stream 24, the form
// minidump readers take); an empty name when there is none.
DumpedThreadName dumpedThreadName(const std::string& dump)
{
    // Copies size bytes at offset at into a zeroed 64-bit value. An out-of-range read gives 0, so
    // a short or damaged dump yields an empty result instead of a read past its end.
    auto bytesAt = [&](size_t at, size_t size) {
        uint64_t value = 0;
        if (at + size <= dump.size())
            memcpy(&value, dump.data() + at, size);
        return value;
    };
    // The header holds the stream count at offset 8 and the offset of the stream directory at
    // offset 12.
    const uint64_t streams = bytesAt(8, 4);
    const uint64_t directory = bytesAt(12, 4);
    for (uint64_t i = 0; i < streams; ++i) {
        // Directory entries are 12 bytes each, with the stream type first and the stream's offset
        // 8 bytes in.
        const size_t entry = directory + i * 12;
        if (bytesAt(entry, 4) != 24)
            continue;
        const size_t list = bytesAt(entry + 8, 4);
        // The list must hold exactly one entry; any other count gives an empty result.
        if (bytesAt(list, 4) != 1)
            return {};
        DumpedThreadName thread{uint32_t(bytesAt(list + 4, 4)), ""};
        const size_t text = bytesAt(list + 8, 8);
        // The text starts with its length in bytes, which is halved to get 2-byte units. Each unit
        // is narrowed to one char, which keeps plain ASCII names intact.
        const uint64_t units = bytesAt(text, 4) / 2;
        for (uint64_t k = 0; k < units && text + 4 + k * 2 < dump.size(); ++k)
            thread.name += char(bytesAt(text + 4 + k * 2, 2));
        return thread;
    }
    return {};
}

}  // namespace

// Under ThreadSanitizer a fault never reaches the game's handler (the
// checker's runtime keeps the fault signals for itself; the crashed child
// writes no log and no dump), so none of our code runs to be checked.
#if defined(__SANITIZE_THREAD__)
#define SKIP_WHERE_FAULTS_NEVER_REACH_THE_HANDLER() \
    GTEST_SKIP() << "ThreadSanitizer keeps the fault signals from the handler"
#else
// Without ThreadSanitizer the macro does nothing and the test runs.
#define SKIP_WHERE_FAULTS_NEVER_REACH_THE_HANDLER() (void)0
#endif

TEST(FatalError, ReportTextIsLaidOutWithIndentedValues)
{
    // The arguments are name, description, file and line, in that order.
    EXPECT_EQ(VQ::buildFatalReportText("VQ", "boom", "file_system", 116), kReport);
}

TEST(FatalError, HookSeesTheReportAndMissingSingletonNamesTheClass)
{
    // No dispatcher may exist, so dispatch() hits the singleton check and the report names the
    // absent class.
    ASSERT_FALSE(VQ::EngineNotificationDispatcher::exists());
    const VQ::FatalReport report =
        catchFatal([] { VQ::EngineNotificationDispatcher::dispatch(VQ::Notification{2}); });
    EXPECT_EQ(report.name, "VQ");
    EXPECT_EQ(report.file, "singleton");
    EXPECT_EQ(report.line, 40);
    EXPECT_EQ(report.description, "Singleton not initialized: VQ::EngineNotificationDispatcher");
}

TEST(FatalError, CancelExitsWith255AfterLoggingTheReport)
{
    TempDir dir;
    // VQ_MSGBOX_ANSWER chooses the child's answer to the message box. With cancel, the child logs
    // the report and exits with 255.
    const ProcessResult result = runTestProgram("fatal_report_program", {}, dir.path(), {{"VQ_MSGBOX_ANSWER", "cancel"}});
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitCode, 255);
    const std::string log = readFile(dir.file("VQ.log"));
    EXPECT_NE(log.find(std::string("ERROR: Assert occured\n ") + kReport + "\n"), std::string::npos) << log;
    // Cancel writes no dump.
    EXPECT_FALSE(std::filesystem::exists(dir.file("VQ.dmp")));
}

TEST(FatalError, OkEndsThroughTheCrashReport)
{
    TempDir dir;
    const ProcessResult result = runTestProgram("fatal_report_program", {}, dir.path(), {{"VQ_MSGBOX_ANSWER", "ok"}});
    EXPECT_FALSE(result.exited);
    // Answering ok ends the child through the crash handler with SIGTRAP, so the log gets the full
    // crash report and a dump is written.
    EXPECT_EQ(result.signal, SIGTRAP);
    const std::string log = readFile(dir.file("VQ.log"));
    EXPECT_NE(log.find("ERROR: Assert occured"), std::string::npos);
    EXPECT_NE(log.find("* ERROR: Unhandled exception occured! *"), std::string::npos);
    EXPECT_NE(log.find("ExceptionCode:                 0000000080000003"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::exists(dir.file("VQ.dmp")));
    // The address is the failed check's, a few bytes into the function that
    // made it, not one inside libc's raise.
    uint64_t check = 0;
    uint64_t reported = 0;
    // The child prints the address of its check as "check at <hex>". The reported address must lie
    // within 256 bytes after it.
    ASSERT_EQ(sscanf(result.output.c_str(), "check at %" SCNx64, &check), 1) << result.output;
    const size_t at = log.find("ExceptionAddress:              0x");
    ASSERT_NE(at, std::string::npos) << log;
    // A space in sscanf's format matches any run of whitespace, so the log's column padding is
    // skipped.
    ASSERT_EQ(sscanf(log.c_str() + at, "ExceptionAddress: 0x%" SCNx64, &reported), 1);
    EXPECT_GT(reported, check);
    EXPECT_LT(reported, check + 256) << std::hex << reported << " " << check;
}

TEST(FatalError, ReportWithoutLogSystemDoesNotRecurse)
{
    TempDir dir;
    const ProcessResult result =
        runTestProgram("fatal_report_program", {"nolog"}, dir.path(), {{"VQ_MSGBOX_ANSWER", "cancel"}});
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_NE(result.output.find("Singleton not initialized: VQ::LogSystem"), std::string::npos) << result.output;
}

// The log file written by the thread that logs, or by a thread of its own
// as in the game: either way the report reaches it whole, after the lines
// before the crash.
TEST(CrashHandler, NullDereferenceWritesDumpAndReportInOrder)
{
    SKIP_WHERE_FAULTS_NEVER_REACH_THE_HANDLER();
    // Runs once with each way of writing the log file, and both runs must pass the same checks.
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "the log file written in the background" : "the log file written by the thread");
        TempDir dir;
        const std::vector<std::string> args =
            background ? std::vector<std::string>{"null", "background"} : std::vector<std::string>{"null"};
        const ProcessResult result = runTestProgram("crash_program", args, dir.path(), {});
        expectNullDereferenceReport(result, dir);
    }
}

// A log file that takes nothing (a network share whose server went away)
// holds neither the thread that logs nor the crash report's end.
TEST(CrashHandler, ALogFileThatTakesNothingHoldsNeitherTheGameNorItsCrash)
{
    SKIP_WHERE_FAULTS_NEVER_REACH_THE_HANDLER();
    TempDir dir;
    // With a log file that takes nothing, the child must still die by SIGSEGV, print the dump
    // line, and never reach the handler's timeout.
    const ProcessResult result = runTestProgram("crash_program", {"hung-log-file"}, dir.path(), {});
    EXPECT_FALSE(result.exited) << result.output;
    EXPECT_EQ(result.signal, SIGSEGV) << result.output;
    EXPECT_NE(result.output.find("Dump: Unhandled exception at 0x"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("crash report timed out"), std::string::npos) << result.output;
}

TEST(CrashHandler, SignalsMapToTheirExceptionCodes)
{
    SKIP_WHERE_FAULTS_NEVER_REACH_THE_HANDLER();
    struct Case {
        const char* kind;
        int signal;
        const char* code;
    };
    // Each kind of crash must end with its own signal and log its matching exception code. The
    // thread kind faults on a thread other than the main one.
    for (const Case& c : {Case{"divide", SIGFPE, "C0000094"}, Case{"abort", SIGABRT, "40000015"},
                          Case{"thread", SIGSEGV, "C0000005"}}) {
        TempDir dir;
        const ProcessResult result = runTestProgram("crash_program", {c.kind}, dir.path(), {});
        EXPECT_EQ(result.signal, c.signal) << c.kind;
        const std::string log = readFile(dir.file("VQ.log"));
        EXPECT_NE(log.find(std::string("ExceptionCode:                 00000000") + c.code), std::string::npos)
            << c.kind << "\n" << log;
        EXPECT_TRUE(std::filesystem::exists(dir.file("VQ.dmp"))) << c.kind;
    }
}

// The main thread carries the program's name; an engine thread its own.
TEST(CrashHandler, TheReportAndTheDumpNameTheCrashingThread)
{
    SKIP_WHERE_FAULTS_NEVER_REACH_THE_HANDLER();
    for (const auto& [kind, name] : {std::pair{"null", "crash_program"}, std::pair{"thread", "crash-worker"}}) {
        SCOPED_TRACE(kind);
        TempDir dir;
        const ProcessResult result = runTestProgram("crash_program", {kind}, dir.path(), {});
        EXPECT_EQ(result.signal, SIGSEGV);
        const std::string log = readFile(dir.file("VQ.log"));
        std::smatch line;
        // Captures the thread's id and name from a log line of the form "Thread: <id> (<name>)".
        // The dump's name entry must then agree on both.
        ASSERT_TRUE(std::regex_search(log, line, std::regex(R"(Thread: +(\d+) \((.*)\)\n)"))) << log;
        EXPECT_EQ(line[2], name);
        const DumpedThreadName dumped = dumpedThreadName(readFile(dir.file("VQ.dmp")));
        EXPECT_EQ(dumped.name, name);
        EXPECT_EQ(std::to_string(dumped.id), line[1]);
    }
}

// The fault may interrupt the allocator while it holds its lock: a report
// that allocated would hang the crashed game for good.
TEST(CrashHandler, ReportAndDumpAllocateNothing)
{
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer, the allocator cannot be replaced with one that detects allocations.
    GTEST_SKIP() << "the address checker's allocator cannot be stood in for";
#endif
    SKIP_WHERE_FAULTS_NEVER_REACH_THE_HANDLER();
    TempDir dir;
    // In no-allocation mode the child prints a message if anything allocates inside the handler.
    // The test also checks that the report and the dump still come out complete.
    const ProcessResult result = runTestProgram("crash_program", {"no-allocation"}, dir.path(), {});
    EXPECT_EQ(result.signal, SIGSEGV);
    EXPECT_EQ(result.output.find("allocation inside the crash handler"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("crash report timed out"), std::string::npos) << result.output;
    const std::string log = readFile(dir.file("VQ.log"));
    EXPECT_NE(log.find("* ERROR: Unhandled exception occured! *"), std::string::npos) << log;
    EXPECT_NE(log.find("crash_program Handle (0x"), std::string::npos) << log;
    EXPECT_EQ(readFile(dir.file("VQ.dmp")).substr(0, 4), "MDMP");
}

TEST(CrashHandler, AReportThatCannotFinishStillEndsTheProcess)
{
    SKIP_WHERE_FAULTS_NEVER_REACH_THE_HANDLER();
    TempDir dir;
    // With the log blocked, the handler gives up after its time limit and says so. The child still
    // dies by SIGSEGV, and the dump is still written.
    const ProcessResult result = runTestProgram("crash_program", {"blocked-log"}, dir.path(), {});
    EXPECT_FALSE(result.exited);
    EXPECT_EQ(result.signal, SIGSEGV) << result.output;
    EXPECT_NE(result.output.find("ERROR: crash report timed out"), std::string::npos) << result.output;
    EXPECT_EQ(readFile(dir.file("VQ.dmp")).substr(0, 4), "MDMP");
}
