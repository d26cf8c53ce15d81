// Saves that cannot be made, as the player meets them: a save that fails is
// told on screen and at the end in the log, and a lock file
// removed while the game runs is taken again, or, once another copy holds
// the new one, the game saves no more and says so. A profile that cannot
// be read is told on screen once, over the menu.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "e2e/game_driver_support.h"
#include "meta/player_profile.h"
#include "support/driver_session.h"
#include "support/save_fixture.h"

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

namespace {

// A player who won the first level (best 1660) with 351 silver.
SaveFixtures::ProfileValues silverOf351()
{
    SaveFixtures::ProfileValues values = SaveFixtures::freshProfile();
    values.silver = 351;
    return values;
}

// The window over the menu: its title, its message, its parchment in the
// frame `shot`, and the file kept before it was told.
void expectToldOverTheMenu(DriverSession& driver, const GameSandbox& sandbox, const std::string& says,
                           const std::vector<uint8_t>& file, const std::string& shot)
{
    ASSERT_EQ(driver.ask("until MainMenu").rfind("state MainMenu", 0), 0u);
    driver.send("wait 0.5");
    EXPECT_EQ(driver.ask("dialog"), "dialog save_problem_window_ui");
    EXPECT_EQ(driver.ask("text #title"), "text #title Progress not read");
    std::string folder = saveFolder(sandbox);
    folder.pop_back();
    EXPECT_EQ(driver.ask("text #message"), "text #message " + says + " The old file is kept as profile_0.dat.bad in " +
                                               folder + ". " + (says.find("map") == std::string::npos
                                                                    ? "A new game starts."
                                                                    : "The map starts anew; the rest of your "
                                                                      "progress is kept."));
    EXPECT_EQ(bytesOf(saveFolder(sandbox) + "profile_0.dat.bad"), file) << "kept before it is told";
    driver.send("shot " + shot);
    driver.sync();
    Picture frame;
    ASSERT_TRUE(frame.read(sandbox.file(shot)));
    // Left of the menu's own panel, below the message.
    EXPECT_GT(share(frame, 600, 505, 650, 555, parchmentColour), 0.8f) << "the window's parchment";
}

}  // namespace

// A profile whose section count is short of its sections is not read: it
// is kept aside at its load and told once as the menu comes up (not over
// the logo cards): the progress could not be read, where the file was kept,
// a new game starts. No window follows at the menu, a while later or on the
// map.
TEST(GameDriver, AProfileThatCouldNotBeReadIsToldOnceOverTheMenu)
{
    GameSandbox sandbox;
    writeProfile(sandbox, silverOf351(), firstPartWon(1, 1660));
    std::vector<uint8_t> file = bytesOf(saveFolder(sandbox) + "profile_0.dat");
    // A count of 1 for its 3 sections, the sum made again.
    file[8] = 1;
    SaveFixtures::HexText payload;
    payload.field(std::vector<uint8_t>(file.begin() + 8, file.end()), "payload");
    file = SaveFixtures::saveFile(payload).bytes();
    writeFile(saveFolder(sandbox) + "profile_0.dat", std::string(file.begin(), file.end()));

    DriverSession driver(sandbox);
    ASSERT_TRUE(driver.started());
    EXPECT_EQ(driver.ask("dialog"), "dialog none");
    expectToldOverTheMenu(driver, sandbox, "Your progress could not be read.", file, "profile_not_read.png");
    EXPECT_EQ(driver.ask("tap btnOk").rfind("tap btnOk ", 0), 0u);
    driver.send("wait 3");
    EXPECT_EQ(driver.ask("dialog"), "dialog none");
    EXPECT_EQ(driver.ask("tap btnStart").rfind("tap btnStart ", 0), 0u);
    ASSERT_EQ(driver.ask("until MainModeMap").rfind("state MainModeMap", 0), 0u);
    driver.send("wait 1");
    EXPECT_EQ(driver.ask("dialog"), "dialog none");
    const ProcessResult result = driver.quit();
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.output;
    EXPECT_EQ(bytesOf(saveFolder(sandbox) + "profile_0.dat.bad"), file);
}

// A campaign section that does not fit the campaign (a newer version's,
// with a level more in the first part) leaves the rest of the profile read:
// the window says the map's progress could not be read and the rest is
// kept.
TEST(GameDriver, MapProgressThatCouldNotBeReadIsToldWithTheRestKept)
{
    SaveFixtures::CampaignShape newer = shippedCampaignShape();
    newer[0][0] += 1;
    SaveFixtures::MainModeValues campaign = SaveFixtures::unplayedCampaign(newer);
    campaign.episodes[0][0].levels[0] = {1, 1660};
    GameSandbox sandbox;
    writeProfile(sandbox, silverOf351(), campaign);
    const std::vector<uint8_t> file = bytesOf(saveFolder(sandbox) + "profile_0.dat");

    DriverSession driver(sandbox);
    ASSERT_TRUE(driver.started());
    expectToldOverTheMenu(driver, sandbox, "Your progress on the map could not be read.", file, "map_not_read.png");
    const ProcessResult result = driver.quit();
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.output;
    EXPECT_EQ(bytesOf(saveFolder(sandbox) + "profile_0.dat.bad"), file);
    EXPECT_EQ(profileIn(bytesOf(saveFolder(sandbox) + "profile_0.dat"))->silver, 351);
}
