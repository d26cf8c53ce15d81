#pragma once
// Loading a data script with its failure reported: whoever reads a script
// that was found but failed to load or run (a syntax error, an error it
// raised, a precompiled chunk, a spent budget or memory limit) gets one
// "ERROR: " line naming the script with Lua's own message, whatever the
// caller then does (a fatal report, a default, a way back).

#include <string>

namespace VQ {

class LuaScript2;

// Logs "ERROR: Script '<name>' failed: <error>"; nothing for an empty error (the script was not found: the file system
// has logged that).
void reportScriptFailure(const std::string& name, const std::string& error);

// LuaScript2::load(name, package) with the failure reported.
bool loadScriptReported(LuaScript2& script, const std::string& name, const std::string& package);

}  // namespace VQ
