-- The HUD benchmark's survival clock, which the sample's mission screen has none of: run on the
-- HUD (its control factory makes the clock), a place at the top of the screen with the clock panel
-- and its label, as a survival battle's screen has them.
function InitUI(hud)
  local place = CreateUI(hud, "Container", "benchSurvivalClock")
  InitObject(place, { child_align = "center_top", width = 80, height = 28, margin_top = 8, transparent = 1 })
  local clock = CreateUI(place, "UISurvivalClock", "survivalClock")
  InitObject(clock, { child_align = "client" })
  local label = CreateUI(clock, "Label", "survivalClockLabel")
  InitObject(label, { left = 20, top = 6, text = "" })
end
