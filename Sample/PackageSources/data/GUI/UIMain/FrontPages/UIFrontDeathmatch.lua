-- The skirmish page (400 x 408 in the menu's page area): the mission list at the top left, the
-- chosen mission's picture beside it, its title and description under them, then the side the
-- player commands, the starting resources, the income, the victory rule and the difficulty, and
-- the start button at the bottom right. InitMissionItem builds one row of the mission list: the
-- mission's title over the flags of its two races.
IncludeScript("data\\GUI\\common\\front_layout.lua")
local dir = "data\\GUI\\common\\"
local pages = "data\\GUI\\UIMain\\FrontPages\\"

local function label(page, text, top)
  local l = FrontControl(page, "Label", "", { left = 8, top = top + 3, width = 160, height = 18, text = text })
end

local function choice(page, name, text, top)
  label(page, text, top)
  local c = FrontControl(page, "ComboBox", name, { left = 176, top = top, width = 216, height = 20 })
end

function InitUI(page)
  FrontInit(page, "XWin", {
    child_align = "client",
    unknown_mission_sprite = "texture:data\\GUI\\white.dds, mode:stretch",
  })
  local list = FrontControl(page, "CustomListBox", "Deathmatch_lbMissions", {
    left = 8, top = 8, width = 240, height = 120, step_y = 40,
    sprite = "texture:" .. dir .. "list.dds, src-rect:0|0|16|16, mode:border, border:2",
  })
  local picture = FrontControl(page, "Sprite", "sprMissionSprite", { left = 264, top = 28, width = 128, height = 80 })
  local title = FrontControl(page, "TextButton", "btnMissionTitle", { left = 8, top = 136, width = 384, height = 24, text_align = "left", text_valign = "middle" })
  local description = FrontControl(page, "Label", "lbMissionDescription", { left = 8, top = 164, width = 384 })
  InitObject(description, { layout = "autoheight" })  -- wrapped at its width
  choice(page, "chDMRace", "Side", 220)
  choice(page, "chDMResources", "Starting resources", 248)
  choice(page, "chDMResourcesFlowSpeed", "Income", 276)
  choice(page, "chDMWinCondition", "Victory", 304)
  choice(page, "chDMDifficulty", "Difficulty", 332)
  local start = FrontControl(page, "TextButton", "btnStartDeathmatch", {
    left = 272, top = 372, width = 120, height = 28,
    text = "Start", text_align = "center", text_valign = "middle",
  })
end

function InitMissionItem(row)
  InitObject(row, {
    icon_usa = "texture:" .. pages .. "flag_usa.dds, mode:stretch",
    icon_ger = "texture:" .. pages .. "flag_ger.dds, mode:stretch",
    icon_rus = "texture:" .. pages .. "flag_rus.dds, mode:stretch",
    sprite_selected = "texture:" .. dir .. "list.dds, src-rect:16|0|32|16, mode:border, border:2",
    sprite_over = "texture:" .. dir .. "list.dds, src-rect:32|0|48|16, mode:border, border:2",
    text_color_normal = 0xC8C8C8,
    text_color_selected = 0xFFE080,
    text_color_over = 0xFFFFFF,
  })
  local text = FrontControl(row, "StaticText", "lbText", { left = 6, top = 3, width = 220, height = 16 })
  local first = FrontControl(row, "Sprite", "sprIcon_1", { left = 6, top = 21, width = 24, height = 16 })
  local second = FrontControl(row, "Sprite", "sprIcon_2", { left = 36, top = 21, width = 24, height = 16 })
end
