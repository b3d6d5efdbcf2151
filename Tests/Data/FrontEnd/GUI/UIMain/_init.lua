-- The main menu's test screen: the five windows the menu needs and a column of page items, one
-- of them disabled, one hidden and one with a negative tag; "Missing" has no item. Beside them the
-- menu's buttons (quit, back to the menu, web site), the version text, the page-change video over
-- the page area and the demo area with the demo buttons 1, 2 and 4 (3 missing: 4 is not bound).
function InitUI(menu)
  InitObject(menu, { left = 0, top = 0, width = 640, height = 480 })
  local background = CreateUI(menu, "XWin", "main_menu_background")
  InitObject(background, { left = 0, top = 0, width = 640, height = 480 })
  local items = CreateUI(background, "XWin", "main_menu_items_container")
  InitObject(items, { left = 0, top = 0, width = 200, height = 480 })
  local top = 10
  local extra = { Disabled = { disabled = 1 }, Hidden = { visible = 0 }, Negative = { tag = -1 } }
  for _, page in ipairs({ "First", "Second", "Disabled", "Hidden", "Negative" }) do
    local item = CreateUI(items, "Button", "btn_On" .. page)
    InitObject(item, { left = 10, top = top, width = 180, height = 30 })
    if extra[page] then InitObject(item, extra[page]) end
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
  local video = CreateUI(frame, "VideoWnd", "skcrech_video")
  InitObject(video, { left = 0, top = 0, width = 440, height = 480, visible = 0 })
  local quit = CreateUI(background, "Button", "btnQUIT")
  InitObject(quit, { left = 10, top = 400, width = 180, height = 30 })
  local back = CreateUI(background, "Button", "btnMainMenu")
  InitObject(back, { left = 10, top = 440, width = 180, height = 30, visible = 0 })
  local uri = CreateUI(menu, "TextButton", "btnURI")
  InitObject(uri, { left = 440, top = 460, width = 200, height = 20 })
  local version = CreateUI(menu, "StaticText", "txtAppVersion")
  InitObject(version, { left = 200, top = 460, width = 200, height = 20 })
  local demo = CreateUI(menu, "XWin", "presentation_gui")
  InitObject(demo, { left = 600, top = 0, width = 40, height = 120 })
  for _, n in ipairs({ 1, 2, 4 }) do
    local button = CreateUI(demo, "Button", "btn_MainMenu_Demo" .. n)
    InitObject(button, { left = 0, top = (n - 1) * 30, width = 40, height = 28 })
  end
end
