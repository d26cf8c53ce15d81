-- Level 37: the net-maker's floor, tiles around a chain bomb that chains two
-- chips every third move.
--
-- The map: "." a chip drawn at random, "#" a hole, a letter the chip its
-- kind names; the tiles give each cell's layers to break (0 none).
local map = {
    "##.....##",
    "#.......#",
    ".........",
    ".........",
    "....b....",
    ".........",
    ".........",
    "#.......#",
    "##.....##",
}
local tiles = {
    "000000000",
    "000000000",
    "000000000",
    "001111100",
    "001101100",
    "001111100",
    "000000000",
    "000000000",
    "000000000",
}
local kinds = { b = { Type = "ChainBomb_B", data = { limit = 3, chains = 2 } } }

GameField = {
    LevelLimit = 10,
    LevelLimitType = 0,
    LevelGoals = { 2 },
    stars = { 6000, 9600, 9950 },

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
