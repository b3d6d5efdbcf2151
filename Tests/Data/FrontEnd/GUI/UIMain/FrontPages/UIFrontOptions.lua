-- An options screen without "wndCommonOptionsPane" (for the menu of the test screens): the
-- controls pane and its open button exist, but nothing may be bound.
function InitUI(page)
  InitObject(page, { left = 0, top = 0, width = 440, height = 480 })
  local open = CreateUI(page, "Button", "btnOpenControlOptions")
  InitObject(open, { left = 10, top = 440, width = 100, height = 30 })
  local pane = CreateUI(page, "XWin", "wndControlOptionsPane")
  InitObject(pane, { left = 0, top = 0, width = 440, height = 400, visible = 0 })
  for _, name in ipairs({ "btnOk", "btnCancel", "btnApply" }) do
    local button = CreateUI(pane, "Button", name)
    InitObject(button, { left = 10, top = 10, width = 60, height = 20 })
  end
end
