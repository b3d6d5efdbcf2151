-- The tutorial and survival pages' test menu: the five windows the menu needs and the two pages'
-- items.
function InitUI(menu)
  InitObject(menu, { left = 0, top = 0, width = 640, height = 480 })
  local background = CreateUI(menu, "XWin", "main_menu_background")
  InitObject(background, { left = 0, top = 0, width = 640, height = 480 })
  local items = CreateUI(background, "XWin", "main_menu_items_container")
  InitObject(items, { left = 0, top = 0, width = 200, height = 480 })
  local top = 10
  for _, name in ipairs({ "btn_OnFrontTutorial", "btn_OnFrontSurvival" }) do
    local item = CreateUI(items, "Button", name)
    InitObject(item, { left = 10, top = top, width = 180, height = 30 })
    top = top + 40
  end
  local frame = CreateUI(menu, "XWin", "frontpages_environment")
  InitObject(frame, { left = 200, top = 0, width = 440, height = 480 })
  local owner = CreateUI(frame, "XWin", "frontpages_owner")
  InitObject(owner, { left = 0, top = 0, width = 440, height = 480 })
  local mainFrame = CreateUI(menu, "XWin", "mainpages_environment")
  InitObject(mainFrame, { left = 0, top = 0, width = 640, height = 480, visible = 0 })
  local mainOwner = CreateUI(mainFrame, "XWin", "mainpages_owner")
  InitObject(mainOwner, { left = 0, top = 0, width = 640, height = 480 })
end
