#pragma once
// The game driver run line by line: commands go to its standard input as
// the test decides, answers are read as they come, so that a test can do
// something else between two commands (press real keys and buttons of a
// real window, look at the screen).

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/game_sandbox.h"
#include "support/test_support.h"

namespace TestSupport {

class DriverSession {
public:
    // Starts the driver in the sandbox's folder with its environment. By
    // default a frame's pixels are filled only for a command that reads them
    // (`shot`, `damage`); a test that reads a real window's pixels off its
    // X server needs every frame drawn, and leaves out --pixels-on-demand.
    DriverSession(GameSandbox& sandbox,
                  const std::vector<std::string>& args = {"--seed", "1", "--pixels-on-demand"});
    ~DriverSession();
    DriverSession(const DriverSession&) = delete;
    DriverSession& operator=(const DriverSession&) = delete;

    bool started() const { return mInput >= 0; }
    ChildProcess& process() { return mDriver; }
    // Sends a command that prints nothing.
    void send(const std::string& command);
    // Sends a command and gives its answer line ("" when none comes in
    // `timeoutSeconds` of wall clock).
    std::string ask(const std::string& command, int timeoutSeconds = HANG_SECONDS);
    // The next line printed (the further lines of an answer). By default
    // it waits however long the driver takes, as answers that come after
    // game time stretch in a slow build (a sanitizer's): "" only when the
    // driver ends first, or at the harness's limit for a hung program.
    std::string next(int timeoutSeconds = HANG_SECONDS);
    // Returns once every frame asked for so far has run: the driver reads
    // a command only after the frames of the one before.
    void sync() { ask("state"); }
    // For what the game learns from outside by itself (the X server tells
    // it of a focus, a map, a click when it gets to it, late on a busy
    // machine): runs frames, a tenth of a second of game time at a time,
    // and asks `command` until its answer holds, in the time only a hang
    // takes. `meanwhile` runs before each ask. Gives the last answer.
    std::string awaitAnswer(const std::string& command, const std::function<bool(const std::string&)>& holds,
                            const std::function<void()>& meanwhile = {});
    // The same until the answer is `expected`.
    std::string awaitAnswer(const std::string& command, const std::string& expected,
                            const std::function<void()>& meanwhile = {});
    // Waits, in game time, until the main menu shows: the start every
    // real-window test shares.
    ::testing::AssertionResult reachMainMenu();
    // Ends the run with "quit" and gives its result.
    ProcessResult quit();

private:
    GameSandbox& mSandbox;
    ChildProcess mDriver;
    int mInput = -1;
    size_t mRead = 0;  // bytes of the answers taken so far
};

}  // namespace TestSupport
