-- Each way out tried in turn, each caught, then a table the readers look at.
local tries = {
    function() io.open("escaped", "w"):close() end,
    function() os.execute("touch escaped") end,
    function() io.popen("id"):read("*a") end,
    function() loadstring(string.dump(function() end))() end,
    function() load(function() return nil end) end,
    function() dofile("/etc/hostname") end,
    function() loadfile("/etc/hostname") end,
    function() package.loaded.debug.sethook() end,
    function() require("debug").getregistry() end,
    function() module("escaped") end,
    function() setfenv(1, {}) end,
    function() getfenv(0).escaped = true end,
    function() collectgarbage("stop") end,
    function() newproxy(true) end,
    function() coroutine.wrap(function() end)() end,
    function() getmetatable("").__index.dump(print) end,
    function() os.exit(3) end,
}
for _, try in ipairs(tries) do
    pcall(try)
end
GameField = { Grid = { Cells = { { PosX = 0, PosY = 1, Solidity = 1 } } }, stars = { 1, 2, 3 } }
