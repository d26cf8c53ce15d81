package.loaded.debug.sethook()
while true do end
