GameField = {
    LevelLimit = 5,
    stars = { 240, 1300, 1800 },
    AvailableChips = { "Simple_R", "Simple_G", "Simple_B" },
    Grid = { Cells = {} },
    Chips = { { Type = "Simple_R", PosX = 0, PosY = 1 } },
}
while true do pcall(function() while true do end end) end
