/*
 * Forwards a script load and, on failure, logs a non-empty error naming the script, returning
 * whether the load succeeded.
 */
#include "script_report.h"

#include "log_system.h"
#include "lua_script_2.h"

namespace VQ {

void reportScriptFailure(const std::string& name, const std::string& error)
{
    if (!error.empty())
        logIfPossible(formatString("ERROR: Script '%s' failed: %s", name.c_str(), error.c_str()));
}

bool loadScriptReported(LuaScript2& script, const std::string& name, const std::string& package)
{
    std::string error;
    if (script.load(name, package, &error))
        return true;
    reportScriptFailure(name, error);
    return false;
}

}  // namespace VQ
