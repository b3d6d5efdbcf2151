-- One line making 20,000 labels under the screen.
function InitUI(screen) for i = 1, 20000 do CreateUI(screen, "Label", "label" .. i) end end
