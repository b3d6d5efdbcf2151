-- The sample screen's confirmation: a modal dialog over the screen's window that asks whether to
-- keep the settings and answers with its OK (1) or Cancel (2). Its window takes the title bar's
-- image, so that it stands out from the screen behind it; the buttons take the skin's.
local dir = "data\\GUI\\common\\"

function InitConfirm(dialog)
  InitObject(dialog, { left = 60, top = 60, width = 200, height = 120 })
  local window = CreateUI(dialog, "Panel", "window")
  InitObject(window, {
    child_align = "client", padding = 6,
    sprite = "texture:" .. dir .. "list.dds, src-rect:16|0|32|16, mode:border, border:2",
  })
  local question = CreateUI(window, "Label", "Question")
  InitObject(question, { left = 6, top = 12, text = "Keep these settings?" })
  for _, button in ipairs({ { "btnOk", "OK", 4 }, { "btnCancel", "Cancel", 98 } }) do
    local b = CreateUI(window, "TextButton", button[1])
    InitObject(b, { left = button[3], top = 70, width = 86, text = button[2], text_align = "center",
                    text_valign = "middle" })
  end
end
