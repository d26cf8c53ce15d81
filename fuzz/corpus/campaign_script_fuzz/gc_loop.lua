episodes = { { mapScene = "map_scene_xml", parts = { { levels = { { file = "level_1" } } } } } }
local proxy = newproxy(true)
getmetatable(proxy).__gc = function() while true do end end
episodes.proxy = proxy
