// A won level's rewards against the ways a game can end during its
// end-of-level run: the close and SIGTERM play the rest out and pay what
// watching the run to the end pays; SIGKILL keeps the decided pay and every
// star the run had shown passed; and nothing is paid twice. A save that
// fails during the run does not hold it.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/game_driver_support.h"
#include "meta/player_profile.h"
#include "support/driver_session.h"

using namespace TestSupport;
using namespace GameDriverTest;

namespace {

// What the first level's win left in the save.
struct Paid {
    int best = -1;  // the level's best score; -1 while it is not completed
    int stars = -1;
    int silver = -1;
    bool operator==(const Paid&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Paid& paid)
{
    return out << "best " << paid.best << ", stars " << paid.stars << ", silver " << paid.silver;
}

Paid paidIn(const GameSandbox& sandbox)
{
    Paid paid;
    const std::vector<uint8_t> section = savedSection(sandbox, "MainMode");
    // The first part's first level: its completed byte at 42, its best
    // score after it.
    if (section.size() > 47 && section[42] == 1)
        paid.best = int32At(section, 43);
    if (const std::unique_ptr<PlayerProfile> profile = profileIn(bytesOf(saveFolder(sandbox) + "profile_0.dat"))) {
        paid.stars = profile->levelStars;
        paid.silver = profile->silver;
    }
    return paid;
}

// The first level played, one swap at a time, up to the frame its win is
// decided: the end-of-level run begins there.
::testing::AssertionResult reachTheWin(DriverSession& driver)
{
    if (!driver.started())
        return ::testing::AssertionFailure() << "the driver did not start";
    for (const auto& [command, answered] : {std::pair{"until MainMenu", "state MainMenu "},
                                            {"level 0 0 0", "level 0 0 0"},
                                            {"until GameLevel", "state GameLevel "}}) {
        const std::string answer = driver.ask(command);
        if (answer.rfind(answered, 0) != 0)
            return ::testing::AssertionFailure() << command << ": \"" << answer << "\"";
    }
    driver.send("wait 4.5");
    for (const std::string& swap : linesStarting(LEVEL_1_SWAPS, "swap ")) {
        driver.send(swap);
        if (driver.ask("win 1.5").rfind("win ", 0) == 0)
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the swaps did not win the level";
}

// The end-of-level run played on until the window of UI script `ui` is the
// topmost.
::testing::AssertionResult awaitWindow(DriverSession& driver, const std::string& ui)
{
    for (int polls = 0; polls < 80; ++polls) {
        driver.send("wait 0.5");
        if (driver.ask("dialog") == "dialog " + ui)
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no " << ui << " within 40 s";
}

::testing::AssertionResult awaitTheWinWindow(DriverSession& driver)
{
    return awaitWindow(driver, "win_level_window_ui");
}

// Runs `seconds` of the end-of-level run and returns once they have run.
void playTheRunFor(DriverSession& driver, const char* seconds)
{
    driver.send(std::string("wait ") + seconds);
    driver.sync();
}

// The level won and its run watched to the end, then the game closed
// right after: what every way of ending the run is measured against.
Paid watchedToTheEnd()
{
    GameSandbox sandbox;
    writeProfileAtLesson(sandbox, 2);
    DriverSession driver(sandbox);
    EXPECT_TRUE(reachTheWin(driver));
    EXPECT_TRUE(awaitTheWinWindow(driver));
    const ProcessResult result = driver.quit();
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.output;
    return paidIn(sandbox);
}

// The game started again on a save and closed from the map: a second
// start finds nothing owed and pays nothing.
Paid afterAnotherStart(GameSandbox& sandbox)
{
    const DriverRun run = drive(sandbox, "until MainMenu\nlevel 0 0 1\nuntil GameLevel\nquit\n");
    EXPECT_EQ(run.exitCode, 0) << run.log;
    return paidIn(sandbox);
}

// The level won and the game ended `wait` seconds into the run by
// `signal` (SIGTERM, which SDL turns into the window's close, or 0 for the
// close itself); what it left, and then what a second start left when
// `startAgain`.
std::pair<Paid, Paid> endedDuringTheRun(const char* wait, int signal, bool startAgain)
{
    GameSandbox sandbox;
    writeProfileAtLesson(sandbox, 2);
    DriverSession driver(sandbox);
    EXPECT_TRUE(reachTheWin(driver));
    playTheRunFor(driver, wait);
    ProcessResult result;
    if (signal) {
        driver.process().sendSignal(signal);
        // The driver runs frames only between commands: one more lets the
        // window see the signal.
        driver.send("wait 1");
        result = driver.process().wait();
    } else {
        result = driver.quit();
    }
    EXPECT_TRUE(result.exited) << result.output;
    // The rest of the run is played out unheard: it starts no sound, so no
    // refused start (every voice or handle taken) is logged.
    std::vector<std::string> errors;
    for (const std::string& line : sandbox.logLines())
        if (line.rfind("ERROR: ", 0) == 0)
            errors.push_back(line);
    EXPECT_TRUE(errors.empty()) << errors.size() << " ERROR lines, the first: " << errors.front();
    const Paid paid = paidIn(sandbox);
    return {paid, startAgain ? afterAnotherStart(sandbox) : paid};
}

}  // namespace

// SIGTERM and the window's close at moments of the run: the rest of the
// run is played out unseen and unheard, and the save holds what the watched
// run pays, once, and a second start pays nothing more.
TEST(GameDriver, AGameTerminatedDuringTheEndOfLevelRunIsPaidWhatTheWholeRunPays)
{
    const Paid whole = watchedToTheEnd();
    ASSERT_GT(whole.best, 240) << "the run adds to the decided score";
    EXPECT_EQ(whole.stars, starsOfFirstLevel(whole.best));
    EXPECT_EQ(whole.silver, 350 + whole.best / 1000);
    for (const char* wait : {"0.5", "3", "8"}) {
        SCOPED_TRACE(testing::Message() << "SIGTERM after " << wait << " s");
        EXPECT_EQ(endedDuringTheRun(wait, SIGTERM, true), std::make_pair(whole, whole));
    }
}

TEST(GameDriver, AGameClosedDuringTheEndOfLevelRunIsPaidWhatTheWholeRunPays)
{
    const Paid whole = watchedToTheEnd();
    for (const char* wait : {"0.5", "1", "3", "8"}) {
        SCOPED_TRACE(testing::Message() << "closed after " << wait << " s");
        EXPECT_EQ(endedDuringTheRun(wait, 0, false).first, whole);
    }
}

// The played level's score and the score its bar shows: "score S shown H".
std::pair<int, int> scoreAndShown(DriverSession& driver)
{
    int score = -1;
    int shown = -1;
    const std::string answer = driver.ask("score");
    EXPECT_EQ(std::sscanf(answer.c_str(), "score %d shown %d", &score, &shown), 2) << answer;
    return {score, shown};
}

// SIGKILL leaves no moment to play the run out: at the decision, at
// moments of the run and once the bar has shown a star passed that the
// decided score had not (each once its saves are on disk: they are written
// in the background), the save holds the decided pay and every star the
// bar had shown passed, never more than the run watched had reached; a
// second start pays nothing more.
TEST(GameDriver, AGameKilledDuringTheEndOfLevelRunKeepsTheDecidedPayAndEveryStarShown)
{
    // "star": until the bar shows the run's first star passed.
    for (const char* wait : {"0", "0.5", "3", "star"}) {
        SCOPED_TRACE(testing::Message() << "SIGKILL after " << wait);
        GameSandbox sandbox;
        writeProfileAtLesson(sandbox, 2);
        DriverSession driver(sandbox);
        ASSERT_TRUE(reachTheWin(driver));
        const int decided = scoreAndShown(driver).first;
        std::pair<int, int> now{decided, decided};
        if (wait[0] == 's') {
            for (int polls = 0; polls < 160 && starsOfFirstLevel(now.second) <= starsOfFirstLevel(decided); ++polls) {
                driver.send("wait 0.25");
                now = scoreAndShown(driver);
            }
            EXPECT_GT(starsOfFirstLevel(now.second), starsOfFirstLevel(decided)) << "no star passed within 40 s";
        } else {
            playTheRunFor(driver, wait);
            now = scoreAndShown(driver);
        }
        const auto [reached, shown] = now;
        EXPECT_EQ(driver.ask("saved"), "saved");
        driver.process().sendSignal(SIGKILL);
        const ProcessResult result = driver.process().wait();
        EXPECT_EQ(result.signal, SIGKILL) << result.output;

        const Paid paid = paidIn(sandbox);
        EXPECT_GE(paid.best, decided);
        EXPECT_GE(paid.stars, starsOfFirstLevel(std::max(decided, shown)));
        EXPECT_GE(paid.silver, 350 + decided / 1000);
        EXPECT_LE(paid.best, reached);
        EXPECT_LE(paid.stars, starsOfFirstLevel(reached));
        EXPECT_LE(paid.silver, 350 + reached / 1000);
        if (wait[0] == 's') {
            EXPECT_EQ(afterAnotherStart(sandbox), paid);
        }
    }
}

// The win window counts up the silver the win paid, all of it paid before
// the window opened: a kill while it shows keeps every coin it counts. Its
// row says what it counts, the word at the left of the figure.
TEST(GameDriver, TheWinWindowsSilverIsWhatTheWinPaidBeforeItOpened)
{
    GameSandbox sandbox;
    writeProfileAtLesson(sandbox, 2);
    DriverSession driver(sandbox);
    ASSERT_TRUE(reachTheWin(driver));
    ASSERT_TRUE(awaitTheWinWindow(driver));
    // Past the stars and the two seconds of counting.
    driver.send("wait 4");
    int coins = -1;
    const std::string money = driver.ask("text #money");
    ASSERT_EQ(std::sscanf(money.c_str(), "text #money %d", &coins), 1) << money;
    EXPECT_GT(coins, 0);
    EXPECT_EQ(driver.ask("text #moneyLabel"), "text #moneyLabel Silver");
    const std::string labelLine = driver.ask("node #moneyLabel"), figureLine = driver.ask("node #money");
    const std::array<float, 4> label = nodeRect(labelLine, "#moneyLabel"), figure = nodeRect(figureLine, "#money");
    ASSERT_GT(label[2] * figure[2], 0.0f) << labelLine << "\n" << figureLine;
    EXPECT_LE(label[0] + label[2], figure[0]) << "the word left of the figure";
    EXPECT_LT(std::abs((label[1] + label[3] / 2) - (figure[1] + figure[3] / 2)), figure[3] / 2) << "on its row";
    EXPECT_EQ(driver.ask("saved"), "saved");
    driver.process().sendSignal(SIGKILL);
    driver.process().wait();
    EXPECT_EQ(paidIn(sandbox).silver, 350 + coins);
}

// A save that fails during the end-of-level run is told once the run is
// over, over the win window: the board stands still while a window is up,
// so a window over the run would hold it.
TEST(GameDriver, ASaveThatFailsDuringTheRunIsToldWithTheWinWindow)
{
    GameSandbox sandbox;
    writeProfileAtLesson(sandbox, 2);
    DriverSession driver(sandbox);
    ASSERT_TRUE(driver.started());
    // A folder in the place of the profile's temporary file fails every
    // save of this run, root's too.
    std::filesystem::create_directories(saveFolder(sandbox) + "profile_0.dat.tmp-" +
                                        std::to_string(driver.process().pid()));
    ASSERT_TRUE(reachTheWin(driver));
    playTheRunFor(driver, "1");
    EXPECT_EQ(driver.ask("dialog"), "dialog none") << "the run plays on";
    EXPECT_TRUE(awaitWindow(driver, "save_problem_window_ui"));
    // Its buttons answer once it is in.
    driver.send("wait 1");
    EXPECT_EQ(driver.ask("tap btnOk").rfind("tap btnOk ", 0), 0u);
    driver.send("wait 1");
    EXPECT_EQ(driver.ask("dialog"), "dialog win_level_window_ui");
    const ProcessResult result = driver.quit();
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.output;
}
