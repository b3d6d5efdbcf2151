-- The observer's mission HUD: the observer watches without commanding, so the screen holds only
-- its backplane (the mouse passes through it to the battlefield) with the button that ends the
-- watch. The cinematic camera flies over the battle from the start; C switches it.
local white = "texture:data\\GUI\\white.dds"

function InitUI(hud)
  InitObject(hud, { child_align = "screen" })

  local backplane = CreateUI(hud, "Sprite", "gui_backplane")
  InitObject(backplane, { child_align = "client", transparent = 1 })
  local bar = CreateUI(backplane, "Sprite", "observer_bar")
  InitObject(bar, { child_align = "right_top", width = 132, height = 36, margin_right = 6, margin_top = 6,
                    sprite = white, color = "0x283828", alpha = 0.85, transparent = 1 })

  local quit = CreateUI(hud, "TextButton", "btnEndGame")
  InitObject(quit, { child_align = "right_top", width = 120, height = 24, margin_right = 12, margin_top = 12,
                     text = "End", text_align = "center", text_valign = "middle" })
end
