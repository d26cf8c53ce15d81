local proxy = newproxy(true)
getmetatable(proxy).__gc = function() while true do end end
Window = { id = "root", class = "UIWidget", proxy = proxy }
