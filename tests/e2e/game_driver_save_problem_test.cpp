// Saves that cannot be made, as the player meets them: a save that fails is
// told on screen and at the end in the log, and a lock file
// removed while the game runs is taken again, or, once another copy holds
// the new one, the game saves no more and says so.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "e2e/game_driver_support.h"
#include "support/driver_session.h"

using namespace TestSupport;
using namespace GameDriverTest;

namespace {

// The options window's OK saves the profile.
void saveFromOptions(DriverSession& driver)
{
    EXPECT_EQ(driver.ask("tap btnOptions").rfind("tap btnOptions ", 0), 0u);
    driver.send("wait 1");
    EXPECT_EQ(driver.ask("tap btnAccept").rfind("tap btnAccept ", 0), 0u);
    driver.send("wait 1");
}

ino_t inodeOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

}  // namespace

// A folder in the place of the save's temporary file fails every save, as
// a read-only or full disk does (and as root, whom permissions do not
// stop): the first failure is told, a second in a row is not, one after a
// save that worked is told again, and the end's failed save is named in the
// log.
TEST(GameDriver, AFailedSaveIsToldOnScreenOnceAndAtTheEndInTheLog)
{
    GameSandbox sandbox;
    DriverSession driver(sandbox);
    ASSERT_TRUE(driver.started());
    ASSERT_EQ(driver.ask("until MainMenu").rfind("state MainMenu", 0), 0u);
    const std::string temporary = saveFolder(sandbox) + "profile_0.dat.tmp-" + std::to_string(driver.process().pid());
    struct Step {
        bool fails;
        const char* dialog;
    };
    const Step steps[] = {{true, "dialog save_problem_window_ui"},
                          {true, "dialog none"},
                          {false, "dialog none"},
                          {true, "dialog save_problem_window_ui"}};
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index++);
        std::filesystem::remove_all(temporary);
        if (step.fails)
            std::filesystem::create_directory(temporary);
        saveFromOptions(driver);
        EXPECT_EQ(driver.ask("saved"), "saved");
        // The outcome is taken at the next frame.
        driver.send("wait 0.5");
        EXPECT_EQ(driver.ask("dialog"), step.dialog);
        if (std::string(step.dialog) != "dialog none") {
            driver.send("shot save_problem.png");
            EXPECT_EQ(driver.ask("tap btnOk").rfind("tap btnOk ", 0), 0u);
            driver.send("wait 1");
            EXPECT_EQ(driver.ask("dialog"), "dialog none");
        }
    }
    const ProcessResult result = driver.quit();
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.output;
    EXPECT_NE(result.output.find("ERROR: Save file '"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("ERROR: The game ends with its last save failed"), std::string::npos)
        << result.output;
}

TEST(GameDriver, ALockFileRemovedWhileTheGameRunsIsTakenAgainOrSavingStops)
{
    GameSandbox sandbox;
    DriverSession driver(sandbox);
    ASSERT_TRUE(driver.started());
    ASSERT_EQ(driver.ask("until MainMenu").rfind("state MainMenu", 0), 0u);
    const std::string lock = saveFolder(sandbox) + "Lanterra.lock";
    const std::string profile = saveFolder(sandbox) + "profile_0.dat";

    ASSERT_EQ(unlink(lock.c_str()), 0);
    saveFromOptions(driver);
    EXPECT_EQ(driver.ask("saved"), "saved");
    const int probe = open(lock.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(probe, 0) << "the game made the lock file again";
    EXPECT_NE(flock(probe, LOCK_EX | LOCK_NB), 0) << "and holds it";
    close(probe);
    EXPECT_EQ(driver.ask("dialog"), "dialog none");

    // Another copy takes the folder's new lock file first.
    ASSERT_EQ(unlink(lock.c_str()), 0);
    const int other = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    const ino_t before = inodeOf(profile);
    saveFromOptions(driver);
    EXPECT_EQ(driver.ask("dialog"), "dialog save_problem_window_ui");
    const ProcessResult result = driver.quit();
    close(other);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.output;
    EXPECT_EQ(inodeOf(profile), before) << "nothing was written after the folder was taken, the end's save included";
    EXPECT_FALSE(std::filesystem::exists(saveFolder(sandbox) + "facebook_data.dat")) << "nor the social data at the close";
    EXPECT_NE(result.output.find("WARNING: The lock file '" + lock + "' was removed or replaced"), std::string::npos);
    EXPECT_NE(result.output.find("ERROR: Another copy of the game holds the lock file"), std::string::npos);
}
