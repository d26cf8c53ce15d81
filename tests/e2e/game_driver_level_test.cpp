// A level driven headless: loaded in the background and played by clicks
// and drags, its in-level menu, a shuffle when no move is left, and its
// outcomes (a win with its records, a loss, a level that cannot load, the
// catalogue's last level, a level without a limit).

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <regex>
#include <sstream>

#include "e2e/game_driver_support.h"
#include "meta/player_profile.h"

using namespace TestSupport;
using namespace GameDriverTest;

namespace {

// Some swap of two neighbours lines three up.
bool hasMove(const std::vector<std::string>& rows)
{
    std::vector<std::vector<std::string>> grid;
    for (const std::string& row : rows) {
        std::istringstream in(row);
        grid.emplace_back(std::istream_iterator<std::string>(in), std::istream_iterator<std::string>());
    }
    const auto chip = [&](int c, int r) -> std::string {
        if (r < 0 || r >= int(grid.size()) || c < 0 || c >= int(grid[r].size()))
            return "";
        const std::string& token = grid[r][c];
        return token == "#" || token == "." ? "" : token.substr(0, token.find('+'));
    };
    const auto lineAt = [&](int c, int r) {
        const std::string self = chip(c, r);
        if (self.empty())
            return false;
        for (const auto& [dc, dr] : {std::pair{1, 0}, {0, 1}}) {
            int run = 1;
            for (int k = 1; chip(c + dc * k, r + dr * k) == self; ++k)
                ++run;
            for (int k = 1; chip(c - dc * k, r - dr * k) == self; ++k)
                ++run;
            if (run >= 3)
                return true;
        }
        return false;
    };
    for (int r = 0; r < int(grid.size()); ++r)
        for (int c = 0; c < int(grid[r].size()); ++c)
            for (const auto& [dc, dr] : {std::pair{1, 0}, {0, 1}}) {
                if (chip(c, r).empty() || chip(c + dc, r + dr).empty())
                    continue;
                std::swap(grid[r][c], grid[r + dr][c + dc]);
                const bool line = lineAt(c, r) || lineAt(c + dc, r + dr);
                std::swap(grid[r][c], grid[r + dr][c + dc]);
                if (line)
                    return true;
            }
    return false;
}

// Workspace point of a board cell's middle on the shipped frame (the first
// play row's corner at 733, 125; 80-unit cells; row 0 above the board).
std::string cellPoint(int column, int row)
{
    return std::to_string(733 + column * 80 + 40) + " " + std::to_string(125 + (row - 1) * 80 + 40);
}

// The first level's script with `from` replaced by `to` (each must be there).
std::string firstLevelWith(const std::vector<std::pair<std::string, std::string>>& changes)
{
    std::string text = readFile(std::string(LANTERRA_SOURCE_DIR) + "/media/levels/level_1.lua");
    for (const auto& [from, to] : changes) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    }
    return text;
}

// The move warning's red ribbon over the board's top edge in a saved frame.
bool showsMoveWarning(const std::string& png)
{
    Picture frame;
    EXPECT_TRUE(frame.read(png)) << png;
    const auto red = [](uint8_t r, uint8_t g, uint8_t b) { return r > 110 && g < 80 && b < 80; };
    return share(frame, 943, 20, 1243, 76, red) >= 0.2f;
}

}  // namespace

// The first level is built behind the loading scene and played: clicks in
// the board's 2-second entry do nothing, two clicks or a held drag swap, and
// a drag held on after its swap selects nothing more.
TEST(GameDriver, TheFirstLevelLoadsInTheBackgroundAndIsPlayedByClicksAndDrags)
{
    GameSandbox sandbox;
    // The second swap is the first lesson's, made once it shows; its moves
    // hint is closed before the drag.
    const DriverRun run = drive(sandbox, "until MainMenu\nlevel 0 0 0\nuntil GameLevel\nshot first.png\nboard\n"
                                         "wait 1\nswap 2 2 3 2\nwait 1\nboard\n"
                                         "wait 5\nswap 2 2 3 2\nwait 2\nboard\ntap btnClose\nwait 1\nshot level.png\n"
                                         "press " + cellPoint(7, 4) + "\nmove " + cellPoint(7, 5) + "\nwait 1.5\nrelease " +
                                             cellPoint(7, 5) + "\nwait 0.5\nshot dragged.png\nwait 1.5\nboard\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    // The start logs on the main thread and the build in the job it starts:
    // each thread keeps its own order and the game ends after the job, but
    // the two threads' lines in between interleave as they run.
    const std::vector<std::string> log = sandbox.logLines();
    expectInOrder(log, {"void GameLevel::initializeAsync() -begin", "void GameLevel::initializeAsync() -end",
                        "void GameApplication::destroy()"});
    expectInOrder(log, {"void GameLevel::initializeAsync() -begin", "Loading gamefield...", "Loading gui...",
                        "void GameApplication::destroy()"});
    const std::vector<std::string> lines = splitLines(run.out);
    const std::vector<std::string> loaded = boardRows(lines, 0);
    ASSERT_EQ(loaded.size(), 9u);
    // Level 1's fixed layout.
    EXPECT_EQ(loaded[0], "Simple_M Simple_G Simple_M Simple_R Simple_B Simple_G Simple_R Simple_Y Simple_B");
    EXPECT_EQ(boardRows(lines, 1), loaded);
    const std::vector<std::string> swapped = boardRows(lines, 2);
    EXPECT_NE(swapped, loaded);
    EXPECT_NE(boardRows(lines, 3), swapped);

    Picture frame;
    ASSERT_TRUE(frame.read(sandbox.file("level.png")));
    // The carved frame's wood left of the board, and the lit board inside.
    const auto wood = [](uint8_t r, uint8_t g, uint8_t b) { return r > g && g > b && r > 50 && r < 230; };
    EXPECT_GT(share(frame, 705, 300, 725, 700, wood), 0.6f);
    EXPECT_LT(share(frame, 900, 300, 1200, 600, wood), 0.3f);

    // No selection frame's gold along the top of the cell the drag ended on.
    Picture dragged;
    ASSERT_TRUE(dragged.read(sandbox.file("dragged.png")));
    const auto gold = [](uint8_t r, uint8_t g, uint8_t b) { return r > 200 && g > 180 && b < 170; };
    EXPECT_LT(share(dragged, 1303, 446, 1363, 451, gold), 0.1f);

    // The level's first frame already has its backdrop and the board's
    // frame, not the side panels alone over black.
    Picture first;
    ASSERT_TRUE(first.read(sandbox.file("first.png")));
    EXPECT_GT(share(first, 705, 300, 725, 700, wood), 0.6f);
    const auto black = [](uint8_t r, uint8_t g, uint8_t b) { return r + g + b < 30; };
    EXPECT_LT(share(first, 300, 800, 700, 950, black), 0.1f) << "the backdrop below the panels";
}

// Escape opens the in-level menu over the level; closing it plays on; the
// way to the map leaves the level with its music and everything it built.
TEST(GameDriver, TheInLevelMenuAndLeavingTheLevelLeaveNothingBehind)
{
    GameSandbox sandbox;
    // The first lesson followed, the level is played as any other.
    std::string script = "until MainMenu\nlevel 0 0 0\nuntil GameLevel\nwait 6\nswap 2 2 3 2\nwait 1.5\n"
                         "tap btnClose\nwait 1\ncensus\n"
                         "key Escape\nwait 1\nshot menu.png\nboard\nswap 2 2 3 2\nwait 1.5\nboard\n"
                         "tap btnClose\nwait 1\nshot closed.png\n";
    // In and out, three times (twenty by hand: the same counts).
    for (int i = 0; i < 3; ++i)
        script += "key Escape\nwait 1\ntap btnMap\nwait 1\ntap btnAccept\nuntil MainModeMap\nwait 0.5\ncensus\n"
                  "level 0 0 0\nuntil GameLevel\nwait 4\ncensus\n";
    script += "level 0 0 0\nwait 1\ncensus\nquit\n";
    const DriverRun run = drive(sandbox, script);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    // While the menu is open no click reaches the board.
    const std::vector<std::string> lines = splitLines(run.out);
    ASSERT_EQ(boardRows(lines, 0).size(), 9u);
    EXPECT_EQ(boardRows(lines, 1), boardRows(lines, 0));
    std::vector<std::string> censuses;
    for (const std::string& line : lines)
        if (line.rfind("census ", 0) == 0)
            censuses.push_back(line);
    ASSERT_EQ(censuses.size(), 8u);
    // The first level plays the second loop, the next the first, and so on.
    EXPECT_NE(censuses[0].find("loops 1 ambient game_level_ambient_sound_2_sound"), std::string::npos);
    EXPECT_NE(censuses[2].find("loops 1 ambient game_level_ambient_sound_1_sound"), std::string::npos);
    // On the map no music of the level plays, only the map's own loop;
    // every entry counts the same.
    const std::string inLevel = censuses[2].substr(0, censuses[2].find(" loops"));
    for (size_t i = 1; i + 1 < censuses.size(); i += 2) {
        EXPECT_NE(censuses[i].find("helpers 0 loops 1 ambient none"), std::string::npos) << censuses[i];
        EXPECT_EQ(censuses[i], censuses[1]);
        EXPECT_EQ(censuses[i + 1].substr(0, censuses[i + 1].find(" loops")), inLevel);
    }
    // The level entered again from inside itself keeps one loop.
    EXPECT_NE(censuses.back().find("loops 1 "), std::string::npos);

    Picture menu, closed;
    ASSERT_TRUE(menu.read(sandbox.file("menu.png")));
    ASSERT_TRUE(closed.read(sandbox.file("closed.png")));
    // The menu's parchment over the middle of the board, gone once closed.
    const auto parchment = [](uint8_t r, uint8_t g, uint8_t b) { return r > 200 && g > 180 && b > 130 && b < 220; };
    EXPECT_GT(share(menu, 780, 420, 940, 500, parchment), 0.5f);
    EXPECT_LT(share(closed, 780, 420, 940, 500, parchment), 0.1f);
    // The menu's shade dims the whole level behind it, the board's lower
    // rows and the sky beside the board alike, as it dims the menu screen
    // and the map: a state that drew over or around the shade would leave
    // them as bright as with the menu closed (the shade's own dark blue
    // takes less off the night sky than off the lit board).
    const auto brightness = [](const Picture& frame, float x0, float y0, float x1, float y1) {
        uint64_t sum = 0, pixels = 0;
        share(frame, x0, y0, x1, y1, [&](uint8_t r, uint8_t g, uint8_t b) {
            sum += uint64_t(r) + g + b;
            ++pixels;
            return true;
        });
        return pixels ? float(sum) / float(pixels) : 0.0f;
    };
    for (const auto& [x0, y0, x1, y1] : {std::array<float, 4>{740, 720, 1450, 840}, {1500, 10, 1720, 120}}) {
        const float open = brightness(menu, x0, y0, x1, y1);
        const float shut = brightness(closed, x0, y0, x1, y1);
        EXPECT_GT(shut, 0.0f);
        EXPECT_LT(open, 0.85f * shut) << x0 << "," << y0;
    }
}

// Escape closes what it opened, one window a press, and opens nothing in
// the same press: the in-level menu, its question (left unanswered, the
// menu stays), and on the map its menu, the help above it and the star
// shop (closed, not swapped for the map's menu).
TEST(GameDriver, EscapeClosesTheLevelsAndTheMapsWindowsOneAPress)
{
    GameSandbox sandbox;
    const std::string escape = "key Escape\nwait 1\ndialog\n";
    const std::string script = "until MainMenu\nlevel 0 0 0\nuntil GameLevel\nwait 6\nswap 2 2 3 2\nwait 1.5\n"
                               "tap btnClose\nwait 1\n" +
                               escape + escape + escape + "tap btnMap\nwait 1\ndialog\n" + escape + escape +
                               "state\n"
                               // Leave by the menu's way to the map.
                               "key Escape\nwait 1\ntap btnMap\nwait 1\ntap btnAccept\nuntil MainModeMap\nwait 1\n" +
                               escape + escape + escape + "tap btnHelp\nwait 1\ndialog\n" + escape + escape +
                               "tap btnBuyStars\nwait 1\ndialog\n" + escape + "state\nquit\n";
    const DriverRun run = drive(sandbox, script);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const std::vector<std::string> expected = {
        "dialog ingame_menu_ui", "dialog none", "dialog ingame_menu_ui", "dialog confirm_exit_level_window_ui",
        "dialog ingame_menu_ui", "dialog none", "dialog map_menu_ui", "dialog none", "dialog map_menu_ui",
        "dialog help_window_ui", "dialog map_menu_ui", "dialog none", "dialog buy_valuta_window_ui", "dialog none"};
    EXPECT_EQ(linesStarting(run.out, "dialog "), expected) << run.out;
    // The asked states, not the waited ones (those carry their time).
    std::vector<std::string> states;
    for (const std::string& line : linesStarting(run.out, "state "))
        if (std::count(line.begin(), line.end(), ' ') == 1)
            states.push_back(line);
    EXPECT_EQ(states, (std::vector<std::string>{"state GameLevel", "state MainModeMap"})) << run.out;
}

// A board without a move plays the "no moves" banner, is shuffled and the
// level goes on with a move to make.
TEST(GameDriver, ABoardWithoutMovesIsShuffledAndPlayGoesOn)
{
    GameSandbox sandbox(std::map<std::string, std::string>{{"scripts/main_mode.lua",
                          "episodes = { { mapScene = 'map_ep1_xml', parts = { { levels = { { file = 'test_no_moves', "
                          "title = '1', back1 = 'level_back_2_xml', back2 = 'level_field_xml' } } } } } }\n"}});
    const DriverRun run = drive(sandbox, "until MainMenu\nlevel 0 0 0\nuntil GameLevel\nwait 0.5\nboard\n"
                                         "wait 12\nboard\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const std::vector<std::string> lines = splitLines(run.out);
    const std::vector<std::string> before = boardRows(lines, 0);
    const std::vector<std::string> after = boardRows(lines, 1);
    ASSERT_EQ(before.size(), 9u);
    EXPECT_FALSE(hasMove(before));
    EXPECT_NE(after, before);
    EXPECT_TRUE(hasMove(after));
}

// The first level played to a win: the end-of-level run, the win window
// counting the score up, the way back to the map, and the saved records.
TEST(GameDriver, TheFirstLevelIsWonAndItsRecordsAndRewardsAreSaved)
{
    GameSandbox sandbox;
    // A fresh profile past the first level's lessons.
    writeProfileAtLesson(sandbox, 2);
    const DriverRun run = drive(sandbox, "until MainMenu\nlevel 0 0 0\nuntil GameLevel\nwait 4.5\n" + LEVEL_1_SWAPS +
                                             "wait 35\ntext #money\ntext #levelNum\n"
                                             "tap btnNext\nuntil MainModeMap\nwait 0.5\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_TRUE(std::regex_search(run.out, std::regex("state MainModeMap"))) << run.out;

    const std::vector<uint8_t> section = savedSection(sandbox, "MainMode");
    // The position (from byte 21), then the first part's first level (its
    // completed byte at 42, its best score after it).
    ASSERT_GT(section.size(), 47u);
    EXPECT_EQ(int32At(section, 29), 1);
    EXPECT_EQ(section[42], 1);
    const int best = int32At(section, 43);
    EXPECT_GE(best, 240);
    EXPECT_EQ(printedText(run.out, "#money"), std::to_string(best / 1000));
    EXPECT_EQ(printedText(run.out, "#levelNum"), "Level 1");

    const std::unique_ptr<PlayerProfile> profile = profileIn(bytesOf(saveFolder(sandbox) + "profile_0.dat"));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->silver, 350 + best / 1000);
    EXPECT_EQ(profile->levelWon, 1);
    EXPECT_EQ(profile->levelStars, starsOfFirstLevel(best));
}

// A level won by its first swap with five moves left: the end-of-level run
// (the win's banner, five conversions, their blasts and what those set off)
// reaches the win window within 15 s of game time from the winning swap,
// and the move warning that swap started stays hidden beside the banner.
TEST(GameDriver, AWinWithFiveMovesLeftPaysOutWithinFifteenSeconds)
{
    GameSandbox sandbox(std::map<std::string, std::string>{
        {"scripts/main_mode.lua", ONE_LEVEL_CATALOGUE},
        {"levels/level_1.lua",
         firstLevelWith({{"LevelLimit = 9", "LevelLimit = 6"}, {"{ 240, 1800, 3000 }", "{ 50, 100000, 200000 }"}})}});
    writeProfileAtLesson(sandbox, 2);
    constexpr float POLL = 0.25f;
    std::string script = "until MainMenu\nlevel 0 0 0\nuntil GameLevel\nwait 4.5\nswap 2 2 3 2\n";
    for (int i = 1; i <= 160; ++i) {
        script += "wait 0.25\ndialog\n";
        if (i % 4 == 0 && i <= 16)
            script += "shot run" + std::to_string(i / 4) + ".png\n";
    }
    // The conversions' cells are drawn at random: this seed's five bonus
    // chips set each other off as often as a player's usually do.
    const DriverRun run = drive(sandbox, script + "quit\n", "--seed 3");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const std::vector<std::string> windows = linesStarting(run.out, "dialog ");
    const auto open = std::find_if(windows.begin(), windows.end(),
                                   [](const std::string& line) { return line != "dialog none"; });
    ASSERT_NE(open, windows.end()) << "no window within 40 s";
    EXPECT_EQ(*open, "dialog win_level_window_ui");
    // The swap's own six frames, then one poll after another.
    const float seconds = 0.1f + POLL * float(open - windows.begin() + 1);
    EXPECT_LT(seconds, 15.0f);
    EXPECT_GT(seconds, 5.0f) << "five conversions at half a second each, and their blasts";

    // The warning's ribbon stays hidden in the seconds the win's banner shows.
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(showsMoveWarning(sandbox.file("run" + std::to_string(i) + ".png"))) << i << " s after the swap";
}

// The shipped first level's limit leaves the count's warning (from five
// moves left) past its first ready swaps: the moves lesson's first moves
// are not met by "4 moves left!". A limit of six, whose first move leaves
// five, shows the warning in the same frames.
TEST(GameDriver, TheFirstLevelsFirstMovesShowNoMoveWarning)
{
    const struct {
        const char* limit;
        int swaps;  // the ready swaps looked at
        bool warned;
    } cases[] = {{"LevelLimit = 9", 3, false}, {"LevelLimit = 6", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        GameSandbox sandbox(std::map<std::string, std::string>{
            {"levels/level_1.lua", firstLevelWith({{"LevelLimit = 9", c.limit}})}});
        writeProfileAtLesson(sandbox, 2);
        std::string script = "until MainMenu\nlevel 0 0 0\nuntil GameLevel\nwait 4.5\n";
        const std::vector<std::string> swaps = linesStarting(LEVEL_1_SWAPS, "swap ");
        for (int i = 0; i < c.swaps; ++i)
            script += swaps[i] + "\nwait 1\nshot move" + std::to_string(i + 1) + ".png\nwait 0.5\n";
        const DriverRun run = drive(sandbox, script + "quit\n", "--seed 1");
        ASSERT_EQ(run.exitCode, 0) << run.log;
        for (int i = 1; i <= c.swaps; ++i)
            EXPECT_EQ(showsMoveWarning(sandbox.file("move" + std::to_string(i) + ".png")), c.warned && i == c.swaps)
                << "after move " << i;
    }
}

// One move and a first star out of reach: the swap uses the limit up, the
// fail effect plays and the fail window opens; "try again" reopens the start
// window and plays the level anew, "close" leads to the map.
TEST(GameDriver, ALostLevelShowsTheFailEffectAndWindowWhichReplaysOrLeadsToTheMap)
{
    GameSandbox sandbox(std::map<std::string, std::string>{
        {"levels/level_1.lua",
         firstLevelWith({{"LevelLimit = 9", "LevelLimit = 1"}, {"{ 240, 1800, 3000 }", "{ 100000, 200000, 300000 }"}})}});
    writeProfileAtLesson(sandbox, 2);
    // The last move's warning holds the board a few seconds at the start.
    std::string script = "until MainMenu\nlevel 0 0 0\nuntil GameLevel\nwait 8\nswap 2 2 3 2\n";
    for (int i = 0; i < 40; ++i)
        script += "wait 0.1\nnode banner\n";
    script += "wait 3\nshot fail.png\ntext #score\ntap btnReplay\nwait 1.5\ntext #levelNum\ntap btnPlay\n"
              "until GameLevel\nwait 8\nswap 2 2 3 2\nwait 8\ntap btnClose\nuntil MainModeMap\nquit\n";
    const DriverRun run = drive(sandbox, script);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_FALSE(centres(run.out, "banner").empty()) << "the fail effect's banner\n" << run.out;
    EXPECT_TRUE(std::regex_search(printedText(run.out, "#score"), std::regex("^Score: [0-9]+$")))
        << printedText(run.out, "#score");
    EXPECT_EQ(printedText(run.out, "#levelNum"), "Level 1");
    expectStartsInOrder(splitLines(run.out), {"state GameLevel", "tap btnReplay", "tap btnPlay", "state GameLevel",
                                        "tap btnClose", "state MainModeMap"});
    const std::vector<uint8_t> section = savedSection(sandbox, "MainMode");
    ASSERT_GT(section.size(), 47u);
    EXPECT_EQ(section[42], 0) << "a lost level is not completed";
    EXPECT_EQ(int32At(section, 43), 0);
}

// Levels whose script is missing, empty, broken, failing or without a grid:
// each is logged as broken and the game goes back to the map, with nothing
// drawn or walked on the board that never was.
TEST(GameDriver, ALevelThatCannotLoadIsLoggedAndLeadsBackToTheMap)
{
    std::string catalogue = "episodes = { { mapScene = 'map_ep1_xml', parts = { { levels = {\n";
    for (const char* file : {"level_1", "level_2", "level_3", "level_4", "level_5", "absent_level"})
        catalogue += std::string("{ file = '") + file +
                     "', title = '1', back1 = 'level_back_1_xml', back2 = 'level_field_xml' },\n";
    catalogue += "} } } } }\n";
    GameSandbox sandbox(std::map<std::string, std::string>{{"scripts/main_mode.lua", catalogue},
                                                           {"levels/level_1.lua", ""},
                                                           {"levels/level_2.lua", "GameField = {"},
                                                           {"levels/level_3.lua", "error('broken on purpose')"},
                                                           {"levels/level_4.lua", "GameField = { Chips = {} }"},
                                                           {"levels/level_5.lua", "GameField = 7"}});
    writeProfileAtLesson(sandbox, 2);
    std::string script = "until MainMenu\n";
    for (int level = 0; level < 6; ++level)
        script += "level 0 0 " + std::to_string(level) + "\nwait 0.5\nboard\nuntil MainModeMap\n";
    const DriverRun run = drive(sandbox, script + "quit\n");
    ASSERT_TRUE(run.exited);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const std::vector<std::string> lines = splitLines(run.out);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "state MainModeMap") +
                  std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.rfind("state MainModeMap ", 0) == 0; }),
              6)
        << run.out;
    for (const char* name : {"level_1_lua", "level_2_lua", "level_3_lua", "level_4_lua", "level_5_lua",
                             "absent_level_lua"})
        EXPECT_TRUE(sandbox.logContains(std::string("ERROR: Level '") + name + "' is broken; back to the map"))
            << name;
    EXPECT_TRUE(sandbox.logContains("broken on purpose")) << "Lua's own error text";
}

// The catalogue's only level won: the win window closes onto the main menu.
// Escape during the end-of-level run opens no in-level menu (its close
// button would take the tap, and the win window would wait behind it).
TEST(GameDriver, WinningTheCataloguesLastLevelLeadsToTheMainMenu)
{
    GameSandbox sandbox(std::map<std::string, std::string>{{"scripts/main_mode.lua", ONE_LEVEL_CATALOGUE}});
    // The board takes swaps once the limit panel has landed.
    writeProfileAtLesson(sandbox, 2);
    const DriverRun run = drive(sandbox, "until MainMenu\nlevel 0 0 0\nuntil GameLevel\nwait 4.5\n" + LEVEL_1_SWAPS +
                                             "wait 3\nkey Escape\nwait 32\ntap btnClose\nuntil MainMenu\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    expectStartsInOrder(splitLines(run.out), {"tap btnClose", "state MainMenu"});
    expectStartsInOrder(sandbox.logLines(), {"MainMenu::load", "void GameLevel::initializeAsync() -begin", "MainMenu::load"});
}

// A level whose only goal is one tile, with no limit: the line over the tile
// wins it, the end-of-level run has no limit to pay out, and the win window
// follows.
TEST(GameDriver, AGoalsOnlyLevelWithoutALimitIsWon)
{
    GameSandbox sandbox(std::map<std::string, std::string>{
        {"scripts/main_mode.lua", ONE_LEVEL_CATALOGUE},
        {"levels/level_1.lua",
         firstLevelWith({{"    LevelLimit = 9,\n    LevelLimitType = 0,\n", "    LevelGoals = { 2, 0 },\n"},
                         {"Grid = { Cells = {} }", "Grid = { Cells = { { PosX = 0, PosY = 2, Solidity = 2 } } }"}})}});
    writeProfileAtLesson(sandbox, 2);
    const DriverRun run = drive(sandbox, "until MainMenu\nlevel 0 0 0\nuntil GameLevel\nwait 3\nswap 2 2 3 2\n"
                                         "wait 20\ntext #levelNum\ntap btnNext\nuntil MainMenu\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(printedText(run.out, "#levelNum"), "Level 1");
    expectStartsInOrder(splitLines(run.out), {"tap btnNext", "state MainMenu"});
}
