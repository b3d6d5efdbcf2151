-- The chat panel of the multiplayer pages: the message list ("lbMessages", wrapped lines), the
-- edit box ("edEdit") with its send button ("btnSend"), and the instant messenger's open and
-- close buttons ("btnMaximize", "btnMinimize") with the two highlights that flash while the
-- messenger has news ("sprHighlight", "sprHighlight2"). The panel itself is the current UI; the
-- pages size and place it. Player lines take "color_message", system lines "color_system".

function InitUI(panel)
  InitObject(panel, {
    width = 400, height = 240, color_message = 0xFFFFD040, color_system = 0xFFA0A8B0,
  })
  local list = CreateUI(panel, "AutoWrappedListBox", "lbMessages")
  InitObject(list, { left = 8, top = 8, width = 356, height = 188 })
  local edit = CreateUI(panel, "Edit", "edEdit")
  InitObject(edit, { left = 8, top = 204, width = 300, height = 24, max_chars = 200 })
  local send = CreateUI(panel, "TextButton", "btnSend")
  InitObject(send, {
    left = 316, top = 204, width = 76, height = 24, text = "$MP_CHAT_SEND", text_align = "center",
    text_valign = "middle", sound_press = "click",
  })
  local maximize = CreateUI(panel, "Button", "btnMaximize")
  InitObject(maximize, { left = 372, top = 8, width = 20, height = 20, sound_press = "click" })
  local minimize = CreateUI(panel, "Button", "btnMinimize")
  InitObject(minimize, { left = 372, top = 8, width = 20, height = 20, sound_press = "click" })
  local highlight = CreateUI(panel, "FlashSprite", "sprHighlight")
  InitObject(highlight, { attach = "btnMaximize", border_size = 2, flash_time = 0.5, color = 0xFFFFD040 })
  local highlight2 = CreateUI(panel, "FlashSprite", "sprHighlight2")
  InitObject(highlight2, { attach = "btnMinimize", border_size = 2, flash_time = 0.5, color = 0xFFFFD040 })
end
