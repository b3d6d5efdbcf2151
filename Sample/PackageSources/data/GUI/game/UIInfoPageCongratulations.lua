-- The mission's rating: the side's eagle (one cell of the eagles strip, by rating) between the
-- laurels in a hatched frame, with the rating's title and text beside it.
function InitUI(page)
  InitObject(page, { child_align = "client", recource_dir = "data/GUI/game/EndGame" })
  local background = CreateUI(page, "Sprite", "bk_sprite")
  InitObject(background, { child_align = "client", sprite = "texture:data\\GUI\\white.dds, mode:stretch" })
  local frame = CreateUI(page, "Sprite", "EagleBk")
  InitObject(frame, { left = 24, top = 24, width = 128, height = 128 })
  local laurels = CreateUI(frame, "Sprite", "LaurelsSprite")
  InitObject(laurels, { child_align = "center", width = 96, height = 96 })
  -- One cell of the strip: the window's size is the strip's cell size.
  local eagle = CreateUI(laurels, "Sprite", "spEagleSprite")
  InitObject(eagle, { child_align = "center", width = 32, height = 32 })
  local title = CreateUI(page, "Label", "CongratulationTitle")
  InitObject(title, { left = 176, top = 24, width = 360, height = 32, text = "" })
  local text = CreateUI(page, "Label", "CongratulationText")
  InitObject(text, { left = 176, top = 64, width = 360, height = 96, text = "" })
end
