// The whole game driven headless by the game driver: start-up to the main
// menu and an orderly end, the logo cards, the game's cursor, the command
// contract, byte-for-byte replays and the campaign's saved section.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

#include "e2e/game_driver_support.h"
#include "meta/player_profile.h"
#include "support/save_fixture.h"

using namespace TestSupport;
using namespace GameDriverTest;

TEST(GameDriver, TheMenuFollowsTheLogoAndTheGameEndsInOrder)
{
    GameSandbox sandbox;
    const DriverRun run = drive(sandbox, "until MainMenu\nshot menu.png\nquit\n");
    ASSERT_TRUE(run.exited) << run.log;
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_TRUE(std::regex_match(run.out, std::regex("state MainMenu [0-9]+\\.[0-9][0-9]\n"))) << run.out;
    expectInOrder(sandbox.logLines(),
                  {"Application started", "void GameApplication::create()", "void LogoGameState::onDeactivate()",
                   "void LogoGameState::unload()", "MainMenu::load", "void MainMenu::initializeAsync() -begin",
                   "void GameApplication::destroy()", "GameStateManager::~GameStateManager()",
                   "MemoryManager: Memory Leaks not found"});

    // The menu: the parchment panel behind its buttons, over the dusk.
    Picture menu;
    ASSERT_TRUE(menu.read(sandbox.file("menu.png")));
    const auto parchment = [](uint8_t r, uint8_t g, uint8_t b) { return r > 180 && g > 160 && b > 110; };
    EXPECT_GT(share(menu, 690, 560, 760, 600, parchment), 0.6f);
    EXPECT_GT(share(menu, 800, 410, 920, 440, amber), 0.6f);
    EXPECT_LT(share(menu, 100, 100, 300, 200, parchment), 0.01f);

    EXPECT_EQ(profileIn(bytesOf(saveFolder(sandbox) + "profile_0.dat"))->launchCount, 1);
    ASSERT_EQ(drive(sandbox, "quit\n").exitCode, 0);
    EXPECT_EQ(profileIn(bytesOf(saveFolder(sandbox) + "profile_0.dat"))->launchCount, 2);
}

TEST(GameDriver, TheFirstLogoIsFullyLitAfterASecondAndAClickMovesOn)
{
    GameSandbox sandbox;
    const DriverRun run = drive(sandbox, "wait 0.25\nshot early.png\nwait 1.25\nshot logo.png\n"
                                         "click 100 100\nwait 1.2\nshot title.png\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    Picture early, logo, title;
    ASSERT_TRUE(early.read(sandbox.file("early.png")));
    ASSERT_TRUE(logo.read(sandbox.file("logo.png")));
    ASSERT_TRUE(title.read(sandbox.file("title.png")));
    // The studio card's lantern glass, dim while fading in, then bright.
    const auto glass = [](uint8_t r, uint8_t g, uint8_t) { return r > 230 && g > 170; };
    EXPECT_GT(share(logo, 840, 360, 890, 420, glass), 0.6f);
    EXPECT_EQ(share(early, 840, 360, 890, 420, glass), 0.0f);
    // The title card's red gem, where the studio card has the night.
    const auto red = [](uint8_t r, uint8_t g, uint8_t b) { return r > g + 60 && r > b + 60; };
    EXPECT_GT(share(title, 525, 625, 565, 665, red), 0.3f);
    EXPECT_EQ(share(logo, 525, 625, 565, 665, red), 0.0f);
}

TEST(GameDriver, WithoutTheLogoFileTheMenuComesAtOnceAndCommandsAnswerAsDocumented)
{
    GameSandbox sandbox(std::map<std::string, std::string>{{"scenes/logo.xml", ""}});
    std::filesystem::remove(sandbox.file("media/scenes/logo.xml"));
    const DriverRun run = drive(sandbox,
                                "state\n# a comment\n\nbogus 1\nwait soon\nnode nothing\ntap nothing\n"
                                "swap 1 1 2 2\nboard\nuntil MainMenu 2\nstate\nuntil GameLevel 0.5\n"
                                "node btnStart\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.out, "state LogoGameState\n"
                       "error bogus 1\n"
                       "error wait soon\n"
                       "node nothing none\n"
                       "tap nothing none\n"
                       "swap none\n"
                       "board none\n"
                       "state MainMenu 0.03\n"
                       "state MainMenu\n"
                       "timeout GameLevel\n"
                       "node btnStart 783 399 160 48\n");
    EXPECT_TRUE(sandbox.logContains("Failed to load logo.xml"));
}

// Only what a player can press now answers: the menu's buttons go while the
// options window is over them, and the window's close button goes with it.
TEST(GameDriver, NodeAndTapAnswerOnlyForWhatCanBePressedNow)
{
    GameSandbox sandbox;
    const DriverRun run = drive(sandbox, "until MainMenu\nnode btnStart\ntap btnOptions\nwait 1\nnode btnStart\n"
                                         "node btnClose\ntap btnClose\nwait 1\nnode btnClose\ntap btnClose\n"
                                         "node btnStart\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    expectInOrder(splitLines(run.out), {"node btnStart 783 399 160 48", "tap btnOptions 863 491", "node btnStart none",
                                        "node btnClose 1111 287 40 40", "tap btnClose 1131 307", "node btnClose none",
                                        "tap btnClose none", "node btnStart 783 399 160 48"});
}

TEST(GameDriver, TheGamesCursorIsDrawnWhereThePointerIsUnlessTheProfileTurnsItOff)
{
    for (const uint8_t gameCursor : {1, 0}) {
        GameSandbox sandbox;
        if (gameCursor == 0) {
            SaveFixtures::ProfileValues values = SaveFixtures::freshProfile();
            values.gameCursor = 0;
            writeProfile(sandbox, values);
        }
        const DriverRun run = drive(sandbox, "until MainMenu\nmove 300 400\nshot cursor.png\nquit\n");
        ASSERT_EQ(run.exitCode, 0) << run.log;
        Picture shot;
        ASSERT_TRUE(shot.read(sandbox.file("cursor.png")));
        // The arrow hangs down and right from its tip, warm over the cool
        // sky (below the menu's banner).
        const float drawn = share(shot, 300, 400, 340, 450, [](uint8_t r, uint8_t, uint8_t b) { return r > b + 60; });
        if (gameCursor)
            EXPECT_GT(drawn, 0.03f);
        else
            EXPECT_EQ(drawn, 0.0f);
    }
}

// Through a level, its win and the end-of-level run, with frames looked at
// on the way: drawing every frame or only those looked at, the lines, the
// frames and the saved files are the same to the byte.
TEST(GameDriver, TheSameScriptSeedAndClockReplayByteForByteDrawnOrNot)
{
    std::string script = "until MainMenu\nnode btnOptions\nshot menu.png\nlevel 0 0 0\nuntil GameLevel\nwait 4.5\n";
    for (const std::string& swap : linesStarting(LEVEL_1_SWAPS, "swap "))
        script += swap + "\nwin 1.5\nshot level.png\n";
    script += "wait 0.7\nshot run.png\ndamage 4\nwait 8\nscore\nboard\nsounds\ncensus\nsaved\nshot won.png\nquit\n";
    struct Run {
        std::string out;
        std::map<std::string, std::vector<uint8_t>> files;  // saved and shot, by name
    } runs[2];
    for (const Pixels pixels : {Pixels::EVERY_FRAME, Pixels::ON_DEMAND}) {
        Run& run = runs[pixels == Pixels::ON_DEMAND];
        GameSandbox sandbox;
        writeProfileAtLesson(sandbox, 2);
        const DriverRun driven = drive(sandbox, script, "--seed 1 --now 1700000000", pixels);
        ASSERT_EQ(driven.exitCode, 0) << driven.log;
        run.out = driven.out;
        for (const auto& entry : std::filesystem::directory_iterator(saveFolder(sandbox)))
            run.files[entry.path().filename().string()] = bytesOf(entry.path().string());
        for (const char* shot : {"menu.png", "level.png", "run.png", "won.png"})
            run.files[shot] = bytesOf(sandbox.file(shot));
    }
    EXPECT_EQ(runs[0].out, runs[1].out);
    for (const char* line : {"\nwin ", "\ndamage frames 4 "})
        EXPECT_NE(runs[0].out.find(line), std::string::npos) << runs[0].out;
    ASSERT_EQ(runs[0].files.size(), runs[1].files.size());
    for (const char* made : {"profile_0.dat", "menu.png", "won.png"})
        EXPECT_FALSE(runs[0].files[made].empty()) << made;
    for (const auto& [name, bytes] : runs[0].files)
        EXPECT_TRUE(bytes == runs[1].files[name]) << name;
}

// The campaign: its section in the profile file after a start and an end,
// and any level reached by its indices without the map.
TEST(GameDriver, TheCampaignIsSavedAndItsLevelsAreReachedByIndex)
{
    GameSandbox sandbox;
    {
        const DriverRun run = drive(sandbox, "quit\n");
        ASSERT_EQ(run.exitCode, 0) << run.log;
        const std::vector<uint8_t> file = bytesOf(saveFolder(sandbox) + "profile_0.dat");
        ASSERT_GT(file.size(), 12u);
        // The sections in file order, with their lengths.
        std::vector<std::pair<std::string, uint32_t>> sections;
        for (size_t at = 12; at < file.size();) {
            const std::string name(reinterpret_cast<const char*>(&file[at]));
            at += name.size() + 1;
            const uint32_t length = file[at] | file[at + 1] << 8 | file[at + 2] << 16 | uint32_t(file[at + 3]) << 24;
            at += 4 + length;
            sections.push_back({name, length});
        }
        ASSERT_EQ(sections.size(), 3u);
        EXPECT_EQ(sections[0].first, "MainMode");
        EXPECT_EQ(sections[1].first, "profile");
        EXPECT_EQ(sections[2].first, "tutorial");
        // 37, then 4 an episode, 1 a part and 5 a level, counted in the
        // campaign script's episodes.
        uint32_t length = 37;
        for (const std::vector<int>& episode : shippedCampaignShape()) {
            length += 4;
            for (const int levels : episode)
                length += 1 + 5 * uint32_t(levels);
        }
        EXPECT_EQ(sections[0].second, length);
    }
    const DriverRun run = drive(sandbox, "until MainMenu\nlevel 9 9 9\nlevel 0 0 0\nwait 0.1\nstate\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    expectInOrder(splitLines(run.out), {"level none", "level 0 0 0", "state GameLevel"});
}
