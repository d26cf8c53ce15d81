/*
 * Builds the platform settings from the "platform_config_lua" script. It reads the platform code
 * (0 when absent), then walks the "modes" table and makes one ModeDescriptor per element, with the
 * class name and a map of its "params" key/value pairs. Each openTable is matched by a closeTable,
 * so the script is back on the mode element before the next one is read.
 */
#include "meta/platform_config.h"

#include "fatal_error.h"
#include "log_system.h"
#include "lua_script_2.h"

PlatformConfig::PlatformConfig()
{
    VQ::LuaScript2 script;
    std::string error;
    if (!script.load("platform_config_lua", "default", &error)) {
        VQ::assertFailed("VQ", "Failed to load platform_config_lua. " + error, "platform_config", __LINE__);
    }

    // 0 is the platform code when the script does not set one.
    script.getInt("platformCode", platformCode, 0);

    if (!script.openTable("modes")) {
        VQ::log("WARNING: platform_config_lua has no table \"modes\"; the game has no mode");
        // Leaves modes empty; the constructor still succeeds.
        return;
    }
    VQ::forEachTableEntry(
        script,
        [&] {
            ModeDescriptor mode;
            script.getString("class", mode.className);
            if (script.openTable("params")) {
                VQ::forEachTableEntry(
                    script,
                    [&] {
                        std::string key;
                        std::string value;
                        script.getString("key", key);
                        script.getString("val", value);
                        // A repeated key keeps the last value read.
                        mode.params[key] = value;
                    },
                    [] {});
                script.closeTable();
            }
            // A mode is kept even when it has no "class" entry.
            modes.push_back(std::move(mode));
        },
        // An element that is not a table still counts, as a mode without a
        // class, which makes no mode.
        [&] { modes.emplace_back(); });
    script.closeTable();
}
