// A data script that is found but fails is logged under its name with Lua's
// own message, whatever its reader does next; a missing one is left to the
// file system's line.

#include <gtest/gtest.h>

#include "lua_script_2.h"
#include "script_report.h"
#include "support/content_fixture.h"

using namespace TestSupport;

namespace {

// Adds helpers to the content fixture: one writes Lua text into the default package, and one
// counts the log's script-failure lines.
class ScriptReportTest : public ContentTest {
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        copyFixture("content");
    }
    void addScript(const std::string& name, const std::string& text)
    {
        writeContent(name + ".lua", text);
        // Maps the bare name to its file in the "default" package, so a load by that name finds
        // the file just written.
        mFileSystem->filesOfPackage("default")[name] = name + ".lua";
    }
    int scriptLines() const
    {
        int count = 0;
        // rfind from position 0 is a prefix test, so only lines starting with the report's prefix
        // count and the file system's own lines do not.
        for (const std::string& line : logLines())
            count += line.rfind("ERROR: Script '", 0) == 0;
        return count;
    }
};

}  // namespace

TEST_F(ScriptReportTest, AFailingScriptIsLoggedWithItsNameAndLuaSMessage)
{
    const struct {
        const char* name;
        const char* text;
        const char* line;  // null: loads
    } cases[] = {
        {"good_lua", "value = 1", nullptr},
        {"syntax_lua", "value = {",
         "ERROR: Script 'syntax_lua' failed: [string \"syntax_lua\"]:1: unexpected symbol near '<eof>'"},
        {"raises_lua", "error('stop here')", "ERROR: Script 'raises_lua' failed: [string \"raises_lua\"]:1: stop here"},
        {"chunk_lua", "\x1bLuaQ",
         "ERROR: Script 'chunk_lua' failed: script 'chunk_lua' is a precompiled Lua chunk; only text scripts are "
         "loaded"},
    };
    // Each case adds its script before loading it, so earlier cases' files stay in the package and
    // their log lines stay in the log.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        addScript(c.name, c.text);
        VQ::LuaScript2 script;
        // Taking the count before each load keeps earlier cases' lines out of the difference
        // checked below.
        const int before = scriptLines();
        EXPECT_EQ(VQ::loadScriptReported(script, c.name, "default"), c.line == nullptr);
        EXPECT_EQ(scriptLines() - before, c.line ? 1 : 0);
        if (c.line) {
            EXPECT_EQ(countLogLines(c.line), 1);
        }
    }
    VQ::LuaScript2 missing;
    EXPECT_FALSE(VQ::loadScriptReported(missing, "absent_lua", "default"));
    // Three lines come from the failing cases above; the missing script adds none of this form.
    EXPECT_EQ(scriptLines(), 3);
}
