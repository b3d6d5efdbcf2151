-- A medal won at the end of a mission: the side's page background, the medal in its hatched frame
-- on the left, and beside it why it was won, its name and its description.
function InitUI(page)
  InitObject(page, { child_align = "client", recource_dir = "data/GUI/game/EndGame" })
  local background = CreateUI(page, "Sprite", "bk_sprite")
  InitObject(background, { child_align = "client", sprite = "texture:data\\GUI\\white.dds, mode:stretch" })
  local frame = CreateUI(page, "Sprite", "MedalBk")
  InitObject(frame, { left = 24, top = 24, width = 128, height = 128 })
  local medal = CreateUI(frame, "Sprite", "spMedalSprite")
  InitObject(medal, { child_align = "center", width = 96, height = 96 })
  local texts = CreateUI(page, "Container", "TextContainer")
  -- Read from the top: why it was won, its name, its description (a container stacks upward
  -- unless told otherwise, and the page arranges it again once the texts are set).
  InitObject(texts, { left = 176, top = 24, width = 360, height = 180, direction = "bottom", space_y = 8 })
  local reason = CreateUI(texts, "Label", "txtAwardReason")
  InitObject(reason, { left = 0, top = 0, width = 360, height = 28, text = "" })
  local name = CreateUI(texts, "Label", "MedalName")
  InitObject(name, { left = 0, top = 36, width = 360, height = 28, text = "" })
  local description = CreateUI(texts, "Label", "MedalDescription")
  InitObject(description, { left = 0, top = 72, width = 360, height = 96, text = "" })
end
