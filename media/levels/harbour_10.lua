-- Level 44: the lighthouse's foot: double walls a step in from the edges,
-- among the gems (against the frame they read as its wood), two walls across
-- the middle and a diamond of tiles to clear between them, on six colours.
--
-- The map: "." a chip drawn at random, "#" a hole, a letter the chip its
-- kind names; the tiles give each cell's layers to break (0 none).
local map = {
    "#.......#",
    ".........",
    ".d.....d.",
    ".........",
    "..w...w..",
    ".........",
    ".d.....d.",
    ".........",
    "#.......#",
}
local tiles = {
    "000000000",
    "000000000",
    "000010000",
    "000121000",
    "000222000",
    "000121000",
    "000010000",
    "000000000",
    "000000000",
}
local kinds = { d = "DWall", w = "Wall" }

GameField = {
    LevelLimit = 18,
    LevelLimitType = 0,
    LevelGoals = { 1, 2 },
    stars = { 3000, 12450, 13050 },

    AvailableChips = { "Simple_R", "Simple_G", "Simple_B", "Simple_Y", "Simple_M", "Simple_O" },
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
