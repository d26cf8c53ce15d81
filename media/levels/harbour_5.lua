-- Level 39: four buoys rising from the harbour floor past a bed of moss that
-- grows every third move.
--
-- The map: "." a chip drawn at random, "#" a hole, a letter the chip its
-- kind names.
local map = {
    ".........",
    ".........",
    ".........",
    ".........",
    "....g....",
    ".........",
    ".........",
    ".........",
    ".r.b.y.m.",
}
local tiles = nil
local kinds = {
    g = { Type = "ChipGenerator", data = { limit = 3, radius = 2 } },
    r = "ChipUp_R", b = "ChipUp_B", y = "ChipUp_Y", m = "ChipUp_M",
}

GameField = {
    LevelLimit = 16,
    LevelLimitType = 0,
    LevelGoals = { 6 },
    stars = { 800, 4500, 5750 },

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
