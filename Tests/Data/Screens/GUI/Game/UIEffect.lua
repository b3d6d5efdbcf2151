-- Effects of the battle screen: a screen names the one it wants after a colon.
function FancyFlashWarning(window)
  InitObject(window, { tag = 7 })
  local warning = CreateUI(window, "XWin", "Warning")
  InitObject(warning, { child_align = "top_center", width = 200, height = 24, margin_top = 40,
                        hint = "$HINT_WARNING" })
end

-- Not called by "UIEffect.lua:FancyFlashWarning".
function InitUI(window)
  InitObject(window, { tag = 1 })
end
