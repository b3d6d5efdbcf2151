-- The save and load pages (400 x 408 in the menu's page area): the list of saved games over the
-- whole page but the foot, where the page's button sits at the right. InitSaveLoadItem builds one
-- row of the list: the player's flag, the mission's picture with the marker of its kind, the
-- mission's title, the campaign or single line with the difficulty, the save's time and the
-- row's delete button. The pictures lie in one folder for every kind of save, each named after
-- its scenario ("data\GUI\Scenarious\saveload\<scenario>.dds"); a scenario without one
-- keeps the grey picture of a mission without one.
IncludeScript("data\\GUI\\common\\front_layout.lua")
local dir = "data\\GUI\\common\\"
local pages = "data\\GUI\\UIMain\\FrontPages\\"

local function page(window, button, text)
  FrontInit(window, "XWin", { child_align = "client" })
  local list = FrontControl(window, "CustomListBox", "lbSaveLoadGames", {
    left = 8, top = 8, width = 384, height = 348, step_y = 68,
    sprite = "texture:" .. dir .. "list.dds, src-rect:0|0|16|16, mode:border, border:2",
  })
  local go = FrontControl(window, "TextButton", button, {
    left = 272, top = 372, width = 120, height = 28, text = text, text_align = "center", text_valign = "middle",
  })
end

function InitLoadPage(window) page(window, "btnLoadGame", "Load") end

function InitSavePage(window) page(window, "btnSaveGame", "Save") end

function InitSaveLoadItem(row)
  InitObject(row, {
    race_sprite_path = "texture:" .. pages .. "flag_%s.dds, mode:stretch",
    mission_sprites_dir = "data\\GUI\\Scenarious\\saveload",
    sprite_selected = "texture:" .. dir .. "list.dds, src-rect:16|0|32|16, mode:border, border:2",
    sprite_over = "texture:" .. dir .. "list.dds, src-rect:32|0|48|16, mode:border, border:2",
    text_color_normal = 0xC8C8C8,
    text_color_selected = 0xFFE080,
    text_color_over = 0xFFFFFF,
  })
  local icon = FrontControl(row, "Sprite", "sprIcon", {
    left = 4, top = 4, width = 96, height = 60,
    sprite = "texture:data\\GUI\\Outgame\\Campaign\\missions\\unknown_mission.dds, mode:stretch",
  })
  for _, kind in ipairs({ "campaign", "nest", "simple", "skirmish" }) do
    FrontControl(icon, "Sprite", "sprAdding_" .. kind, {
      left = 2, top = 2, width = 12, height = 12, visible = 0,
      sprite = "texture:" .. dir .. "hint.dds, src-rect:0|0|8|8, mode:stretch",
    })
  end
  local race = FrontControl(row, "Sprite", "sprRace", { left = 108, top = 6, width = 24, height = 16 })
  local title = FrontControl(row, "TextButton", "btnTitle", { left = 140, top = 4, width = 200, height = 20, text_align = "left", text_valign = "middle" })
  local text = FrontControl(row, "Label", "lbText", { left = 108, top = 26, width = 232, height = 36 })
  local time = FrontControl(row, "Label", "lbTime", { left = 250, top = 48, width = 120, height = 16 })
  local delete = FrontControl(row, "TextButton", "btnDelete", {
    left = 346, top = 4, width = 28, height = 20, text = "X", text_align = "center", text_valign = "middle",
  })
end
