-- Level 30: a snowfield cut by two drifts of holes; five colours, won by score.
--
-- The map: "." a chip drawn at random, "#" a hole, a letter the chip its
-- kind names.
local map = {
    "#.......#",
    "#.......#",
    ".........",
    "...###...",
    ".........",
    ".........",
    "...###...",
    "#.......#",
    "#.......#",
}
local tiles = nil
local kinds = {}

GameField = {
    LevelLimit = 10,
    LevelLimitType = 0,
    stars = { 1600, 2800, 3200 },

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
            table.insert(GameField.Chips, { Type = kinds[mark] or "Random", PosX = column, PosY = row })
        end
    end
end
