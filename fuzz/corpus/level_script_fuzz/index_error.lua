GameField = setmetatable({
    LevelLimit = 5,
    AvailableChips = { "Simple_R", "Simple_G", "Simple_B" },
    Grid = setmetatable({}, { __index = function() while true do pcall(error) end end }),
}, { __index = function(t, key) if key == "LevelGoals" then error("no goals") end end })
