// The console's queue on a pipe the test reads or leaves: a console that
// takes nothing never holds the writer, lines that do not fit are left out
// and counted in one line once the queue has room again, a console that
// reads gets the rest in order, the flush waits no longer than its bound,
// a stream holds a megabyte, and a console whose reader has gone ends
// nothing.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

#include "platform/console_output.h"
#include "support/test_support.h"

using namespace TestSupport;

namespace {

// A pipe of a page, filled: the console takes nothing until it is read.
struct FullPipe {
    int fds[2] = {-1, -1};
    size_t filled = 0;

    FullPipe()
    {
        if (pipe(fds) != 0)
            return;
        fcntl(fds[1], F_SETPIPE_SZ, 4096);
        fcntl(fds[1], F_SETFL, O_NONBLOCK);
        const std::string page(4096, '.');
        while (write(fds[1], page.data(), page.size()) > 0)
            filled += page.size();
        fcntl(fds[1], F_SETFL, 0);
    }
    ~FullPipe()
    {
        for (int fd : fds)
            if (fd >= 0)
                close(fd);
    }
    // Reads until `size` bytes came past the filling, or the pipe ends or
    // stays empty for as long as a child may hang.
    std::string readPast(size_t size)
    {
        std::string text;
        char buffer[4096];
        while (text.size() < filled + size) {
            pollfd ready{fds[0], POLLIN, 0};
            if (poll(&ready, 1, HANG_SECONDS * 1000) != 1)
                break;
            const ssize_t n = read(fds[0], buffer, sizeof(buffer));
            if (n <= 0)
                break;
            text.append(buffer, size_t(n));
        }
        return text.substr(std::min(filled, text.size()));
    }
    // Reads past the filling until the writer has written all it held
    // (`allWritten` says so) and the pipe is empty.
    std::string readAll(const std::function<bool()>& allWritten)
    {
        std::string text;
        char buffer[4096];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(HANG_SECONDS);
        while (std::chrono::steady_clock::now() < deadline) {
            // Asked before the pipe: what was written by then is in it.
            const bool done = allWritten();
            pollfd ready{fds[0], POLLIN, 0};
            if (poll(&ready, 1, done ? 0 : 10) == 1) {
                const ssize_t n = read(fds[0], buffer, sizeof(buffer));
                if (n <= 0)
                    break;
                text.append(buffer, size_t(n));
            } else if (done) {
                break;
            }
        }
        return text.substr(std::min(filled, text.size()));
    }
};

std::string numbered(int number)
{
    std::string line = "line " + std::to_string(number);
    return line + std::string(49 - line.size(), ' ') + "\n";  // 50 bytes
}

}  // namespace

TEST(ConsoleQueue, AConsoleThatTakesNothingLosesLinesNotTheWriterAndSaysHowMany)
{
    FullPipe console;
    ASSERT_GT(console.filled, 0u);
    VQ::ConsoleQueue queue(console.fds[1], "test console", 256);

    // Five lines fill the queue; the next three find no room. Each write
    // returns although the console has taken nothing.
    auto writes = std::async(std::launch::async, [&] {
        for (int number = 1; number <= 8; ++number)
            queue.write(numbered(number));
        return queue.flush(50);
    });
    ASSERT_EQ(writes.wait_for(std::chrono::seconds(HANG_SECONDS)), std::future_status::ready)
        << "a write waited for the console";
    EXPECT_FALSE(writes.get()) << "the flush outwaited its bound";

    std::string expected;
    for (int number = 1; number <= 5; ++number)
        expected += numbered(number);
    EXPECT_EQ(console.readPast(expected.size()), expected);
    ASSERT_TRUE(queue.flush(HANG_SECONDS * 1000));

    queue.write(numbered(9));
    queue.write(numbered(10));
    const std::string after = "WARNING: 3 lines were left out here: the test console took no more\n" + numbered(9) +
                              numbered(10);
    console.filled = 0;
    EXPECT_EQ(console.readPast(after.size()), after);
}

// Each stream of the program holds a megabyte while its console takes
// nothing, a start's whole log many times over: lines of 64 bytes fill it
// exactly, and the one after them is left out.
TEST(ConsoleQueue, AStreamHoldsAMegabyteWhileItsConsoleTakesNothing)
{
    FullPipe console;
    ASSERT_GT(console.filled, 0u);
    VQ::ConsoleQueue queue(console.fds[1], "test console");
    const auto line = [](int number) {
        const std::string text = "line " + std::to_string(number);
        return text + std::string(63 - text.size(), ' ') + "\n";
    };
    constexpr int FITTING = (1 << 20) / 64;
    std::string expected;
    for (int number = 1; number <= FITTING + 1; ++number) {
        queue.write(line(number));
        if (number <= FITTING)
            expected += line(number);
    }
    // Compared whole, not printed: a megabyte apiece.
    const std::string got = console.readAll([&] { return queue.flush(0); });
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);

    queue.write(line(0));
    console.filled = 0;
    EXPECT_EQ(console.readAll([&] { return queue.flush(0); }),
              "WARNING: 1 lines were left out here: the test console took no more\n" + line(0));
}

// The reader's end closed (a pager quit): the write fails instead of
// ending the process by SIGPIPE, and what comes after is dropped.
TEST(ConsoleQueue, AConsoleWhoseReaderHasGoneEndsNothing)
{
    FullPipe console;
    VQ::ConsoleQueue queue(console.fds[1], "test console", 256);
    close(console.fds[0]);
    console.fds[0] = -1;
    for (int number = 1; number <= 8; ++number)
        queue.write(numbered(number));
    EXPECT_TRUE(queue.flush(HANG_SECONDS * 1000));
}
