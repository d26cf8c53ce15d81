local p = io.popen("id")
local id = p:read("*a")
p:close()
