-- The console window: across the top of the screen, the output above, the command line at the
-- bottom, and along the right the filter field and the two channel boxes (common records and
-- events), all over a panel. The window sizes itself to the screen's width.
function InitUI(console)
  InitObject(console, { left = 0, top = 0, width = 1280, height = 100, padding = 4 })
  -- The panel behind everything: the output and the fields stand on it, never on the game.
  local panel = CreateUI(console, "Panel", "backplane")
  InitObject(panel, {
    child_align = "client", margin = -4,
    sprite = "texture:data\\GUI\\common\\hint.dds, src-rect:0|0|32|32, mode:border, border:6",
  })
  local side = CreateUI(console, "XWin", "side")
  InitObject(side, { child_align = "right", width = 160 })
  local filter = CreateUI(side, "Edit", "edFilter")
  InitObject(filter, { child_align = "top", height = 22, max_chars = 64 })
  local common = CreateUI(side, "CheckBox", "chbCommon")
  InitObject(common, { child_align = "top", height = 18 })
  local events = CreateUI(side, "CheckBox", "chbEvents")
  InitObject(events, { child_align = "top", height = 18 })
  local line = CreateUI(console, "UIConsoleCommandEdit", "edCmdLine")
  InitObject(line, { child_align = "bottom", height = 22, max_chars = 256 })
  -- The newest lines that fit, the last one just above the command line.
  local log = CreateUI(console, "Label", "log")
  InitObject(log, { child_align = "client", margin_right = 164, margin_bottom = 24, layout = "fixed",
                    text_align = "left", text_valign = "bottom", text = "" })
end
