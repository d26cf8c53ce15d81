local f = io.open("escaped_io_open", "w")
f:write("x")
f:close()
