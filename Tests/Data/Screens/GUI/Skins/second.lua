-- A skin without button_width; it tries to load itself again from inside its own load.
function InitSkin(skin)
  InitObject(skin, { button_height = 24 })
  UI_LoadSkin("data\\GUI\\Skins\\second.lua")
end
