local code = getmetatable("").__index.dump(function() end)
