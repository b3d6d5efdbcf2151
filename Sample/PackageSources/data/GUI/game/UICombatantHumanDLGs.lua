-- The player's file dialogs (replay command macros, unit dispositions): loading picks a name from
-- the list; saving takes a typed name, which a click on the list fills in.
local dir = "data\\GUI\\common\\"
local frame = "texture:" .. dir .. "list.dds, src-rect:16|0|32|16, mode:border, border:2"

local function FileDialog(dialog, title, height)
  InitObject(dialog, { child_align = "screen" })
  local window = CreateUI(dialog, "Sprite", "window")
  InitObject(window, { child_align = "center", width = 320, height = height, sprite = frame })
  local caption = CreateUI(window, "Label", "lbTitle")
  InitObject(caption, { left = 10, top = 8, text = title })
  local row = CreateUI(window, "XWin", "buttons")
  InitObject(row, { child_align = "bottom", height = 36 })
  for _, button in ipairs({ { "btnOk", "OK", 100 }, { "btnCancel", "Cancel", 196 } }) do
    local b = CreateUI(row, "TextButton", button[1])
    InitObject(b, { left = button[3], top = 6, width = 86, height = 26, text = button[2], text_align = "center",
                    text_valign = "middle" })
  end
  return window
end

function InitDlgLoadDisposition(dialog)
  local window = FileDialog(dialog, "Load", 320)
  local list = CreateUI(window, "ListBox", "lbxFileList")
  InitObject(list, { left = 10, top = 36, width = 300, height = 238 })
end

function InitDlgSaveDisposition(dialog)
  local window = FileDialog(dialog, "Save", 350)
  local name = CreateUI(window, "Edit", "edFileName")
  InitObject(name, { left = 10, top = 280, width = 300, height = 24, max_chars = 64 })
  local list = CreateUI(window, "ListBox", "lbxFileList")
  InitObject(list, { left = 10, top = 36, width = 300, height = 238 })
end
