-- Goal: bring three lanterns down, one placed and two to come, at most two on the board at once.
-- One letter is the plain chip of that colour, "#" a hole; longer names are
-- prototypes. No line is ready at the start and a swap makes one.
local layout = {
    "# M Y Y G Y M R #",
    "# B G G FallingLevelGoal M R M #",
    "# B M B B Y G Y #",
    "# R B B Y R M B #",
    "# Y R M Y G M B #",
    "# G R R G B G R #",
    "# G Y G Y R G Y #",
    "# R B R G Y B G #",
    "# G B Y R R B B #",
}

GameField = {
    -- Read by the mode: 8 moves; the goal is the falling target chips (3):
    -- the one placed and two more, two on the board at a time.
    LevelLimit = 8,
    LevelLimitType = 0,
    LevelGoals = { 3, 0 },
    TargetChips = 2,
    TargetsInField = 2,
    stars = { 2000, 3650, 4000 },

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
