-- The main menu: the background with the column of page items on the left, the page area on the
-- right in its frame, the place of a main page (the campaign screen and the match screens) over
-- the whole menu, and the in-game item column (the in-game menu's buttons, shown while that menu
-- borrows the column: InitIngameMenu below). Each item
-- "btn_On<page>" opens the front page of that name; a latched item (the shown page) takes the
-- skin's selected face; a click on an item sounds the interface's "click". The menu covers the
-- screen; its parts stand on the front end's grid (common/front_layout.lua), centred. Below the
-- items, "btnQUIT" ends the program; "btnMainMenu" (in the in-game column) leaves a battle for the
-- menu. Over the page area the page-change video "skcrech_video" plays at every page switch (here
-- a window without a movie: the switch's sound and light only); the version text "txtAppVersion"
-- and the web site button "btnURI" sit at the foot; the demo area "presentation_gui" holds no demo
-- buttons here.
IncludeScript("data\\GUI\\common\\front_layout.lua")
local dir = "data\\GUI\\common\\"
local pages = {
  { "FrontResumeCampaign", "Resume campaign" }, { "FrontNewCampaign", "New campaign" },
  { "FrontSingleScenario", "Single scenario" }, { "FrontDeathmatch", "Skirmish" },
  { "FrontSurvival", "Survival" }, { "FrontLANGame", "LAN game" }, { "FrontInetGame", "Internet game" },
  { "FrontTutorial", "Tutorial" }, { "FrontLoad", "Load" },
  { "FrontOptions", "Options" }, { "FrontCredits", "Credits" },
}
-- The save page has no item here: outside a battle there is nothing to save (the in-game menu's
-- "Save" shows it).

-- The in-game menu's buttons, top down; the column arranges the visible ones (End game or Surrender).
local ingameButtons = {
  { "Continue", "Continue" }, { "Statistics", "Statistics" }, { "LoadGame", "Load" }, { "SaveGame", "Save" },
  { "Options", "Options" }, { "RestartGame", "Restart" }, { "EndGame", "End game" }, { "Surrender", "Surrender" },
  { "ExitToOS", "Exit" },
}

local function window(parent, name, fields) return FrontControl(parent, "XWin", name, fields) end

function InitUI(menu)
  InitObject(menu, { child_align = "screen" })
  local background = CreateUI(menu, "Panel", "main_menu_background")
  InitObject(background, {
    child_align = "client",
    sprite = "texture:" .. dir .. "hint.dds, src-rect:0|0|32|32, mode:border, border:6",
  })
  local column = FrontGrid(background, "main_menu_items_grid")
  local items = window(column, "main_menu_items_container", { left = 16, top = 40, width = 180, height = 420 })
  local ingameItems = window(column, "ingame_menu_items_container", { left = 16, top = 40, width = 180, height = 420, visible = 0 })
  for index, page in ipairs(pages) do
    FrontControl(items, "TextButton", "btn_On" .. page[1], {
      left = 0, top = (index - 1) * 32, width = 180, height = 28,
      text = page[2], text_align = "center", text_valign = "middle", sound_press = "click",
    })
  end
  FrontControl(items, "TextButton", "btnQUIT", {
    left = 0, top = #pages * 32, width = 180, height = 28, text = "Quit", text_align = "center", text_valign = "middle",
  })
  FrontControl(ingameItems, "TextButton", "btnMainMenu", {
    left = 0, top = 0, width = 180, height = 28, text = "Main menu", text_align = "center", text_valign = "middle",
  })
  local ingameColumn = FrontControl(ingameItems, "Container", "ingame_menu_buttons", {
    left = 0, top = 36, width = 180, height = 380, direction = "bottom", reorder = "manual", space_y = 4,
  })
  for _, button in ipairs(ingameButtons) do
    FrontControl(ingameColumn, "TextButton", "btn_OnIngame" .. button[1], {
      left = 0, top = 0, width = 180, height = 28,
      text = button[2], text_align = "center", text_valign = "middle", sound_press = "click",
    })
  end
  local frame = FrontControl(FrontGrid(menu, "frontpages_grid"), "Panel", "frontpages_environment", {
    left = 212, top = 40, width = 412, height = 420, visible = 0,
    sprite = "texture:" .. dir .. "hint.dds, src-rect:0|0|32|32, mode:border, border:6",
  })
  window(frame, "frontpages_owner", { left = 6, top = 6, width = 400, height = 408 })
  FrontControl(frame, "VideoWnd", "skcrech_video", { left = 6, top = 6, width = 400, height = 408, visible = 0 })
  -- A main page covers the whole menu.
  local mainFrame = CreateUI(menu, "XWin", "mainpages_environment")
  InitObject(mainFrame, { child_align = "client", visible = 0 })
  local mainOwner = CreateUI(mainFrame, "XWin", "mainpages_owner")
  InitObject(mainOwner, { child_align = "client" })
  -- The foot's windows stand on the items' grid (a grid of their own over the menu would take the
  -- menu's clicks).
  local foot = column
  window(foot, "presentation_gui", { left = 420, top = 462, width = 8, height = 8, visible = 0 })
  FrontControl(foot, "Label", "txtAppVersion", { left = 16, top = 462, width = 120, height = 16, text = "" })
  FrontControl(foot, "TextButton", "btnURI", { left = 384, top = 462, width = 240, height = 16, text = "", text_align = "right" })
end

-- The in-game menu over a battle: it borrows the main menu's in-game item column and its page
-- area ("frontpages"), which go back to the main menu when it closes.
function InitIngameMenu(menu)
  InitObject(menu, { child_align = "screen" })
  local items = CreateUI(menu, "MMSponger", "ingame_items")
  InitObject(items, { donor_name = "ingame_menu_items_container" })
  local pages = CreateUI(menu, "MMSponger", "frontpages")
  InitObject(pages, { donor_name = "frontpages_environment", visible = 0 })
end
