-- The movie screen's test screen on a 640 x 480 screen: bars of 60 pixels, the fade panel over
-- the screen with its skip animation, the subtitle and head in the bottom bar, the maneuver name
-- and the fancy button in the top bar.
function InitUI(screen)
  InitObject(screen, { child_align = "screen" })
  local fade = CreateUI(screen, "Panel", "panelFade")
  InitObject(fade, { child_align = "client", visible = 0 })
  InitObject(CreateUI(fade, "Sprite", "skipAnimation"), { left = 500, top = 400, width = 100, height = 30, visible = 0 })
  local top = CreateUI(screen, "Panel", "panelTop")
  InitObject(top, { left = 0, top = 0, width = 640, height = 60 })
  InitObject(CreateUI(top, "Label", "lbManeuverName"), { left = 10, top = 10, width = 300, height = 20 })
  InitObject(CreateUI(top, "Button", "btFancy"), { left = 500, top = 10, width = 100, height = 30, visible = 0 })
  local bottom = CreateUI(screen, "Panel", "panelBottom")
  InitObject(bottom, { left = 0, top = 420, width = 640, height = 60 })
  InitObject(CreateUI(bottom, "Sprite", "headSprite"), { left = 5, top = 5, width = 50, height = 50, visible = 0 })
  InitObject(CreateUI(bottom, "Label", "lbText"), { left = 0, top = 5, width = 640, height = 50, visible = 0 })
end
