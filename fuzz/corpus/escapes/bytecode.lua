loadstring(string.dump(function() return os.getenv("HOME") end))()
