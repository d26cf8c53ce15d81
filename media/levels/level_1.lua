-- Level 1: a fixed layout of five colours, won by score; the chips that fall
-- in come in six, so that lines seldom make more lines. Every ready swap
-- makes a single line of three, none a longer line or two at once, so the
-- goal takes a few moves. Six of them, played top rows first, each leave
-- the next in place (a line only moves the chips above it), and the first
-- four pass the first star score (the goal). The limit leaves room to spare:
-- the moves counter warns from five moves left, so a player taking those
-- swaps meets the goal on the move that would first warn, and one who
-- strays is warned only from the fourth move on:
--   swap 2 2 3 2    red
--   swap 6 3 7 3    blue
--   swap 3 5 4 5    yellow
--   swap 7 7 8 7    green
--   swap 2 8 3 8    magenta
--   swap 5 9 6 9    red
local layout = {
    "B R B B G G R M R",
    "R R G R R B G R Y",
    "M G Y R B B Y B Y",
    "Y Y M B R M G G R",
    "G Y Y M Y G B G Y",
    "M R G R G R M B Y",
    "Y R G B Y G G R G",
    "M M B M R B G M B",
    "B G B R R Y R R B",
}

GameField = {
    LevelLimit = 9,
    LevelLimitType = 0,
    stars = { 240, 1800, 3000 },

    AvailableChips = { "Simple_R", "Simple_G", "Simple_B", "Simple_Y", "Simple_M", "Simple_O" },
    Grid = { Cells = {} },
    Chips = {},
}

for row, line in ipairs(layout) do
    local column = 0
    for letter in string.gmatch(line, "%S+") do
        table.insert(GameField.Chips, { Type = "Simple_" .. letter, PosX = column, PosY = row })
        column = column + 1
    end
end
