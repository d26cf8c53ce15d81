-- Level 42: a lantern to bring down past four chained chips, and the tiles
-- of the quay's floor to clear on the way.
--
-- The map: "." a chip drawn at random, "#" a hole, a letter the chip its
-- kind names; the tiles give each cell's layers to break (0 none).
local map = {
    "#...f...#",
    ".........",
    "..r...b..",
    ".........",
    "...g.y...",
    ".........",
    ".........",
    ".........",
    "#.......#",
}
local tiles = {
    "000000000",
    "000000000",
    "000000000",
    "000000000",
    "000000000",
    "000000000",
    "000000000",
    "001111100",
    "001111100",
}
local kinds = { f = "FallingLevelGoal", r = "Chain_R", b = "Chain_B", g = "Chain_G", y = "Chain_Y" }

GameField = {
    LevelLimit = 15,
    LevelLimitType = 0,
    LevelGoals = { 3, 2 },
    TargetChips = 0,
    TargetsInField = 1,
    stars = { 2000, 9750, 10650 },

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
