Window = { id = "root", class = "UIWidget", childs = {
    { id = "a", class = "UISprite", size = { 10, 10 } } } }
while true do pcall(function() while true do end end) end
