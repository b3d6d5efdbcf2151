-- The congratulation page's test screen: the eagle window is 64 x 32, one cell of the strip.
function InitUI(page)
  InitObject(page, { left = 0, top = 0, width = 400, height = 300, recource_dir = "data/Pictures" })
  InitObject(CreateUI(page, "Sprite", "bk_sprite"), { child_align = "client" })
  InitObject(CreateUI(page, "Sprite", "EagleBk"), { left = 10, top = 10, width = 100, height = 100 })
  InitObject(CreateUI(page, "Sprite", "LaurelsSprite"), { left = 10, top = 10, width = 100, height = 100 })
  InitObject(CreateUI(page, "Sprite", "spEagleSprite"), { left = 20, top = 40, width = 64, height = 32 })
  InitObject(CreateUI(page, "Label", "CongratulationTitle"), { left = 120, top = 10, width = 250, height = 20 })
  InitObject(CreateUI(page, "Label", "CongratulationText"), { left = 120, top = 40, width = 250, height = 20 })
end
