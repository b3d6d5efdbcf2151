-- The briefing's test screen on a 640 x 480 screen: the band (80 high) ends 20 pixels from the top
-- and starts 40 above the centre; fades of 2 s, a pause of 1 s and a rise of 1 s.
function InitUI(briefing)
  InitObject(briefing, {
    child_align = "screen", resource_dir = "data/Pictures", effect_duration = 2, band_margin_top_end = 40,
    moving_time = 1, pause_time = 1, text_color_victory = 0x00123456, text_color_defeat = 0x00654321,
  })
  InitObject(CreateUI(briefing, "Sprite", "EnvironmentBK_1"), { child_align = "client", visible = 0 })
  local frame = CreateUI(briefing, "Sprite", "EnvironmentBK_2")
  InitObject(frame, { left = 20, top = 120, width = 600, height = 320, visible = 0 })
  InitObject(CreateUI(frame, "XWin", "gui_place"), { child_align = "client" })
  local place = CreateUI(briefing, "XWin", "BandBk")
  InitObject(place, { left = 0, top = 20, width = 640, height = 80, visible = 0 })
  InitObject(CreateUI(place, "Sprite", "Band"), { child_align = "client" })
  local texts = CreateUI(place, "XWin", "TextContainer")
  InitObject(texts, { left = 100, top = 10, width = 400, height = 60 })
  InitObject(CreateUI(texts, "Sprite", "RowIcon"), { left = 0, top = 0, width = 40, height = 40 })
  InitObject(CreateUI(texts, "Label", "txtTitle"), { left = 50, top = 0, width = 300, height = 40 })
  InitObject(CreateUI(briefing, "Button", "btnNext"), { left = 500, top = 440, width = 100, height = 30 })
end
