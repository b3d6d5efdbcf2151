-- The skirmish page's test screen: the mission list (rows 30 high) at the top, the start button,
-- the mission's title, description and picture and the five option lists; a row's text, its two
-- flags and a picture that is no text, with plain texture names as the flags. With the global
-- BrokenPage set the page lacks its start button, its description and its victory list, and a row
-- its second flag.
local function control(parent, kind, name, fields)
  local c = CreateUI(parent, kind, name)
  InitObject(c, fields)
end

function InitUI(page)
  InitObject(page, { left = 0, top = 0, width = 440, height = 480, unknown_mission_sprite = "texture:unknown.dds" })
  control(page, "CustomListBox", "Deathmatch_lbMissions", { left = 10, top = 10, width = 300, height = 200, step_y = 30 })
  if not BrokenPage then
    control(page, "Button", "btnStartDeathmatch", { left = 320, top = 10, width = 100, height = 30 })
    control(page, "Label", "lbMissionDescription", { left = 10, top = 245, width = 300, height = 20 })
  end
  control(page, "TextButton", "btnMissionTitle", { left = 10, top = 220, width = 300, height = 20 })
  control(page, "Sprite", "sprMissionSprite", { left = 320, top = 50, width = 100, height = 60 })
  local top = 270
  for _, name in ipairs({ "chDMRace", "chDMResources", "chDMResourcesFlowSpeed", "chDMWinCondition", "chDMDifficulty" }) do
    if not (BrokenPage and name == "chDMWinCondition") then
      control(page, "ComboBox", name, { left = 10, top = top, width = 200, height = 20 })
    end
    top = top + 30
  end
end

function InitMissionItem(row)
  InitObject(row, { icon_usa = "texture:usa.dds", icon_ger = "texture:ger.dds", icon_rus = "texture:rus.dds" })
  control(row, "StaticText", "lbText", { left = 2, top = 2, width = 200, height = 12 })
  CreateUI(row, "Sprite", "sprIcon_1")
  if not BrokenPage then CreateUI(row, "Sprite", "sprIcon_2") end
end
