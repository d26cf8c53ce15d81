/*
 * Tests how PlatformConfig reads the script registered as platform_config_lua. SetUp writes a
 * one-platform config, a file list that maps that name to platform_config.lua, and loads them
 * once. Each test then writes the script and builds a PlatformConfig, which reads the script in
 * its constructor. The tests cover converting the code to a number, the mode list with its class
 * names and params, the warning when modes are missing, and the fatal report when the script fails
 * to run.
 */
#include <gtest/gtest.h>

#include "meta/platform_config.h"
#include "support/content_fixture.h"

using namespace TestSupport;

namespace {

class PlatformConfigTest : public ContentTest {
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        // One platform, "pc", whose only directory "common" is the key filelist.lua maps to
        // lists/all.lua.
        writeContent("config.lua",
                     "config = { platforms = { { name = \"pc\", directories = { \"common\" }, resolution = { 800, "
                     "600 } } }, currentPlatform = \"pc\" }\n");
        writeContent("filelist.lua", "directories = { common = { { \"lists/all.lua\" } } }\n");
        // PlatformConfig finds its script by this name, as the warning and fatal messages below
        // show, not by the file name.
        writeContent("lists/all.lua",
                     "name = \"default\"\nfilelist = { { name = \"platform_config_lua\", filename = "
                     "\"platform_config.lua\" } }\n");
        loadAll();
    }

    // The script must be written before construction, because the constructor reads it; each call
    // overwrites the previous script.
    std::unique_ptr<PlatformConfig> load(const std::string& script)
    {
        writeContent("platform_config.lua", script);
        return std::make_unique<PlatformConfig>();
    }
};

}  // namespace

TEST_F(PlatformConfigTest, ReadsCodeAndModesInOrder)
{
    auto config = load(
        "platformCode = \"3\"\n"
        "modes = {\n"
        "  { class = \"MainMode\", params = { { key = \"suffix\", val = \"_a\" }, { key = \"suffix\", val = \"_b\" },\n"
        "                                  { key = \"other\", val = 7 } } },\n"
        "  { class = 5 },\n"
        "  { params = { { val = \"x\" } } },\n"
        "}\n");
    EXPECT_EQ(config->platformCode, 3);
    ASSERT_EQ(config->modes.size(), 3u);
    EXPECT_EQ(config->modes[0].className, "MainMode");
    // With a repeated key the later entry wins, and non-string values such as 7 are stored as
    // their text.
    EXPECT_EQ(config->modes[0].params.at("suffix"), "_b");
    EXPECT_EQ(config->modes[0].params.at("other"), "7");
    EXPECT_EQ(config->modes[1].className, "5");
    EXPECT_TRUE(config->modes[1].params.empty());
    EXPECT_EQ(config->modes[2].className, "");
    EXPECT_EQ(config->modes[2].params.at(""), "x");
    // A newly built config makes itself the instance.
    EXPECT_EQ(PlatformConfig::instance(), config.get());
}

TEST_F(PlatformConfigTest, CodeOtherThanANumberReadsZero)
{
    // Booleans, non-numeric strings and nil all read 0, while a numeric string such as "3" is
    // converted.
    for (const char* value : {"true", "\"three\"", "nil"}) {
        auto config = load(std::string("platformCode = ") + value + "\nmodes = {}\n");
        EXPECT_EQ(config->platformCode, 0) << value;
        EXPECT_TRUE(config->modes.empty());
    }
}

TEST_F(PlatformConfigTest, MissingModesIsAWarning)
{
    auto config = load("platformCode = 2\n");
    EXPECT_EQ(config->platformCode, 2);
    EXPECT_TRUE(config->modes.empty());
    EXPECT_EQ(countLogLines("WARNING: platform_config_lua has no table \"modes\"; the game has no mode"), 1);
}

TEST_F(PlatformConfigTest, ScriptThatDoesNotRunIsFatal)
{
    writeContent("platform_config.lua", "modes = {\n");
    // catchFatal captures the report so the test can inspect it.
    const VQ::FatalReport report = catchFatal([] { PlatformConfig config; });
    EXPECT_EQ(report.file, "platform_config");
    EXPECT_NE(report.description.find("Failed to load platform_config_lua"), std::string::npos);
}
