-- The minimap's script markers: each function sets up the marker window of its sprite name (the
-- mission script's CreateMinimapMarker and its kin name it); the minimap places the window over
-- its point and makes it deaf to the mouse.
local white = "texture:data\\GUI\\white.dds"

-- A small yellow square.
function flag(marker)
  InitObject(marker, { width = 7, height = 7, sprite = white, color = "0xF0C020" })
end

-- A small red square.
function attack(marker)
  InitObject(marker, { width = 7, height = 7, sprite = white, color = "0xE03020" })
end
