-- The movie screen over the battle: the letterbox bars (the top one with the fancy camera's
-- maneuver name and its "leave" button, the bottom one with the subtitle and the speaker's head),
-- and the full-screen fade panel the scene fades darken, with the animation shown while a scene
-- is skipped.
local white = "texture:data\\GUI\\white.dds, mode:stretch"

function InitUI(screen)
  InitObject(screen, { child_align = "screen" })

  local fade = CreateUI(screen, "Panel", "panelFade")
  InitObject(fade, { child_align = "client", sprite = white, color = 0x00000000, visible = 0 })
  local skip = CreateUI(fade, "Label", "skipAnimation")
  InitObject(skip, {
    child_align = "right_bottom", margin_right = 40, margin_bottom = 40, width = 240, height = 32,
    text = "$MOVIE_SKIPPING", text_align = "right", text_valign = "middle", visible = 0,
  })

  local top = CreateUI(screen, "Panel", "panelTop")
  InitObject(top, { child_align = "top", height = 96, sprite = white, color = 0xFF000000 })
  local maneuver = CreateUI(top, "Label", "lbManeuverName")
  InitObject(maneuver, { left = 16, top = 8, width = 400, height = 24, text = "", text_valign = "middle" })
  local fancy = CreateUI(top, "TextButton", "btFancy")
  InitObject(fancy, {
    child_align = "right_bottom", margin_right = 24, margin_bottom = 12, width = 160, height = 32,
    text = "$MOVIE_LEAVE_FANCY", text_align = "center", text_valign = "middle", visible = 0,
  })

  local bottom = CreateUI(screen, "Panel", "panelBottom")
  InitObject(bottom, { child_align = "bottom", height = 128, sprite = white, color = 0xFF000000 })
  local head = CreateUI(bottom, "Sprite", "headSprite")
  InitObject(head, { left = 8, top = 16, width = 56, height = 56, visible = 0 })
  local text = CreateUI(bottom, "Label", "lbText")
  InitObject(text, {
    child_align = "client", margin_left = 0, margin_right = 24, margin_top = 16, margin_bottom = 16,
    text = "", text_align = "center", visible = 0,
  })
end
