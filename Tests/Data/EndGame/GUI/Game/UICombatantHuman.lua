-- The objectives panel's test initialisers: buttons of 200 x 20 with the title, the timer and the
-- click panel; a visualizer that lives 1 s and flies for 2 s ("disappear_time" given by the test
-- through the global objective_flight when set).
local function Button(button)
  InitObject(button, { width = 200, height = 20 })
  InitObject(CreateUI(button, "Panel", "clickPanel"), { child_align = "client" })
  local timer = CreateUI(button, "Panel", "timerPanel")
  InitObject(timer, { left = 0, top = 0, width = 40, height = 20, visible = 0 })
  InitObject(CreateUI(timer, "Label", "lbTimerText"), { child_align = "client" })
  InitObject(CreateUI(button, "Label", "lbText"), { child_align = "client" })
end

function InitUIObjectiveButtonCtrl_main(button) Button(button) end
function InitUIObjectiveButtonCtrl_addition(button) Button(button) end

local function Visualizer(visualizer)
  InitObject(visualizer, { left = 200, top = 100, width = 240, height = 40, live_time = 1,
    disappear_time = objective_flight or 2 })
  InitObject(CreateUI(visualizer, "Label", "txtTitle"), { child_align = "client" })
end

function InitUIObjectiveVisualizerMain(visualizer) Visualizer(visualizer) end
function InitUIObjectiveVisualizerAddition(visualizer) Visualizer(visualizer) end
