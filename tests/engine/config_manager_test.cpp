/*
 * Writes config.lua scripts into the fixture's content folder and checks what ConfigManager makes
 * of them. The tests cover the platform chosen by currentPlatform, how loosely typed Lua fields
 * are converted, the defaults for optional values, how an oversized resolution is fitted, and the
 * fatal report for each missing or malformed required value. Each case writes its script, runs
 * loadConfig() or a fresh ConfigManager's load(), and then reads the result through mConfig and
 * the log lines. The last test loads the shipped media instead and checks that every listed
 * resource opens.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "config_manager.h"
#include "lua_script_2.h"
#include "support/content_fixture.h"

using namespace TestSupport;

namespace {

// A config script with one platform whose fields are given as Lua text.
std::string configWith(const std::string& platformFields, const std::string& rest = "currentPlatform = 'p'")
{
    // Wraps the fields in a one-platform table and appends the rest of config. The default rest
    // selects that platform, so callers only need to vary what they pass in.
    return "config = { platforms = { { " + platformFields + " } }, " + rest + " }";
}

// The fields a platform needs in order to load without a stop. Cases append optional fields after
// it, or build a copy with one part dropped.
const char* const GOOD_PLATFORM = "name = 'p', directories = { 'd' }, resolution = { 1280, 720 }";

}  // namespace

using ConfigManagerTest = ContentTest;

TEST_F(ConfigManagerTest, SelectsThePlatformAndLogsIt)
{
    // The types are mixed on purpose. In directories, the number 5 is kept as "5" while the empty
    // table and the boolean are dropped. The strings '970' and '1.5' are read as numbers. A second
    // platform reuses the name 'pc', and the first one wins.
    writeContent("config.lua",
                 "config = { platforms = {"
                 "  { name = 'pc', directories = { 'common', 5, {}, true, 'pc' }, resolution = { 1726, '970' },"
                 "    fullscreenFitType = 1, fullscreenMinimalAspect = '1.5', workspaceZoom = 3 },"
                 "  { name = 'pc', directories = { 'second' }, resolution = { 1, 1 } },"
                 "}, currentPlatform = 'pc', currentLanguage = 'de', defaultLanguage = 'en' }");
    loadConfig();

    const VQ::Platform* platform = mConfig->currentPlatform();
    ASSERT_NE(platform, nullptr);
    // The first of two platforms with the same name.
    EXPECT_EQ(platform, &mConfig->platforms()[0]);
    EXPECT_EQ(mConfig->platforms().size(), 2u);
    EXPECT_EQ(platform->name, "pc");
    EXPECT_EQ(platform->directories, (std::vector<std::string>{"common", "5", "pc"}));
    EXPECT_EQ(platform->width, 1726);
    EXPECT_EQ(platform->height, 970);
    EXPECT_EQ(platform->fullscreenFitType, 1u);
    EXPECT_FLOAT_EQ(platform->fullscreenMinimalAspect, 1.5f);
    // The zoom is only read for fit type 2.
    EXPECT_FLOAT_EQ(platform->workspaceZoom, 1.0f);
    // getPlatformDirectories hands out the chosen platform's own vector, so the pointers compare
    // equal.
    EXPECT_EQ(mConfig->getPlatformDirectories(), &platform->directories);

    EXPECT_EQ(VQ::currentPlatformName(), "pc");
    EXPECT_EQ(mConfig->currentLanguage(), "de");
    EXPECT_EQ(mConfig->defaultLanguage(), "en");
    EXPECT_EQ(mConfig->vertexFormat(), 21u);
    // Each log line appears exactly once, so loading announces each choice a single time.
    EXPECT_EQ(countLogLines("Current platform: pc"), 1);
    EXPECT_EQ(countLogLines("Current language: de"), 1);
}

TEST_F(ConfigManagerTest, OptionalValuesTakeTheirDefaults)
{
    struct Case {
        const char* extraFields;
        uint32_t fitType;
        float minimalAspect;
        float zoom;
    };
    // The defaults are fit type 0, minimal aspect 1.33 and zoom 1.0. The zoom is taken only when
    // the fit type is 2, given either as a number or as the string '2'. With fit type 3 a zoom of
    // 1.5 is ignored, and a fit type that is not a number ('wide') falls back to 0.
    const Case cases[] = {
        {"", 0, 1.33f, 1.0f},
        {", fullscreenFitType = 2", 2, 1.33f, 1.0f},
        {", fullscreenFitType = '2', workspaceZoom = 1.5", 2, 1.33f, 1.5f},
        {", fullscreenFitType = 3, workspaceZoom = 1.5", 3, 1.33f, 1.0f},
        {", fullscreenFitType = 'wide', fullscreenMinimalAspect = 1.6", 0, 1.6f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extraFields);
        // Each case rewrites config.lua before reloading it, and every case leaves the languages
        // unset.
        writeContent("config.lua", configWith(std::string(GOOD_PLATFORM) + c.extraFields));
        loadConfig();
        const VQ::Platform& platform = *mConfig->currentPlatform();
        EXPECT_EQ(platform.fullscreenFitType, c.fitType);
        EXPECT_FLOAT_EQ(platform.fullscreenMinimalAspect, c.minimalAspect);
        EXPECT_FLOAT_EQ(platform.workspaceZoom, c.zoom);
        // No language given: "en", and no default language.
        EXPECT_EQ(mConfig->currentLanguage(), "en");
        EXPECT_EQ(mConfig->defaultLanguage(), "");
    }
}

// A design resolution past the largest window (once a stop in the window's
// creation, and at int's end an overflow where the frame was added to it)
// is cut side by side to that, with a warning naming the file and the size.
TEST_F(ConfigManagerTest, AResolutionLargerThanAnyWindowIsFittedWithAWarning)
{
    struct Case {
        const char* resolution;
        int width, height;
        const char* warning;  // null: none
    };
    // 16384 by 16384 is the largest size that is kept as it is, and each side past it is cut on
    // its own. For example, 16385 x 970 becomes 16384 x 970, so only the width changes. A value of
    // 1e12 is first brought down to int's largest value, 2147483647, which is the size the warning
    // reports before both sides are cut to 16384.
    const Case cases[] = {
        {"16384, 16384", 16384, 16384, nullptr},
        {"16385, 970", 16384, 970,
         "WARNING: config.lua gives 16385 x 970, larger than the 16384 x 16384 a window can have; the resolution of "
         "platform 'p' is made 16384 x 970"},
        {"1726, 2147483647", 1726, 16384,
         "WARNING: config.lua gives 1726 x 2147483647, larger than the 16384 x 16384 a window can have; the "
         "resolution of platform 'p' is made 1726 x 16384"},
        {"1e12, 1e12", 16384, 16384,
         "WARNING: config.lua gives 2147483647 x 2147483647, larger than the 16384 x 16384 a window can have; the "
         "resolution of platform 'p' is made 16384 x 16384"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        writeContent("config.lua",
                     configWith(std::string("name = 'p', directories = { 'd' }, resolution = { ") + c.resolution + " }"));
        // Only log lines written from this load onward are searched, so a warning left by an
        // earlier case is not counted again.
        const size_t before = logLines().size();
        loadConfig();
        const VQ::Platform& platform = *mConfig->currentPlatform();
        EXPECT_EQ(platform.width, c.width);
        EXPECT_EQ(platform.height, c.height);
        std::vector<std::string> warnings;
        const std::vector<std::string> lines = logLines();
        // rfind at position 0 acts as a starts-with test: only lines beginning with WARNING are
        // collected.
        for (size_t i = before; i < lines.size(); ++i)
            if (lines[i].rfind("WARNING", 0) == 0)
                warnings.push_back(lines[i]);
        // A null warning requires the collected list to be empty, so a resolution within bounds
        // must log no warning at all.
        EXPECT_EQ(warnings, c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
    }
}

// Every stop names what was missing or wrong; a script that fails to load or
// run has Lua's own message logged before its report.
TEST_F(ConfigManagerTest, MissingRequiredValuesStopWithTheirReport)
{
    struct Case {
        std::string script;  // empty: no config.lua at all
        int line;
        std::string description;
        std::string logged = "";  // an ERROR line the report follows
    };
    const std::string platformRest = "directories = { 'd' }, resolution = { 1280, 720 }";
    // This one report is shared by every malformed resolution: a missing one, a single size, a
    // non-number, a string instead of a table, zero, a negative size, NaN from 0/0 and infinity
    // from 1/0.
    const std::string noResolution =
        "Platform 'p' has no resolution of two whole sizes above 0 (config.platforms[...].resolution)";
    // The expected line tells which check in config_manager made the stop. All four load failures
    // share one check and are told apart only by the ERROR line logged before it. Every bad
    // resolution shares another check.
    const Case cases[] = {
        {"", 45, "Failed to load config file"},
        {"config = {", 45, "Failed to load config file", "ERROR: Script 'config' failed: [string \"config\"]:1: "},
        {"error('stop')", 45, "Failed to load config file", "ERROR: Script 'config' failed: [string \"config\"]:1: stop"},
        {"\x1bLua", 45, "Failed to load config file",
         "ERROR: Script 'config' failed: script 'config' is a precompiled Lua chunk; only text scripts are loaded"},
        {"settings = {}", 46, "Failed to open table"},
        {"config = { currentPlatform = 'p' }", 48, "config has no table platforms"},
        {"config = { platforms = { 'p' }, currentPlatform = 'p' }", 51, "An entry of config.platforms is not a table"},
        {configWith(GOOD_PLATFORM, "currentLanguage = 'en'"), 58, "config has no currentPlatform"},
        {configWith(GOOD_PLATFORM, "currentPlatform = 'q'"), 111, "Failed to find platform with specified name"},
        {configWith(platformRest), 78, "A platform of config.platforms has no name"},
        {configWith("name = 'p', resolution = { 1280, 720 }"), 80, "Platform 'p' has no table directories"},
        {configWith("name = 'p', directories = { 'd' }"), 88, noResolution},
        {configWith("name = 'p', directories = { 'd' }, resolution = { 1280 }"), 88, noResolution},
        {configWith("name = 'p', directories = { 'd' }, resolution = { 1280, 'tall' }"), 88, noResolution},
        {configWith("name = 'p', directories = { 'd' }, resolution = '1280x720'"), 88, noResolution},
        {configWith("name = 'p', directories = { 'd' }, resolution = { 1280, 0 }"), 88, noResolution},
        {configWith("name = 'p', directories = { 'd' }, resolution = { -1280, 720 }"), 88, noResolution},
        {configWith("name = 'p', directories = { 'd' }, resolution = { 0/0, 720 }"), 88, noResolution},
        {configWith("name = 'p', directories = { 'd' }, resolution = { 1280, 1/0 }"), 88, noResolution},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The file is removed first so that the empty-script case finds no config.lua at all.
        // Removing a file that is not there simply returns false.
        std::filesystem::remove(contentPath("config.lua"));
        if (!c.script.empty())
            writeContent("config.lua", c.script);
        // A fresh ConfigManager is made for each case. catchFatal hands back the stop's report as
        // a value, so the loop can go on to the next case.
        VQ::ConfigManager config;
        const VQ::FatalReport report = catchFatal([&] { config.load(); });
        EXPECT_EQ(report.line, c.line);
        EXPECT_EQ(report.file, "config_manager");
        EXPECT_EQ(report.name, "VQ");
        EXPECT_EQ(report.description, c.description);
        // The logged text is matched as a prefix because only the start of Lua's own message is
        // pinned. The unclosed-table case gives nothing past the position.
        if (!c.logged.empty()) {
            const std::vector<std::string> lines = logLines();
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&](const std::string& line) { return line.rfind(c.logged, 0) == 0; }));
        }
    }
}

TEST_F(ConfigManagerTest, ShippedConfigurationSelectsThePcPlatform)
{
    // The repository's media folder is copied over the fixture's content, so the shipped files are
    // the ones that load.
    std::filesystem::copy(std::string(LANTERRA_SOURCE_DIR) + "/media", mDir.path() + "/media",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    loadAll();
    const VQ::Platform& platform = *mConfig->currentPlatform();
    EXPECT_EQ(platform.name, "pc");
    EXPECT_EQ(platform.width, 1726);
    EXPECT_EQ(platform.height, 970);
    EXPECT_EQ(mConfig->currentLanguage(), "en");
    // English is the only language: no default language to read it twice.
    EXPECT_EQ(mConfig->defaultLanguage(), "");

    // The platform's own list replaces the common entry.
    VQ::LuaScript2 script;
    // Reading the shipped content_info_lua from the default package shows which platform's entry
    // it ended up with.
    ASSERT_TRUE(script.load("content_info_lua", "default"));
    std::string name;
    EXPECT_TRUE(script.getString("platform", name));
    EXPECT_EQ(name, "pc");

    // The shipped content is complete: every listed resource opens.
    for (const char* package : {"default", "en"}) {
        // filesOfPackage pairs each resource name with its path. A failed open reports both, so
        // the missing file can be found.
        for (const auto& [resource, path] : mFileSystem->filesOfPackage(package)) {
            std::unique_ptr<VQ::File> file(mFileSystem->openFile(package, resource));
            EXPECT_TRUE(file) << package << " / " << resource << " -> " << path;
        }
    }
    // The whole shipped load must pass without a single line starting with WARNING.
    for (const std::string& line : logLines())
        EXPECT_EQ(line.rfind("WARNING", 0), std::string::npos) << line;
}
