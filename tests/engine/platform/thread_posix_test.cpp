#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "platform/thread_posix.h"

namespace {

// The name the system gives the calling thread, as top -H shows it.
std::string ownThreadName()
{
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}

TEST(Thread, RunsTheBodyOnItsOwnNamedThreadWithTheCrashStack)
{
    struct Case {
        std::string given;
        std::string carried;
    };
    // A name past the system's 15 bytes would be refused whole: it is cut.
    for (const Case& c : {Case{"save-writer", "save-writer"}, Case{"a-name-of-twenty-chars", "a-name-of-twent"}}) {
        SCOPED_TRACE(c.given);
        std::atomic<bool> ran{false};
        bool hasAltStack = false;
        std::string name;
        std::thread::id bodyThread;
        VQ::Thread thread;
        std::string reason = "untouched";
        ASSERT_TRUE(thread.start(
            c.given,
            [&] {
                stack_t current{};
                sigaltstack(nullptr, &current);
                hasAltStack = (current.ss_flags & SS_DISABLE) == 0 && current.ss_size > 0;
                name = ownThreadName();
                bodyThread = std::this_thread::get_id();
                ran = true;
            },
            &reason));
        EXPECT_TRUE(thread.started());
        thread.join();
        EXPECT_FALSE(thread.started());
        EXPECT_TRUE(ran);
        EXPECT_TRUE(hasAltStack);
        EXPECT_EQ(name, c.carried);
        EXPECT_NE(bodyThread, std::this_thread::get_id());
        EXPECT_EQ(reason, "untouched");
        thread.join();  // a second join is harmless
    }
}

TEST(Thread, RefusedCreationReportsTheReasonAndRunsNothing)
{
    VQ::Thread::setCreationFailsForTesting(true);
    bool ran = false;
    VQ::Thread thread;
    std::string reason;
    EXPECT_FALSE(thread.start("refused", [&] { ran = true; }, &reason));
    VQ::Thread::setCreationFailsForTesting(false);
    EXPECT_FALSE(thread.started());
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(ran);
}

// A thread made any other way has neither a name nor the crash report's
// stack. The tools, the tests and the benches may make theirs as they like.
TEST(Thread, TheGameMakesItsThreadsNoOtherWay)
{
    const std::filesystem::path root(LANTERRA_SOURCE_DIR);
    // std::thread and std::jthread as types (not std::thread::id or
    // hardware_concurrency), and the other ways to start a thread.
    const std::regex making(R"(\bstd::j?thread\b(?!::)|\bstd::async\b|\bpthread_create\b)"
                            R"(|\bSDL_CreateThread|\bthrd_create\b)");
    int files = 0;
    std::string found;
    for (const char* folder : {"engine/src", "game"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp") ||
                entry.path().filename() == "thread_posix.cpp")
                continue;
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                const std::string code = line.substr(0, line.find("//"));
                // Most lines name none of them; the regular expression is slow.
                const bool mayMake = code.find("hread") != std::string::npos || code.find("async") != std::string::npos;
                if (mayMake && std::regex_search(code, making))
                    found += entry.path().lexically_relative(root).string() + ":" + std::to_string(number) + ": " +
                             line + "\n";
            }
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_EQ(found, "") << "start the thread through VQ::Thread (platform/thread_posix.h) with a name, and list it "
                            "in docs/architecture.md";
}

}  // namespace
