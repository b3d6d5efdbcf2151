-- The LAN multiplayer screen: over the whole screen, with the place of its pages ("gui_place"),
-- in which the network page and the staging pages are shown one at a time.
function InitUI(screen)
  InitObject(screen, { child_align = "client" })
  local place = CreateUI(screen, "XWin", "gui_place")
  InitObject(place, { child_align = "client" })
end
