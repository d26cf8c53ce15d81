#include "config_manager.h"

#include <cmath>

#include "fatal_error.h"
#include "log_system.h"
#include "lua_script_2.h"
#include "script_report.h"
#include "size_fit.h"

extern "C" {
#include <lua.h>
}

namespace VQ {

namespace {

const char* const FILE_TAG = "config_manager";

[[noreturn]] void configFailed(int line, const std::string& description = std::string())
{
    assertFailed("VQ", description, FILE_TAG, line);
}

// Element `index` of the open table as a screen size: a finite number
// whose whole part is above 0.
bool readSize(LuaScript2& script, int index, int& out)
{
    float value = 0.0f;
    if (!script.floatAt(index, value) || !std::isfinite(value))
        return false;
    return script.getIntAt(index, out) && out > 0;
}

// Reads the platform entry whose table is open on top of the stack.
Platform readPlatform(LuaScript2& script)
{
    Platform platform;
    if (!script.getString("name", platform.name))
        configFailed(78, "A platform of config.platforms has no name");

    if (!script.openTable("directories"))
        configFailed(80, "Platform '" + platform.name + "' has no table directories");
    lua_State* state = script.state();
    lua_pushnil(state);
    while (lua_next(state, -2) != 0) {
        std::string directory;
        if (lua_type(state, -1) == LUA_TSTRING || lua_type(state, -1) == LUA_TNUMBER) {
            script.topString(directory);
            platform.directories.push_back(directory);
        }
        lua_pop(state, 1);
    }
    script.closeTable();

    // A size of 0 or less would only show up later as a division by zero
    // when the workspace is fitted to the screen.
    // Every number is checked before it is truncated: a NaN would pass as 0.
    if (!script.openTable("resolution") || !readSize(script, 1, platform.width) ||
        !readSize(script, 2, platform.height))
        configFailed(88, "Platform '" + platform.name +
                             "' has no resolution of two whole sizes above 0 (config.platforms[...].resolution)");
    script.closeTable();
    // The window starts at this size, and no window is made past the
    // largest: the player who edited the file gets a game, told how it was
    // fitted, rather than a stop.
    const SizeFit fit = fitSize({platform.width, platform.height}, {MAX_WINDOW_SIDE, MAX_WINDOW_SIDE});
    if (fit.cut) {
        log(sizeFitWarning(fit, "config.lua", "",
                           formatString("the resolution of platform '%s'", platform.name.c_str()).c_str()));
        platform.width = fit.made.width;
        platform.height = fit.made.height;
    }

    script.getUInt("fullscreenFitType", platform.fullscreenFitType, 0);
    script.getFloat("fullscreenMinimalAspect", platform.fullscreenMinimalAspect, 1.33f);
    platform.workspaceZoom = 1.0f;
    if (platform.fullscreenFitType == 2)
        script.getFloat("workspaceZoom", platform.workspaceZoom, 1.0f);
    return platform;
}

}  // namespace

std::string& currentPlatformName()
{
    static std::string name;
    return name;
}

void ConfigManager::load()
{
    LuaScript2 script;
    if (!loadScriptReported(script, "config", "default"))
        configFailed(45, "Failed to load config file");
    if (!script.openTable("config"))
        configFailed(46, "Failed to open table");
    if (!script.openTable("platforms"))
        configFailed(48, "config has no table platforms");

    mPlatforms.clear();
    mCurrentPlatform = nullptr;
    forEachTableEntry(
        script, [&] { mPlatforms.push_back(readPlatform(script)); }, [] { configFailed(51, "An entry of config.platforms is not a table"); });
    script.closeTable();

    std::string platformName;
    if (!script.getString("currentPlatform", platformName))
        configFailed(58, "config has no currentPlatform");
    currentPlatformName() = platformName;
    for (const Platform& platform : mPlatforms) {
        if (platform.name == platformName) {
            mCurrentPlatform = &platform;
            break;
        }
    }
    if (!mCurrentPlatform)
        configFailed(111, "Failed to find platform with specified name");
    log(formatString("Current platform: %s", platformName.c_str()));

    if (!script.getString("currentLanguage", mCurrentLanguage) || mCurrentLanguage.empty())
        mCurrentLanguage = "en";
    script.getString("defaultLanguage", mDefaultLanguage);
    log(formatString("Current language: %s", mCurrentLanguage.c_str()));

    script.closeTable();
}

const std::vector<std::string>* ConfigManager::getPlatformDirectories() const
{
    for (const Platform& platform : mPlatforms) {
        if (platform.name == currentPlatformName())
            return &platform.directories;
    }
    return nullptr;
}

}  // namespace VQ
