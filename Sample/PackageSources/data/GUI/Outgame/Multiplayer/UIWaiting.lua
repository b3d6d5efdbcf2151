-- The waiting dialog of the online steps: it covers its page, so that no click reaches the page
-- while the step runs, and shows a framed box in the middle with the waiting text and the Cancel
-- button ("btnCancel"), which the dialog shows only when the step may be cancelled.
local dir = "data\\GUI\\common\\"

function InitUI(dialog)
  InitObject(dialog, { child_align = "client" })
  local box = CreateUI(dialog, "Panel", "window")
  InitObject(box, {
    child_align = "center", width = 300, height = 104,
    sprite = "texture:" .. dir .. "list.dds, src-rect:16|0|32|16, mode:border, border:2",
  })
  local text = CreateUI(box, "Label", "stWaitText")
  InitObject(text, { left = 12, top = 16, width = 276, height = 24, text = "$MP_WAITING_TEXT" })
  local cancel = CreateUI(box, "TextButton", "btnCancel")
  InitObject(cancel, {
    left = 100, top = 64, width = 100, height = 28, text = "$MP_WAITING_CANCEL", text_align = "center",
    text_valign = "middle", sound_press = "click",
  })
end
