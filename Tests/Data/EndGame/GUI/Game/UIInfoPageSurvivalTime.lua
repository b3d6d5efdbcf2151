-- The survival page's test screen.
function InitUI(page)
  InitObject(page, { left = 0, top = 0, width = 400, height = 300, recource_dir = "data/Pictures" })
  InitObject(CreateUI(page, "Sprite", "bk_sprite"), { child_align = "client" })
  InitObject(CreateUI(page, "Sprite", "EagleBk"), { left = 10, top = 10, width = 100, height = 100 })
  InitObject(CreateUI(page, "Sprite", "Eagle"), { left = 10, top = 10, width = 100, height = 100 })
  local centre = CreateUI(page, "XWin", "CenterContainer")
  InitObject(centre, { left = 120, top = 10, width = 250, height = 200 })
  InitObject(CreateUI(centre, "StaticText", "SurvivalTitle"), { left = 0, top = 0, width = 250, height = 20, visible = 0 })
  InitObject(CreateUI(centre, "StaticText", "CurrentTime"), { left = 0, top = 30, width = 250, height = 20 })
  InitObject(CreateUI(centre, "StaticText", "DeltaTime"), { left = 0, top = 60, width = 250, height = 20, visible = 0 })
  InitObject(CreateUI(centre, "StaticText", "BestTime"), { left = 0, top = 90, width = 250, height = 20 })
end
