Window = setmetatable({ id = "root" }, { __index = function(t, key)
    if key == "class" then error("no class") end
    while true do pcall(function() while true do end end) end
end })
