-- Windows nested 254 deep below the screen: with the root and the screen, 256 levels, the default limit.
function InitUI(screen) local w = screen for i = 1, 254 do w = CreateUI(w, "XWin", "w") end end
