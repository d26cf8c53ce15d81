GameField = {
    LevelLimit = 5,
    AvailableChips = { "Simple_R", "Simple_G", "Simple_B" },
    Grid = { Cells = {} },
}
local proxy = newproxy(true)
getmetatable(proxy).__gc = function() while true do end end
GameField.proxy = proxy
