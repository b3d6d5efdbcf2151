-- The reward page's test screen: its controls at fixed places, the pictures from data/Pictures.
function InitUI(page)
  InitObject(page, { left = 0, top = 0, width = 400, height = 300, recource_dir = "data/Pictures" })
  InitObject(CreateUI(page, "Sprite", "bk_sprite"), { child_align = "client" })
  local frame = CreateUI(page, "Sprite", "MedalBk")
  InitObject(frame, { left = 10, top = 10, width = 120, height = 120 })
  InitObject(CreateUI(frame, "Sprite", "spMedalSprite"), { child_align = "center", width = 10, height = 10 })
  local texts = CreateUI(page, "Container", "TextContainer")
  InitObject(texts, { left = 140, top = 10, width = 250, height = 200 })
  InitObject(CreateUI(texts, "Label", "txtAwardReason"), { left = 0, top = 0, width = 250, height = 20 })
  InitObject(CreateUI(texts, "Label", "MedalName"), { left = 0, top = 30, width = 250, height = 20 })
  InitObject(CreateUI(texts, "Label", "MedalDescription"), { left = 0, top = 60, width = 250, height = 20 })
end
