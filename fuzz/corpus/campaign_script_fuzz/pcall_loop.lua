episodes = { { mapScene = "map_scene_xml", parts = { { levels = { { file = "level_1", title = "1" } } } } } }
while true do pcall(function() while true do end end) end
