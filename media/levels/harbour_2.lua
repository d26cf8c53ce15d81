-- Level 36: nets drying on the quay, five chained chips held in their
-- cells until a line frees them; won by score.
--
-- The map: "." a chip drawn at random, "#" a hole, a letter the chip its
-- kind names.
local map = {
    "##.....##",
    "#.......#",
    "..r...b..",
    ".........",
    "....y....",
    ".........",
    "..g...m..",
    "#.......#",
    "##.....##",
}
local tiles = nil
local kinds = { r = "Chain_R", b = "Chain_B", y = "Chain_Y", g = "Chain_G", m = "Chain_M" }

GameField = {
    LevelLimit = 12,
    LevelLimitType = 0,
    stars = { 2800, 4150, 4850 },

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
