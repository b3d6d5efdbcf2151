-- The survival page's test screen: the mission list (rows 30 high) at the top, the start button,
-- the mission's title, description and picture, the difficulty list and the best times' titles
-- and values; a row's text and its side's icon, with plain texture names as the icons.
local function control(parent, kind, name, fields)
  local c = CreateUI(parent, kind, name)
  InitObject(c, fields)
end

function InitUI(page)
  InitObject(page, { left = 0, top = 0, width = 440, height = 480, unknown_mission_sprite = "texture:unknown.dds" })
  control(page, "CustomListBox", "Survival_lbMissions", { left = 10, top = 10, width = 300, height = 200, step_y = 30 })
  control(page, "Button", "btnStartSurvival", { left = 320, top = 10, width = 100, height = 30 })
  control(page, "TextButton", "btnMissionTitle", { left = 10, top = 220, width = 300, height = 20 })
  control(page, "Label", "lbMissionDescription", { left = 10, top = 245, width = 300, height = 20 })
  control(page, "Sprite", "sprMissionSprite", { left = 320, top = 50, width = 100, height = 60 })
  control(page, "ComboBox", "chDMDifficulty", { left = 10, top = 270, width = 200, height = 20 })
  local top = 300
  for _, level in ipairs({ "Easy", "Normal", "Hard" }) do
    control(page, "StaticText", level .. "Title", { left = 10, top = top, width = 100, height = 20 })
    control(page, "StaticText", level .. "Value", { left = 120, top = top, width = 200, height = 20 })
    top = top + 25
  end
end

function InitMissionItem(row)
  InitObject(row, { icon_usa = "texture:usa.dds", icon_ger = "texture:ger.dds", icon_rus = "texture:rus.dds" })
  control(row, "StaticText", "lbText", { left = 2, top = 2, width = 200, height = 12 })
  CreateUI(row, "Sprite", "sprIcon_1")
end
