-- The front end's start screen: a menu down the left side with a footer line, and a spare panel.
function InitUI(screen)
  InitObject(screen, { child_align = "client", padding = 10 })
  local menu = CreateUI(screen, "XWin", "Menu")
  InitObject(menu, { child_align = "left", width = 200, margin = 5 })
  local footer = CreateUI(menu, "XWin", "Footer")
  InitObject(footer, { child_align = "bottom", height = 30 })
  CreateUI(screen, "XWin", "")
  IncludeScript("data\\GUI\\Outgame\\shared.lua")
  InitObject(GetUIChildByName(screen, "Footer"), { tag = SharedFooterTag })
end
