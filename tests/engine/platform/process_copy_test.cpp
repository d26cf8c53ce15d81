/*
 * Tests a helper that runs a function in a copy of this process and brings back only the string it
 * returns. The copy works on the parent's state as it was at `start`, but its writes, logging and
 * saves never reach the parent. `start` takes the work and a bound in seconds. `poll` or `wait`
 * then reports the state, and `answer` or `failure` tell the outcome. `stop` returns the object to
 * Idle. The same object can be started again after a run ends.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "fatal_error.h"
#include "log_system.h"
#include "platform/crash_safe_file.h"
#include "platform/process_copy.h"
#include "support/test_support.h"

using namespace TestSupport;
using State = VQ::ProcessCopy::State;

namespace {

// The bound a copy gets in these tests: far above the work, far below the
// test's own limit.
constexpr double BOUND_SECONDS = 10.0 * SANITIZER_TIME_FACTOR;

}  // namespace

TEST(ProcessCopy, TheCopyWorksOnThisProcesssStateAndLeavesItAsItWas)
{
    std::vector<int> board{1, 2, 3};
    bool copyKnewItself = false;
    VQ::ProcessCopy copy;
    // The lambda captures by reference, yet the push_back happens in the copy: there the sum is
    // 1+2+3+4 = 10, while the parent's vector keeps three items.
    ASSERT_TRUE(copy.start(
        [&] {
            copyKnewItself = VQ::isProcessCopy();
            board.push_back(4);
            int sum = 0;
            for (int value : board)
                sum += value;
            return std::to_string(sum) + (copyKnewItself ? " in a copy" : "");
        },
        BOUND_SECONDS));
    EXPECT_EQ(copy.wait(), State::Answered) << copy.failure();
    EXPECT_EQ(copy.answer(), "10 in a copy");
    EXPECT_EQ(board, (std::vector<int>{1, 2, 3}));
    // The flag was set to true only inside the copy, so the returned string is the sole way its
    // value comes back.
    EXPECT_FALSE(copyKnewItself);
    EXPECT_FALSE(VQ::isProcessCopy());
    // Stopping clears the answer as well as the state.
    copy.stop();
    EXPECT_EQ(copy.state(), State::Idle);
    EXPECT_EQ(copy.answer(), "");
}

// A copy that ends without its answer is a failure the parent can name, and
// one that overstays is ended at its bound; nothing waits longer.
TEST(ProcessCopy, ACopyWithoutAnAnswerFailsWithItsReason)
{
    struct Case {
        const char* name;
        std::function<std::string()> work;
        double bound;
        const char* reason;
    };
    const Case cases[] = {
        {"throws", []() -> std::string { throw std::runtime_error("no"); }, BOUND_SECONDS, "threw"},
        {"fatal report",
         []() -> std::string {
             VQ::assertFailed("Copy", "a check failed in the copy", __FILE__, __LINE__);
             return "unreached";
         },
         BOUND_SECONDS, "fatal error"},
        {"crash",
         []() -> std::string {
             raise(SIGSEGV);
             return "unreached";
         },
         BOUND_SECONDS, "signal 11"},
        {"overstays",
         []() -> std::string {
             std::this_thread::sleep_for(std::chrono::hours(1));
             return "unreached";
         },
         0.2, "time was up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VQ::ProcessCopy copy;
        // A fresh object for each case, so no reason carries over from the case before.
        ASSERT_TRUE(copy.start(c.work, c.bound));
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(copy.wait(), State::Failed);
        // The overstays case sleeps for an hour but has a 0.2 s bound, so `wait` must come back
        // near the bound.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(HANG_SECONDS));
        // Matches a substring, since the failure text may hold more than the reason.
        EXPECT_NE(copy.failure().find(c.reason), std::string::npos) << copy.failure();
        EXPECT_EQ(copy.answer(), "");
    }
}

TEST(ProcessCopy, PollingDoesNotWaitForTheAnswer)
{
    VQ::ProcessCopy copy;
    int pipeEnds[2];
    // The pipe is made before `start`, so the copy holds both ends and its read blocks until the
    // parent writes one byte.
    ASSERT_EQ(pipe(pipeEnds), 0);
    // The copy waits until the test lets it go on.
    ASSERT_TRUE(copy.start(
        [&] {
            char go = 0;
            return ::read(pipeEnds[0], &go, 1) == 1 ? std::string("went on") : std::string();
        },
        BOUND_SECONDS));
    // The copy is still blocked on the read, so a poll that waited for the answer would hang until
    // the bound.
    EXPECT_EQ(copy.poll(), State::Working);
    ASSERT_EQ(::write(pipeEnds[1], "g", 1), 1);
    EXPECT_EQ(copy.wait(), State::Answered);
    EXPECT_EQ(copy.answer(), "went on");
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

// Whatever the copy does to the process's files (the log, saves), the
// parent's stay as they were; and a lock another thread held when the copy
// was made does not stop the parent from ending the copy.
TEST(ProcessCopy, TheCopyWritesNoFileAndALockHeldElsewhereCannotHangTheParent)
{
    TempDir dir;
    const std::filesystem::path oldCwd = std::filesystem::current_path();
    // The working folder is moved so VQ.log lands in the temp folder; it is restored only after
    // the block, once the LogSystem is gone.
    std::filesystem::current_path(dir.path());
    {
        VQ::LogSystem log;
        VQ::log("before the copy");
        const std::string logBefore = readFile(dir.file("VQ.log"));
        VQ::ProcessCopy copy;
        ASSERT_TRUE(copy.start(
            [&] {
                VQ::log("ERROR: from the copy");
                std::string error;
                const bool saved = VQ::writeFileCrashSafe(
                    dir.file("save.dat"), [](VQ::CrashSafeSink& sink) { return sink.write("x", 1); }, error);
                return std::string(saved ? "saved" : "refused: " + error);
            },
            BOUND_SECONDS));
        EXPECT_EQ(copy.wait(), State::Answered) << copy.failure();
        // rfind at position 0 tests that the answer starts with "refused".
        EXPECT_EQ(copy.answer().rfind("refused", 0), 0u) << copy.answer();
        EXPECT_FALSE(std::filesystem::exists(dir.file("save.dat")));
        // The log is unchanged although the copy wrote an ERROR line.
        EXPECT_EQ(readFile(dir.file("VQ.log")), logBefore);

        std::mutex held;
        std::mutex release;
        // Locked first, so the holder keeps `held` until `release` is unlocked.
        release.lock();
        std::thread holder([&] {
            std::lock_guard<std::mutex> hold(held);
            release.lock();
            release.unlock();
        });
        // Spins until try_lock fails, which means the other thread now holds `held` when the copy
        // is made.
        while (held.try_lock())
            held.unlock();
        ASSERT_TRUE(copy.start(
            [&] {
                std::lock_guard<std::mutex> never(held);
                return std::string("unreached");
            },
            0.3));
        // The copy blocks on `held` forever and is ended at its 0.3 s bound.
        EXPECT_EQ(copy.wait(), State::Failed);
        // Released only after the wait, so the lock stays held for the copy's whole life.
        release.unlock();
        holder.join();
    }
    std::filesystem::current_path(oldCwd);
}
