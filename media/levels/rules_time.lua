-- Rules: 33 seconds from the first move, won by score.
-- One letter is the plain chip of that colour, "#" a hole; longer names are
-- prototypes. No line is ready at the start and a swap makes one.
local layout = {
    "# # G B M G R # #",
    "# B B Y Y G R G #",
    "M R G R R M M B Y",
    "G B B M G M G Y M",
    "R G Y G R G R G R",
    "Y Y B M Y R B G M",
    "R B M M Y Y G M R",
    "# R Y Y M M B Y #",
    "# # G G M G R # #",
}

GameField = {
    -- Read by the mode: 33 seconds, counted from the first move.
    LevelTime = 33,
    LevelLimitType = 1,
    stars = { 2900, 3700, 4710 },

    AvailableChips = { "Simple_R", "Simple_G", "Simple_B", "Simple_Y", "Simple_M" },
    Grid = { Cells = {} },
    Chips = {},
}

for row, line in ipairs(layout) do
    local column = 0
    for name in string.gmatch(line, "%S+") do
        if name == "#" then
            table.insert(GameField.Grid.Cells, { PosX = column, PosY = row, Solidity = 0 })
        else
            if #name == 1 then
                name = "Simple_" .. name
            end
            table.insert(GameField.Chips, { Type = name, PosX = column, PosY = row })
        end
        column = column + 1
    end
end
