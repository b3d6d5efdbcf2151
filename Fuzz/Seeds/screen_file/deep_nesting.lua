function InitUI(s) local w = s for i = 1, 50000 do w = CreateUI(w, "XWin", "w") if w == nil then return end end end
