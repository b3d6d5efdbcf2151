-- The tutorial's task panel in the upper part of the screen: the task dialog with the task's
-- icon and text, and the buttons to the next step and back. The tutorial HUD narrows the dialog
-- while the reinforcement panel on the right is open.
local white = "texture:data\\GUI\\white.dds"

function InitUI(panel)
  InitObject(panel, { child_align = "screen", transparent = 1 })

  local dialog = CreateUI(panel, "Sprite", "tutorialDlg")
  InitObject(dialog, { left = 200, top = 48, width = 880, height = 96, sprite = white, color = "0x203040",
                       alpha = 0.85 })
  local icon = CreateUI(dialog, "Sprite", "cpIconTutorial")
  InitObject(icon, { left = 8, top = 8, width = 80, height = 80 })
  local text = CreateUI(dialog, "Label", "lbTextTutorial")
  InitObject(text, { left = 96, top = 8, width = 680, height = 80, color = "0xFFFFFFFF", text = "" })

  local next = CreateUI(dialog, "TextButton", "btNext")
  InitObject(next, { left = 784, top = 8, width = 88, height = 36, text = "Next", text_align = "center",
                     text_valign = "middle" })
  local back = CreateUI(dialog, "TextButton", "btRollback")
  InitObject(back, { left = 784, top = 52, width = 88, height = 36, text = "Back", text_align = "center",
                     text_valign = "middle" })
end
