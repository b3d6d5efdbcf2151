-- The Internet multiplayer screen: it fills the main menu's page area, and its page area
-- ("gui_place") holds one page at a time (main page, games room, staging pages, leaderboard).
function InitUI(screen)
  InitObject(screen, { child_align = "client" })
  local place = CreateUI(screen, "XWin", "gui_place")
  InitObject(place, { child_align = "client" })
end
