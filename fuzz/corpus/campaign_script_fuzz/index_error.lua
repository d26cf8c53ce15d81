episodes = { { mapScene = "map_scene_xml", parts = setmetatable({}, { __index = function(t, key)
    if key == 1 then error("no part") end
    while true do pcall(function() while true do end end) end
end }) } }
