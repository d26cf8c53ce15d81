-- Level 40: the harbour freezing on the clock: 42 seconds to break a band of
-- tiles while the ice spreads a cell from its source.
--
-- The map: "." a chip drawn at random, "#" a hole, a letter the chip its
-- kind names; the tiles give each cell's layers to break (0 none).
local map = {
    "##.....##",
    "#.......#",
    ".........",
    ".........",
    "....i....",
    ".........",
    ".........",
    "#.......#",
    "##.....##",
}
local tiles = {
    "000000000",
    "000000000",
    "000000000",
    "011111110",
    "011101110",
    "011111110",
    "000000000",
    "000000000",
    "000000000",
}
local kinds = { i = "Ice" }

GameField = {
    LevelLimit = 42,
    LevelLimitType = 1,
    LevelGoals = { 2 },
    radius = 1,
    stars = { 6000, 14000, 15250 },

    AvailableChips = { "Simple_R", "Simple_G", "Simple_B", "Simple_Y", "Simple_M" },
    Grid = { Cells = {} },
    Chips = {},
}

for row, line in ipairs(map) do
    for column = 0, #line - 1 do
        local mark = line:sub(column + 1, column + 1)
        local layers = tiles and tonumber(tiles[row]:sub(column + 1, column + 1)) or 0
        if mark == "#" then
            table.insert(GameField.Grid.Cells, { PosX = column, PosY = row, Solidity = 0 })
        else
            if layers > 0 then
                table.insert(GameField.Grid.Cells, { PosX = column, PosY = row, Solidity = layers + 1 })
            end
            local kind = kinds[mark]
            local chip = { Type = "Random", PosX = column, PosY = row }
            if type(kind) == "table" then
                chip.Type = kind.Type
                chip.data = kind.data
            elseif kind then
                chip.Type = kind
            end
            table.insert(GameField.Chips, chip)
        end
    end
end
