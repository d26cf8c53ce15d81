// The game program as a player starts it: headless on the sample content,
// and on an X server where its threads are all there.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "support/game_sandbox.h"
#include "support/x_display.h"

using namespace TestSupport;

namespace {

const std::vector<std::string> INIT_LINES = {
    "Init EngineAllocators ...", "Init LexBindedFunctionManager...", "Init JobManager...",
    "Init TimerManager...",      "Init FileSystem...",               "Init TextManager...",
    "Init ConfigManager...",     "Init RenderSystem...",             "Init SoundManager...",
    "Init ParticleSystem...",    "Init InputManager...",             "Init SpriteManager...",
    "Init TextureManager...",    "Init UIManager...",                "Init UIFontManager...",
    "Init VideoSurfaceStreame...", "Init VideoPlayer...",
};

// The line the game logs once its own start-up is done and the loop runs.
constexpr const char* RUNNING_LINE = "void GameApplication::create()";

size_t indexOf(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

}  // namespace

TEST(GameProgram, StartsAndEndsInOrderOnTermInterruptAndHangup)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        GameSandbox sandbox;
        ChildProcess game;
        ASSERT_TRUE(sandbox.start(game, gamePath()));
        ASSERT_TRUE(sandbox.waitForLog(RUNNING_LINE, game)) << game.wait(1).output;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        game.sendSignal(signal);
        const ProcessResult result = game.wait();
        ASSERT_TRUE(result.exited) << result.output;
        EXPECT_EQ(result.exitCode, 0) << result.output;

        const std::vector<std::string> lines = sandbox.logLines();
        std::vector<std::string> initLines;
        for (const std::string& line : lines) {
            if (line.rfind("Init ", 0) == 0)
                initLines.push_back(line);
        }
        EXPECT_EQ(initLines, INIT_LINES);

        const size_t started = indexOf(lines, "Application started");
        const size_t created = indexOf(lines, RUNNING_LINE);
        const size_t destroyed = indexOf(lines, "void GameApplication::destroy()");
        ASSERT_LT(destroyed, lines.size());
        EXPECT_GT(started, indexOf(lines, INIT_LINES.back()));
        EXPECT_LT(started, created);
        EXPECT_LT(created, destroyed);
        // The closed window wrote the friends' data: no records.
        EXPECT_EQ(readFile(saveFolder(sandbox) + "facebook_data.dat"),
                  std::string("\0\0\0\0\x41\0\0\0\0\0\0\0", 12));
        // The memory manager's report closes the log.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[lines.size() - 3], "MemoryManager: Memory Leaks not found");
        EXPECT_EQ(lines.back(), "*******************************");
    }
}

// The log goes to the standard output and to "VQ.log", the end's line of a
// failed last save with it; the standard error stays empty.
TEST(GameProgram, TheEndsLineOfAFailedSaveGoesToTheStandardOutputAndTheLog)
{
    GameSandbox sandbox;
    ChildProcess game;
    game.keepErrorApart();
    ASSERT_TRUE(sandbox.start(game, gamePath()));
    // A folder in the place of the profile's temporary file fails every
    // save of this run, root's too.
    std::filesystem::create_directories(saveFolder(sandbox) + "profile_0.dat.tmp-" + std::to_string(game.pid()));
    ASSERT_TRUE(sandbox.waitForLog(RUNNING_LINE, game)) << game.wait(1).output;
    game.sendSignal(SIGTERM);
    const ProcessResult result = game.wait();
    ASSERT_TRUE(result.exited && result.exitCode == 0) << result.output << result.error;
    const std::string line = "ERROR: The game ends with its last save failed: the progress since the last good save "
                             "in '" + saveFolder(sandbox) + "' is lost";
    EXPECT_NE(result.output.find(line), std::string::npos) << result.output;
    EXPECT_TRUE(sandbox.logContains(line));
    EXPECT_EQ(result.error, "");
}

// Two copies on one save folder would each save over the other's progress,
// whatever working and runtime folders they were started with (a desktop
// and an ssh login, a cron job): the second one raises the first and ends
// before its menu, leaving the first one's log and its half-written save
// alone.
TEST(GameProgram, SecondStartOnTheSavesRaisesTheFirstAndLeavesItsLogAndSavesAlone)
{
    GameSandbox sandbox;
    ChildProcess first;
    ASSERT_TRUE(sandbox.start(first, gamePath()));
    ASSERT_TRUE(sandbox.waitForLog(RUNNING_LINE, first)) << first.wait(1).output;
    const std::string logBefore = readFile(sandbox.logPath());
    const std::string halfWritten = saveFolder(sandbox) + "profile_0.dat.tmp-" + std::to_string(first.pid());
    writeFile(halfWritten, "half a save");

    GameSandbox elsewhere;  // its own working and runtime folders
    elsewhere.env()["XDG_DATA_HOME"] = sandbox.env()["XDG_DATA_HOME"];
    elsewhere.env()["TMPDIR"] = elsewhere.path();
    for (GameSandbox* second : {&sandbox, &elsewhere}) {
        SCOPED_TRACE(second->path());
        // It ends by itself while the first still runs: one that waited for
        // the first to end would be killed as hung.
        const ProcessResult result = runProcess(gamePath(), {}, second->path(), second->env());
        EXPECT_TRUE(result.exited) << result.output;
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(result.output, "");
        EXPECT_TRUE(first.running());
        EXPECT_EQ(readFile(sandbox.logPath()).rfind(logBefore, 0), 0u) << "the running game's log was rewritten";
        EXPECT_TRUE(std::filesystem::exists(halfWritten));
    }
    EXPECT_FALSE(std::filesystem::exists(elsewhere.logPath())) << readFile(elsewhere.logPath());

    first.sendSignal(SIGTERM);
    const ProcessResult result = first.wait();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
}

// The lock held by a copy this machine cannot reach (another machine
// sharing the folder): the start says why it does nothing and ends.
TEST(GameProgram, ASecondStartThatCannotReachTheRunningCopySaysSo)
{
    GameSandbox sandbox;
    std::filesystem::create_directories(saveFolder(sandbox));
    const int held = open((saveFolder(sandbox) + "Lanterra.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const ProcessResult result = runProcess(gamePath(), {}, sandbox.path(), sandbox.env());
    close(held);
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find("WARNING: The game already runs on '" + saveFolder(sandbox) +
                                 "' and could not be asked to come to the front (no copy on this machine answers); "
                                 "this start ends"),
              std::string::npos)
        << result.output;
    EXPECT_FALSE(std::filesystem::exists(sandbox.logPath()));
}

// Without its lock the game cannot keep a second copy from saving over the
// first one's progress: it says why and does not start.
TEST(GameProgram, ALockThatCannotBeTakenStopsTheStart)
{
    GameSandbox sandbox;
    const std::string lock = saveFolder(sandbox) + "Lanterra.lock";
    std::filesystem::create_directories(lock);
    const ProcessResult result = runProcess(gamePath(), {}, sandbox.path(), sandbox.env());
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("ERROR: The game cannot make sure it runs only once (cannot open the lock file '" +
                                 lock + "': Is a directory); it does not start"),
              std::string::npos)
        << result.output;
    EXPECT_FALSE(std::filesystem::exists(sandbox.logPath()));
}

// A save folder that cannot be made (here a file stands where a folder of
// its path must be; a read-only folder is the same to anyone but root): the
// start names the folder and why, not the lock file it then cannot open.
TEST(GameProgram, ASaveFolderThatCannotBeMadeIsNamedWithItsCause)
{
    GameSandbox sandbox;
    writeFile(sandbox.file("data"), "not a folder");
    sandbox.env()["XDG_DATA_HOME"] = sandbox.file("data") + "/share";
    const ProcessResult result = runProcess(gamePath(), {}, sandbox.path(), sandbox.env());
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("ERROR: The save folder '" + sandbox.file("data") +
                                 "/share/Carrowmere/Lanterra/' could not be made (cannot make '" +
                                 sandbox.file("data") + "/share': Not a directory); the game does not start"),
              std::string::npos)
        << result.output;
    EXPECT_FALSE(std::filesystem::exists(sandbox.logPath()));
}

// Without HOME and XDG_DATA_HOME the saves go under the working folder, and
// the log says where.
TEST(GameProgram, WithoutAHomeTheSaveFolderIsNamed)
{
    GameSandbox sandbox;
    sandbox.env()["HOME"] = "";
    sandbox.env()["XDG_DATA_HOME"] = "";
    ChildProcess game;
    ASSERT_TRUE(sandbox.start(game, gamePath()));
    ASSERT_TRUE(sandbox.waitForLog(RUNNING_LINE, game)) << game.wait(1).output;
    game.sendSignal(SIGTERM);
    const ProcessResult result = game.wait();
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitCode, 0);
    const std::string folder = std::filesystem::canonical(sandbox.path()).string() + "/Carrowmere/Lanterra/";
    EXPECT_TRUE(sandbox.logContains("WARNING: Neither XDG_DATA_HOME nor HOME is set; saves go to '" + folder + "'"))
        << readFile(sandbox.logPath());
    EXPECT_TRUE(std::filesystem::exists(folder + "profile_0.dat"));
}

TEST(GameProgram, CrashLeavesReportAndDump)
{
    GameSandbox sandbox;
    ChildProcess game;
    ASSERT_TRUE(sandbox.start(game, gamePath()));
    ASSERT_TRUE(sandbox.waitForLog(RUNNING_LINE, game)) << game.wait(1).output;
    game.sendSignal(SIGSEGV);
    const ProcessResult result = game.wait();
    EXPECT_EQ(result.signal, SIGSEGV) << result.output;
    EXPECT_TRUE(sandbox.logContains("* ERROR: Unhandled exception occured! *")) << readFile(sandbox.logPath());
    EXPECT_TRUE(std::filesystem::exists(sandbox.file("VQ.dmp")));
    EXPECT_GT(std::filesystem::file_size(sandbox.file("VQ.dmp")), 0u);
}

namespace {

// The name of each of the process's threads, one a line, in no particular
// order.
std::vector<std::string> threadNamesOf(int pid)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::string name = readFile((task.path() / "comm").string());
        if (!name.empty() && name.back() == '\n')
            name.pop_back();
        names.push_back(name);
    }
    return names;
}

}  // namespace

// Each thread the game makes carries its name, which top -H, a debugger and
// the crash report show (docs/architecture.md lists them), the script
// watchdog's and the close watcher's too: they were once made without the
// engine's class, and had neither a name nor the crash report's stack. On
// X11, where the close watcher runs.
TEST(GameProgram, EachThreadTheGameMakesAtTheMenuCarriesItsName)
{
    if (!haveTools({XVFB}))
        GTEST_SKIP() << "Xvfb is not installed";
    XServer server("1280x800x24");
    ASSERT_FALSE(server.display().empty());
    GameSandbox sandbox;
    showGameOn(sandbox, server, false);
    ChildProcess game;
    ASSERT_TRUE(sandbox.start(game, gamePath()));
    ASSERT_TRUE(sandbox.waitForLog("void MainMenu::initialize() -end", game)) << game.wait(1).output;

    const std::vector<std::string> names = threadNamesOf(game.pid());
    std::string listed;
    for (const std::string& name : names)
        listed += name + "\n";
    for (const char* name :
         {"stdout-writer", "stderr-writer", "log-writer", "video", "script-watch", "close-watch", "save-writer",
          "tex-decode-1"})
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name << " among\n" << listed;
    game.sendSignal(SIGTERM);
    EXPECT_EQ(game.wait().exitCode, 0);
}

namespace {

// The shipped package list without the lines naming `resource`.
std::string listWithout(const std::string& resource)
{
    std::string kept;
    for (const std::string& line : splitLines(readFile(std::string(LANTERRA_SOURCE_DIR) + "/media/lists/default.lua"))) {
        if (line.find("\"" + resource + "\"") == std::string::npos)
            kept += line + "\n";
    }
    return kept;
}

}  // namespace

TEST(GameProgram, FailedStartEndsInTheFatalReport)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> replaced;
        const char* videoDriver;
        const char* report;  // description, file and line as the log shows them
        bool startedGame;
        const char* logLine = "";  // logged before the report
    };
    // Start-up decodes its pictures beside its other work: a damaged one is
    // still reported in the same words, and a missing one still stops it.
    const std::string damagedPicture =
        readFile(std::string(LANTERRA_SOURCE_DIR) + "/media/images/loading_sky.png").substr(0, 40);
    const std::string damagedChips =
        readFile(std::string(LANTERRA_SOURCE_DIR) + "/media/images/chips.png").substr(0, 300);
    const std::string shipped = std::string(LANTERRA_SOURCE_DIR) + "/media/";
    std::string nanResolution = readFile(shipped + "config.lua");
    nanResolution.replace(nanResolution.find("resolution = { 1726"), 19, "resolution = { 0/0 ");
    std::string brokenText = readFile(shipped + "en/strings.xml");
    brokenText.insert(brokenText.find("<translate>") + 11, "\xC3\x28");
    const Case cases[] = {
        {"broken configuration", {{"config.lua", "config = { platforms = {\n"}}, "offscreen",
         "Description:\n  Failed to load config file\n\nFile:\n  config_manager\n\nLine:\n  45", false,
         "ERROR: Script 'config' failed: [string \"config\"]:2: unexpected symbol near '<eof>'"},
        {"a resolution that is not a number", {{"config.lua", nanResolution}}, "offscreen",
         "Description:\n  Platform 'pc' has no resolution of two whole sizes above 0", false},
        {"a text that is not UTF-8", {{"en/strings.xml", brokenText}}, "offscreen",
         "Description:\n  The translation of 'APP_WINDOW_TITLE' in strings_xml is not valid UTF-8", false},
        {"a campaign script that fails", {{"scripts/main_mode.lua", "error('broken on purpose')"}}, "offscreen",
         "Description:\n  Failed to load main_mode_lua: [string \"main_mode_lua\"]:1: broken on purpose", true},
        {"a tutorial script that fails", {{"scripts/tutorial.lua", "error('broken on purpose')"}}, "offscreen",
         "Description:\n  Failed to load tutorial_lua: [string \"tutorial_lua\"]:1: broken on purpose", true},
        {"chip prototypes that fail", {{"scripts/chip_prototypes.lua", "\x1bLuaQ"}}, "offscreen",
         "Description:\n  Failed to load chip prototypes file", true,
         "ERROR: Script 'chip_prototypes_lua' failed: script 'chip_prototypes_lua' is a precompiled Lua chunk"},
        {"no window can be made", {}, "no_such_driver",
         "Description:\n  Unable to start the video system: ", true},
        {"a tutorial script without its table", {{"scripts/tutorial.lua", "-- no table\n"}}, "offscreen",
         "Description:\n  tutorial_lua has no table load\n\nFile:\n  game_application", true},
        {"no small font", {{"lists/default.lua", listWithout("small_font_fnt")}}, "offscreen",
         "Description:\n  Missing resource: small_font_fnt\n\nFile:\n  game_application", true},
        {"a damaged picture", {{"images/loading_sky.png", damagedPicture}}, "offscreen",
         "Description:\n  Failed to load PNG image 'loading_sky_png': libpng could not decode the file\n\nFile:\n  "
         "png_image\n\nLine:\n  143",
         true, "ERROR: Failed to load PNG image 'loading_sky_png': libpng could not decode the file"},
        {"damaged chips", {{"images/chips.png", damagedChips}}, "offscreen",
         "Description:\n  Failed to load PNG image 'chips_png': libpng could not decode the file\n\nFile:\n  png_image\n\n"
         "Line:\n  143",
         true, "ERROR: Failed to load PNG image 'chips_png': libpng could not decode the file"},
        {"a missing picture", {{"lists/default.lua", listWithout("loading_sky_png")}}, "offscreen",
         "Description:\n  file 'loading_sky_png' not found in package 'default'\n\nFile:\n  png_image\n\nLine:\n  57",
         true, "ERROR: file 'loading_sky_png' not found in package 'default'"},
        {"no system font", {{"lists/default.lua", listWithout("system_font_fnt")}}, "offscreen",
         "Description:\n  Font 'system_font_fnt' is missing or unreadable\n\nFile:\n  font\n\nLine:\n  29", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSandbox sandbox(c.replaced);
        sandbox.env()["SDL_VIDEODRIVER"] = c.videoDriver;
        const ProcessResult result = runProcess(gamePath(), {}, sandbox.path(), sandbox.env());
        ASSERT_TRUE(result.exited) << result.output;
        EXPECT_EQ(result.exitCode, 255);
        const std::string log = readFile(sandbox.logPath());
        EXPECT_NE(log.find("ERROR: Assert occured"), std::string::npos) << log;
        EXPECT_NE(log.find(c.report), std::string::npos) << log;
        EXPECT_LT(log.find(c.logLine), log.find("ERROR: Assert occured")) << log;
        EXPECT_EQ(log.find("Application started") != std::string::npos, c.startedGame);
    }
}

// Starts the game on `sandbox`, waits for it to run and ends it with
// SIGTERM; the log's text.
std::string logOfAStartAndTerm(const GameSandbox& sandbox)
{
    ChildProcess game;
    if (!sandbox.start(game, gamePath()))
        return "the game did not start";
    if (!sandbox.waitForLog(RUNNING_LINE, game)) {
        ADD_FAILURE() << "the game did not run: " << game.wait(1).output;
        return readFile(sandbox.logPath());
    }
    game.sendSignal(SIGTERM);
    const ProcessResult result = game.wait();
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.output;
    return readFile(sandbox.logPath());
}

// A size no screen has, and one at the end of int's range, which the
// window's frame was once added to, in "resolution.txt" and as config.lua's
// design resolution: the size is fitted to the room there is, the log says
// so, and the game starts.
TEST(GameProgram, ASizeLargerThanAnyWindowIsFittedWithAWarning)
{
    struct Case {
        const char* resolutionFile;  // null: none
        const char* configResolution;  // null: the shipped one
        const char* warning;
    };
    const std::string config = readFile(std::string(LANTERRA_SOURCE_DIR) + "/media/config.lua");
    for (const Case& c :
         {Case{"100000\n100000\n", nullptr,
               "WARNING: resolution.txt gives 100000 x 100000, larger than the 3840 x 2160 a window can have on this "
               "display; the window is made 3840 x 2160"},
          Case{"2147483647\n600\n", nullptr,
               "WARNING: resolution.txt gives 2147483647 x 600, larger than the 3840 x 2160 a window can have on this "
               "display; the window is made 3840 x 600"},
          Case{nullptr, "2147483647, 970",
               "WARNING: config.lua gives 2147483647 x 970, larger than the 16384 x 16384 a window can have; the "
               "resolution of platform 'pc' is made 16384 x 970"}}) {
        SCOPED_TRACE(c.warning);
        std::map<std::string, std::string> replaced;
        if (c.configResolution) {
            const size_t at = config.find("resolution = { 1726, 970 }");
            ASSERT_NE(at, std::string::npos);
            replaced["config.lua"] = std::string(config).replace(at, 26, std::string("resolution = { ") +
                                                                          c.configResolution + " }");
        }
        GameSandbox sandbox(replaced);
        if (c.resolutionFile)
            writeFile(sandbox.file("resolution.txt"), c.resolutionFile);
        const std::string log = logOfAStartAndTerm(sandbox);
        EXPECT_NE(log.find(c.warning), std::string::npos) << log;
        EXPECT_EQ(log.find(c.warning, log.find(c.warning) + 1), std::string::npos) << "said more than once: " << log;
    }
}

// "resolution.txt" as something no start should read: a named pipe (whose
// open waited for a writer), a link to a device of endless zeros, and a
// file far larger than two sizes. Each is ignored with a warning naming it,
// and the game starts at its own size.
TEST(GameProgram, AResolutionFileThatIsNoSmallFileIsIgnoredWithAWarning)
{
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        const char* warning;
    };
    const Case cases[] = {
        {"a named pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "WARNING: resolution.txt is not a file (a named pipe); it is ignored"},
        {"a link to /dev/zero",
         [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
         "WARNING: resolution.txt is not a file (a device); it is ignored"},
        {"a large file", [](const std::string& path) { writeFile(path, "800\n600\n" + std::string(8192, ' ')); },
         "WARNING: resolution.txt holds 8200 bytes, more than two sizes take (4096 at most); it is ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameSandbox sandbox;
        c.make(sandbox.file("resolution.txt"));
        const std::string log = logOfAStartAndTerm(sandbox);
        EXPECT_NE(log.find(c.warning), std::string::npos) << log;
        EXPECT_EQ(log.find(c.warning, log.find(c.warning) + 1), std::string::npos) << "said more than once: " << log;
        EXPECT_EQ(log.find("Render target size: (800, 600)"), std::string::npos) << log;
    }
}

TEST(GameProgram, FramesArePacedTo16Milliseconds)
{
    GameSandbox sandbox;
    const ProcessResult result = runProcess(testProgramPath("frame_rate_program"), {}, sandbox.path(), sandbox.env());
    ASSERT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const size_t at = result.output.find("frames per second: ");
    ASSERT_NE(at, std::string::npos) << result.output;
    const double fps = std::stod(result.output.substr(at + 19));
    // The pacing is a ceiling: a loaded machine (or a sanitizer build on a
    // software renderer) may run slower, never faster.
    EXPECT_LE(fps, 63.5);
    EXPECT_GT(fps, 0.0);
}

// Every level script a runaway that catches its own budget errors: the
// campaign's catalogue runs each one while the game loads. Closed when the
// first of them has failed and again some failures later, the game ends in
// order: a Lua loop fails at once once the scripts are stopped. Before, the
// close waited for every level script to spend its whole budget.
TEST(GameProgram, ACloseDuringALoadOfRunawayScriptsEndsTheGame)
{
    std::map<std::string, std::string> replaced;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(LANTERRA_SOURCE_DIR) + "/media/levels"))
        replaced["levels/" + entry.path().filename().string()] =
            "while true do pcall(function() while true do end end) end";
    for (const char* failed : {"level_1_lua", "level_4_lua"}) {
        SCOPED_TRACE(failed);
        GameSandbox sandbox(replaced);
        ChildProcess game;
        ASSERT_TRUE(sandbox.start(game, gamePath()));
        ASSERT_TRUE(sandbox.waitForLog(std::string("ERROR: Script '") + failed + "' failed: ", game))
            << game.wait(1).output;
        const double before = game.processorSeconds();
        game.sendSignal(SIGTERM);
        const ProcessResult result = game.wait();
        ASSERT_TRUE(result.exited) << result.output;
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_TRUE(sandbox.logContains("void GameApplication::destroy()")) << readFile(sandbox.logPath());
        // Waiting out the scripts takes the whole budget of each of some forty
        // levels, tens of seconds of processor time; an orderly end takes
        // about one.
        EXPECT_LT(result.processorSeconds - before, 6.0 * SANITIZER_TIME_FACTOR) << readFile(sandbox.logPath());
    }
}

// The whole-program tests run programs the build's default target makes,
// which a build of the test binary alone leaves out: such a test says which
// program is missing and how to build it, rather than failing later as a
// child that never answered.
TEST(BuiltPrograms, AProgramTheBuildDidNotMakeIsNamedWithTheCommandThatBuildsIt)
{
    const std::string missing = std::string(LANTERRA_TEST_PROGRAMS_DIR) + "/not_built";
    EXPECT_NONFATAL_FAILURE(builtProgram(missing), "The program " + missing + " is not built");
    EXPECT_NONFATAL_FAILURE(builtProgram(missing), "--target not_built`");
    // A folder of that name is no program either.
    EXPECT_NONFATAL_FAILURE(builtProgram(LANTERRA_TEST_PROGRAMS_DIR), "is not built");
    EXPECT_EQ(builtProgram("/bin/sh"), "/bin/sh");
}
