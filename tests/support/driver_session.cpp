/*
 * Runs the game driver in a shell whose standard input is a named pipe in the sandbox and whose
 * output goes to out.txt and err.txt there, so a test writes commands into the pipe and reads
 * answer lines by polling out.txt. mInput is the pipe's write end; ask, awaitAnswer and quit all
 * write through send, and a failed write closes it, after which started() is false and sends are
 * dropped. mRead is the byte offset of the answers already taken, so next returns each line once
 * and in order.
 */
#include "support/driver_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace TestSupport {

DriverSession::DriverSession(GameSandbox& sandbox, const std::vector<std::string>& args) : mSandbox(sandbox)
{
    const std::string fifo = sandbox.file("commands.fifo");
    // If the pipe cannot be made (one already at that path, say), no driver is started and mInput
    // stays -1.
    if (mkfifo(fifo.c_str(), 0600) != 0)
        return;
    // Each argument is wrapped in single quotes for the shell, and exec makes the driver replace
    // the shell, so the watched child is the driver itself.
    std::string command = "exec '" + testProgramPath("game_driver") + "'";
    for (const std::string& arg : args)
        command += " '" + arg + "'";
    command += " < commands.fifo > out.txt 2> err.txt";
    if (!mDriver.start("/bin/sh", {"-c", command}, sandbox.path(), sandbox.env()))
        return;
    // Opening for writing waits for the driver's side to open.
    mInput = open(fifo.c_str(), O_WRONLY);
}

DriverSession::~DriverSession()
{
    if (mInput >= 0)
        close(mInput);
}

void DriverSession::send(const std::string& command)
{
    if (mInput < 0)
        return;
    const std::string line = command + "\n";
    // A short or failed write closes the pipe for good: later sends do nothing and started() turns
    // false.
    if (write(mInput, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        close(mInput);
        mInput = -1;
    }
}

std::string DriverSession::ask(const std::string& command, int timeoutSeconds)
{
    send(command);
    return next(timeoutSeconds);
}

std::string DriverSession::next(int timeoutSeconds)
{
    // Polls every 10 ms, rereading the whole of out.txt; a line still missing its newline is left
    // for a later poll.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline && mDriver.running()) {
        const std::string out = readFile(mSandbox.file("out.txt"));
        const size_t end = out.find('\n', mRead);
        if (end != std::string::npos) {
            std::string line = out.substr(mRead, end - mRead);
            mRead = end + 1;
            return line;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Reached at the deadline or once the driver has ended; mRead is unchanged, so a line finished
    // later still comes from a later call.
    return "";
}

ProcessResult DriverSession::quit()
{
    send("quit");
    // Closing the write end gives the driver the end of its input before waiting on it.
    if (mInput >= 0) {
        close(mInput);
        mInput = -1;
    }
    ProcessResult result = mDriver.wait();
    result.output += readFile(mSandbox.file("err.txt"));
    return result;
}

std::string DriverSession::awaitAnswer(const std::string& command,
                                       const std::function<bool(const std::string&)>& holds,
                                       const std::function<void()>& meanwhile)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(HANG_SECONDS);
    std::string answer;
    do {
        if (meanwhile)
            meanwhile();
        send("wait 0.1");
        answer = ask(command);
    } while (!holds(answer) && std::chrono::steady_clock::now() < deadline && mDriver.running());
    return answer;
}

std::string DriverSession::awaitAnswer(const std::string& command, const std::string& expected,
                                       const std::function<void()>& meanwhile)
{
    return awaitAnswer(command, [&](const std::string& answer) { return answer == expected; }, meanwhile);
}

::testing::AssertionResult DriverSession::reachMainMenu()
{
    if (!started())
        return ::testing::AssertionFailure() << "the driver did not start";
    const std::string answer = ask("until MainMenu 60");
    // rfind at position 0 only tests whether the answer starts with "state MainMenu".
    if (answer.rfind("state MainMenu", 0) != 0)
        return ::testing::AssertionFailure() << "no main menu: \"" << answer << "\"";
    return ::testing::AssertionSuccess();
}

}  // namespace TestSupport
