-- Level 1: a fixed layout of five colours, won by score; the chips that fall
-- in come in six, so that lines seldom make more lines. Every ready swap
-- makes a single line of three, none a longer line or two at once, and
-- whichever three ready swaps come first, the placed chips make no line
-- but theirs: the goal, the first star score, is four lines and takes four
-- swaps. Only the chips that fall in can line up by chance, three of them
-- after every line: that ends the level a swap early in about one play of
-- five, two swaps early in one of twenty. These six, the lesson's first,
-- make a line each, played in turn:
--   swap 2 2 3 2    red
--   swap 7 4 7 5    green
--   swap 0 9 1 9    green
--   swap 1 6 1 7    yellow
--   swap 3 8 4 8    red
--   swap 2 6 2 7    blue
-- The limit leaves room to spare: the moves counter warns from five moves
-- left, so a player taking four swaps meets the goal on the move that would
-- first warn, and one who strays is warned only from the fourth move on.
local layout = {
    "M G M R B G R Y B",
    "R R G R Y G B M R",
    "R Y B M R Y R G Y",
    "B G R G B M B G M",
    "M R B Y R Y R Y B",
    "Y Y M R M B M G R",
    "G M B Y B G R G M",
    "G Y R M R Y B R M",
    "Y G B G R B M G B",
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
