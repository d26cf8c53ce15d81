-- Level 41: three iron moorings on the harbour floor, which only blasts
-- break, and three bombs above them to bring down to them.
--
-- The map: "." a chip drawn at random, "#" a hole, a letter the chip its
-- kind names.
local map = {
    ".........",
    ".........",
    ".........",
    ".........",
    ".........",
    "..r.b.y..",
    ".........",
    ".........",
    "..s.s.s..",
}
local tiles = nil
local kinds = { r = "Bomb_R", b = "Bomb_B", y = "Bomb_Y", s = "StrongWall" }

GameField = {
    LevelLimit = 12,
    LevelLimitType = 0,
    LevelGoals = { 5 },
    stars = { 1000, 4500, 5800 },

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
