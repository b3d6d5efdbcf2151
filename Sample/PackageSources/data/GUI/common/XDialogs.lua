-- The interface's small dialogs: the tool message box (a message and a row of OK, Cancel, Yes and
-- No, of which the box shows those it is asked for) and the simple input dialog (a description
-- and one edit field). Each covers the screen and centres its frame "window", which the dialog
-- grows to its text.
local dir = "data\\GUI\\common\\"
local frame = "texture:" .. dir .. "list.dds, src-rect:16|0|32|16, mode:border, border:2"

local function Frame(dialog, height)
  InitObject(dialog, { child_align = "screen" })
  local window = CreateUI(dialog, "Sprite", "window")
  InitObject(window, { child_align = "center", width = 400, height = height, sprite = frame })
  return window
end

local function Buttons(window, buttons)
  local row = CreateUI(window, "XWin", "buttons")
  InitObject(row, { child_align = "bottom", height = 44 })
  for _, button in ipairs(buttons) do
    local b = CreateUI(row, "TextButton", button[1])
    InitObject(b, { left = button[3], top = 8, width = 86, height = 26, text = button[2], text_align = "center",
                    text_valign = "middle" })
  end
end

function ToolMessageBox(dialog)
  local window = Frame(dialog, 110)
  local message = CreateUI(window, "Label", "lbMessage")
  InitObject(message, { left = 16, top = 16, text = "" })
  Buttons(window, { { "btnOk", "OK", 20 }, { "btnYes", "Yes", 20 }, { "btnNo", "No", 116 },
                    { "btnCancel", "Cancel", 212 } })
end

function SimpleInputDialog(dialog)
  local window = Frame(dialog, 140)
  local description = CreateUI(window, "Label", "lbDescription")
  InitObject(description, { left = 16, top = 16, text = "" })
  local value = CreateUI(window, "Edit", "edValue")
  InitObject(value, { left = 16, top = 52, width = 368, height = 24, max_chars = 256 })
  Buttons(window, { { "btnOk", "OK", 200 }, { "btnCancel", "Cancel", 296 } })
end
