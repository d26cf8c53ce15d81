-- The campaign: episodes of parts of levels, played in this order. Levels
-- are only ever appended (a level at the end of a part, a part at the end
-- of the last episode, an episode at the end), never inserted or taken
-- out: the saved progress, the store's unlocks and the tutorial count on
-- the order.
--
-- A level: "file" (the level script is file .. suffix .. "_lua"), "title"
-- (shown as written, or a localisation key after "#"; the file name when
-- missing), the background scene "back1" and the board's scene "back2"
-- (each kept from the level before within a part when empty), and an
-- optional "movieScene". A part: its "levels", the map's "openMarker"
-- (the map plays it once the part is done: the road on lights up) and its
-- "gatePrice", the stars (earned and bought) that open the gate before it;
-- the campaign's first part has no gate. Parts appended later carry the
-- prices on: 220, 260, then 320 stars.
-- An episode: its "parts" and its "mapScene".
-- The levels of a part, one a file; their titles are given below.
local function levelsOf(files)
    local levels = {}
    for _, file in ipairs(files) do
        table.insert(levels, { file = file })
    end
    return levels
end

local firstFiles = {}
for n = 1, 15 do
    table.insert(firstFiles, "level_" .. n)
end
local firstPart = levelsOf(firstFiles)
firstPart[1].back1 = "level_back_1_xml"
firstPart[1].back2 = "level_field_xml"
-- The story goes on after the first road's sixth lantern.
firstPart[6].movieScene = "dialog_2_xml"

-- The level rules: each limit and each goal on a level of its own.
local rulesPart = levelsOf({ "rules_moves", "rules_time", "goal_walls", "goal_tiles", "goal_falling",
    "goal_strong_walls", "rules_no_limit" })
rulesPart[1].back1 = "level_back_1_xml"
rulesPart[1].back2 = "level_field_xml"
-- The falling goal's board lacks its outer columns: a frame of seven.
rulesPart[5].back2 = "level_field_7x9_xml"
rulesPart[6].back2 = "level_field_xml"

-- The living blockers: chain bombs, generators, rising chips and ice.
local blockersPart = levelsOf({ "blocker_chain_bomb", "blocker_generator", "blocker_rising", "blocker_ice",
    "blocker_ice_timed" })
blockersPart[1].back1 = "level_back_1_xml"
blockersPart[1].back2 = "level_field_xml"

-- The bonus chips: the fusions and the end-of-level run.
local bonusPart = levelsOf({ "bonus_fusion", "bonus_end_run" })
bonusPart[1].back1 = "level_back_1_xml"
bonusPart[1].back2 = "level_field_xml"
-- The end-of-level run's small board, framed tight and centred.
bonusPart[2].back2 = "level_field_5x6_xml"

-- The snowy pass of the second episode, played by night above the harbour.
local snowPart = levelsOf({ "snow_1", "snow_2", "snow_3", "snow_4", "snow_5" })
snowPart[1].back1 = "level_back_2_xml"
snowPart[1].back2 = "level_field_xml"

episodes = {
    {
        mapScene = "map_ep1_xml",
        parts = {
            { levels = firstPart, openMarker = "open_part1", gatePrice = 0 },
            { levels = rulesPart, openMarker = "open_part2", gatePrice = 40 },
            { levels = blockersPart, openMarker = "open_part3", gatePrice = 85 },
            { levels = bonusPart, openMarker = "open_part4", gatePrice = 135 },
        },
    },
    {
        mapScene = "map_ep2_xml",
        parts = {
            { levels = snowPart, openMarker = "open_snow", gatePrice = 170 },
        },
    },
}

-- Each level is titled by its place in the campaign, counted through the
-- episodes and their parts in order: a level added anywhere numbers the
-- ones after it on.
local place = 0
for _, episode in ipairs(episodes) do
    for _, part in ipairs(episode.parts) do
        for _, level in ipairs(part.levels) do
            place = place + 1
            level.title = tostring(place)
        end
    end
end
