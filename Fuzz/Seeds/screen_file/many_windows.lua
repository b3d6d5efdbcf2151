function InitUI(s) for i = 1, 30000 do CreateUI(s, "Label", "l" .. i) end end
