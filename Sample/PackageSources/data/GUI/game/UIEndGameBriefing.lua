-- The end-of-mission briefing: a dark backdrop and the framed page area ("gui_place", where the
-- information pages go) fade in behind the result band, which starts above the screen's centre
-- and rises to its place at the top; the band holds the result icon and the title. "btnNext"
-- pages on. The band, title and icon pictures come from "resource_dir" by side and result.
local white = "texture:data\\GUI\\white.dds, mode:stretch"

function InitUI(briefing)
  InitObject(briefing, {
    child_align = "screen", resource_dir = "data/GUI/game/EndGame", effect_duration = 0.5,
    band_margin_top_end = 40, moving_time = 0.8, pause_time = 0.3,
    text_color_victory = 0xFFF0D890, text_color_defeat = 0xFFE07060,
  })
  local backdrop = CreateUI(briefing, "Sprite", "EnvironmentBK_1")
  InitObject(backdrop, { child_align = "client", visible = 0, sprite = white, color = 0xFF14161A })
  local frame = CreateUI(briefing, "Sprite", "EnvironmentBK_2")
  InitObject(frame, {
    child_align = "client", margin_left = 40, margin_right = 40, margin_top = 120, margin_bottom = 72, visible = 0,
    sprite = "texture:data\\GUI\\common\\list.dds, src-rect:16|0|32|16, mode:border, border:2",
  })
  local place = CreateUI(frame, "XWin", "gui_place")
  InitObject(place, { child_align = "client", margin = 4 })
  local bandPlace = CreateUI(briefing, "XWin", "BandBk")
  InitObject(bandPlace, { child_align = "top", margin_top = 16, height = 88, visible = 0 })
  local band = CreateUI(bandPlace, "Sprite", "Band")
  InitObject(band, { child_align = "client", sprite = white })
  local texts = CreateUI(bandPlace, "XWin", "TextContainer")
  InitObject(texts, { child_align = "center", width = 420, height = 56 })
  local icon = CreateUI(texts, "Sprite", "RowIcon")
  InitObject(icon, { left = 0, top = 4, width = 48, height = 48 })
  local title = CreateUI(texts, "Label", "txtTitle")
  InitObject(title, { left = 60, top = 8, width = 360, height = 40, text = "", text_valign = "middle" })
  local next = CreateUI(briefing, "TextButton", "btnNext")
  InitObject(next, {
    child_align = "right_bottom", margin_right = 40, margin_bottom = 24, width = 140, height = 32,
    text = "$BRIEFING_NEXT", text_align = "center", text_valign = "middle",
  })
end
