-- The main menu: the background with the column of page items on the left, the page area on the
-- right in its frame, the place of a main page (the campaign screen and the match screens) over
-- the whole menu, and the in-game item column (empty until the in-game menu fills it). Each item
-- "btn_On<page>" opens the front page of that name; a latched item (the shown page) takes the
-- skin's selected face; a click on an item sounds the interface's "click". The menu sizes itself
-- to the smallest display mode.
local dir = "data\\GUI\\common\\"
local pages = {
  { "FrontResumeCampaign", "Resume campaign" }, { "FrontNewCampaign", "New campaign" },
  { "FrontSingleScenario", "Single scenario" }, { "FrontDeathmatch", "Skirmish" },
  { "FrontSurvival", "Survival" }, { "FrontLANGame", "LAN game" }, { "FrontInetGame", "Internet game" },
  { "FrontTutorial", "Tutorial" }, { "FrontLoad", "Load" }, { "FrontSave", "Save" },
  { "FrontOptions", "Options" }, { "FrontCredits", "Credits" },
}

local function window(parent, name, fields)
  local w = CreateUI(parent, "XWin", name)
  InitObject(w, fields)
  return w
end

function InitUI(menu)
  InitObject(menu, { left = 0, top = 0, width = 640, height = 480 })
  local background = CreateUI(menu, "Panel", "main_menu_background")
  InitObject(background, {
    left = 0, top = 0, width = 640, height = 480,
    sprite = "texture:" .. dir .. "hint.tga, src-rect:0|0|32|32, mode:border, border:6",
  })
  local items = window(background, "main_menu_items_container", { left = 16, top = 40, width = 180, height = 420 })
  window(background, "ingame_menu_items_container", { left = 16, top = 40, width = 180, height = 420, visible = 0 })
  for index, page in ipairs(pages) do
    local item = CreateUI(items, "TextButton", "btn_On" .. page[1])
    InitObject(item, {
      left = 0, top = (index - 1) * 32, width = 180, height = 28,
      text = page[2], text_align = "center", text_valign = "middle", sound_press = "click",
    })
  end
  local frame = CreateUI(menu, "Panel", "frontpages_environment")
  InitObject(frame, {
    left = 212, top = 40, width = 412, height = 420, visible = 0,
    sprite = "texture:" .. dir .. "hint.tga, src-rect:0|0|32|32, mode:border, border:6",
  })
  window(frame, "frontpages_owner", { left = 6, top = 6, width = 400, height = 408 })
  local mainFrame = window(menu, "mainpages_environment", { left = 0, top = 0, width = 640, height = 480, visible = 0 })
  window(mainFrame, "mainpages_owner", { left = 0, top = 0, width = 640, height = 480 })
end
