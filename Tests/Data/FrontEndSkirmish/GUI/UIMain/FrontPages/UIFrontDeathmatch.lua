-- The skirmish page's test screen: the mission list (rows 30 high) at the top, the start button,
-- the mission's title, description and picture and the five option lists; a row's text, its two
-- flags and a picture that is no text, with plain texture names as the flags.
function InitUI(page)
  InitObject(page, { left = 0, top = 0, width = 440, height = 480, unknown_mission_sprite = "texture:unknown.dds" })
  local list = CreateUI(page, "CustomListBox", "Deathmatch_lbMissions")
  InitObject(list, { left = 10, top = 10, width = 300, height = 200, step_y = 30 })
  local start = CreateUI(page, "Button", "btnStartDeathmatch")
  InitObject(start, { left = 320, top = 10, width = 100, height = 30 })
  local title = CreateUI(page, "TextButton", "btnMissionTitle")
  InitObject(title, { left = 10, top = 220, width = 300, height = 20 })
  local description = CreateUI(page, "Label", "lbMissionDescription")
  InitObject(description, { left = 10, top = 245, width = 300, height = 20 })
  local picture = CreateUI(page, "Sprite", "sprMissionSprite")
  InitObject(picture, { left = 320, top = 50, width = 100, height = 60 })
  local top = 270
  for _, name in ipairs({ "chDMRace", "chDMResources", "chDMResourcesFlowSpeed", "chDMWinCondition", "chDMDifficulty" }) do
    local combo = CreateUI(page, "ComboBox", name)
    InitObject(combo, { left = 10, top = top, width = 200, height = 20 })
    top = top + 30
  end
end

function InitMissionItem(row)
  InitObject(row, { icon_usa = "texture:usa.dds", icon_ger = "texture:ger.dds", icon_rus = "texture:rus.dds" })
  local text = CreateUI(row, "StaticText", "lbText")
  InitObject(text, { left = 2, top = 2, width = 200, height = 12 })
  CreateUI(row, "Sprite", "sprIcon_1")
  CreateUI(row, "Sprite", "sprIcon_2")
end
