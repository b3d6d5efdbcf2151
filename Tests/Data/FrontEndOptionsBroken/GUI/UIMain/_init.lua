-- The main menu's test screen for an options screen without its common pane: the menu's windows
-- and the options page's item.
function InitUI(menu)
  InitObject(menu, { left = 0, top = 0, width = 640, height = 480 })
  local background = CreateUI(menu, "XWin", "main_menu_background")
  InitObject(background, { left = 0, top = 0, width = 640, height = 480 })
  local item = CreateUI(background, "Button", "btn_OnFrontOptions")
  InitObject(item, { left = 10, top = 10, width = 180, height = 30 })
  local frame = CreateUI(menu, "XWin", "frontpages_environment")
  InitObject(frame, { left = 200, top = 0, width = 440, height = 480 })
  local owner = CreateUI(frame, "XWin", "frontpages_owner")
  InitObject(owner, { left = 0, top = 0, width = 440, height = 480 })
  local mainFrame = CreateUI(menu, "XWin", "mainpages_environment")
  InitObject(mainFrame, { left = 0, top = 0, width = 640, height = 480, visible = 0 })
  local mainOwner = CreateUI(mainFrame, "XWin", "mainpages_owner")
  InitObject(mainOwner, { left = 0, top = 0, width = 640, height = 480 })
end
