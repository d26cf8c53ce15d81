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
-- prices on: 260, then 320 stars.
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
-- The board's frame follows the level's cells: a level with holes at its
-- edges names the frame tools/level_art made for its shape (it says which
-- a level wants), and the level after it goes back to the full board's.
local function framed(levels, frames)
    for i, level in ipairs(levels) do
        level.back2 = frames[level.file] or (i == 1 or frames[levels[i - 1].file]) and "level_field_xml" or nil
    end
end
framed(firstPart, {
    level_3 = "level_field_level_3_xml", level_4 = "level_field_level_3_xml", level_8 = "level_field_level_8_xml",
    level_9 = "level_field_level_3_xml", level_10 = "level_field_level_3_xml", level_11 = "level_field_level_11_xml",
    level_14 = "level_field_level_14_xml", level_15 = "level_field_level_15_xml",
})
-- The story goes on after the first road's sixth lantern.
firstPart[6].movieScene = "dialog_2_xml"

-- The level rules: each limit and each goal on a level of its own.
local rulesPart = levelsOf({ "rules_moves", "rules_time", "goal_walls", "goal_tiles", "goal_falling",
    "goal_strong_walls", "rules_no_limit" })
rulesPart[1].back1 = "level_back_1_xml"
framed(rulesPart, {
    rules_time = "level_field_level_3_xml", goal_tiles = "level_field_goal_tiles_xml",
    goal_falling = "level_field_goal_falling_xml",
})

-- The living blockers: chain bombs, generators, rising chips and ice.
local blockersPart = levelsOf({ "blocker_chain_bomb", "blocker_generator", "blocker_rising", "blocker_ice",
    "blocker_ice_timed" })
blockersPart[1].back1 = "level_back_1_xml"
framed(blockersPart, {})

-- The bonus chips: the fusions and the end-of-level run.
local bonusPart = levelsOf({ "bonus_fusion", "bonus_end_run" })
bonusPart[1].back1 = "level_back_1_xml"
-- The end-of-level run's small board is centred as well.
framed(bonusPart, { bonus_end_run = "level_field_bonus_end_run_xml" })

-- The snowy pass of the second episode, played by night above the harbour.
local snowPart = levelsOf({ "snow_1", "snow_2", "snow_3", "snow_4", "snow_5" })
snowPart[1].back1 = "level_back_2_xml"
framed(snowPart, {
    snow_1 = "level_field_snow_1_xml", snow_3 = "level_field_level_3_xml", snow_4 = "level_field_snow_4_xml",
    snow_5 = "level_field_snow_5_xml",
})

-- The harbour below the pass, where the road ends at the lighthouse: the
-- goals and blockers met so far, harder, with the colour booster and the
-- lightning bonus that this part unlocks.
local harbourPart = levelsOf({ "harbour_1", "harbour_2", "harbour_3", "harbour_4", "harbour_5", "harbour_6",
    "harbour_7", "harbour_8", "harbour_9", "harbour_10" })
harbourPart[1].back1 = "level_back_2_xml"
framed(harbourPart, {
    harbour_1 = "level_field_harbour_1_xml", harbour_2 = "level_field_level_3_xml",
    harbour_3 = "level_field_level_3_xml", harbour_6 = "level_field_level_3_xml",
    harbour_8 = "level_field_harbour_1_xml", harbour_10 = "level_field_harbour_1_xml",
})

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
            { levels = harbourPart, openMarker = "open_harbour", gatePrice = 220 },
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
