-- The Internet screen's pages before a staging room. Each covers the games-room page, so that no
-- click reaches it while the page is open, and shows a framed box ("window") with its fields, the
-- button that goes on and two ways to close it (the cross in the corner and the Cancel button).
-- The password fields show a star for every character typed.
IncludeScript("data\\GUI\\common\\front_layout.lua")
local dir = "data\\GUI\\common\\"

local function Frame(page, height, title)
  InitObject(page, { child_align = "client" })
  local box = CreateUI(page, "Panel", "window")
  InitObject(box, {
    child_align = "center", width = 320, height = height,
    sprite = "texture:" .. dir .. "list.tga, src-rect:16|0|32|16, mode:border, border:2",
  })
  FrontControl(box, "Label", "lblTitle", { left = 8, top = 6, width = 260, height = 20, text = title })
  FrontControl(box, "TextButton", "btnClose", {
    left = 294, top = 4, width = 20, height = 20, text = "x", text_align = "center", text_valign = "middle",
  })
  return box
end

local function Buttons(box, top, name, text)
  FrontControl(box, "TextButton", name, {
    left = 8, top = top, width = 148, height = 24, text = text, text_align = "center", text_valign = "middle",
    sound_press = "click",
  })
  FrontControl(box, "TextButton", "btnClose2", {
    left = 164, top = top, width = 148, height = 24, text = "$MP_STAGE_PAGE_CANCEL", text_align = "center",
    text_valign = "middle", sound_press = "click",
  })
end

function InitCreateStagePage(page)
  local box = Frame(page, 190, "$MP_CREATE_STAGE_TITLE")
  FrontControl(box, "Label", "lblStageName", { left = 8, top = 32, width = 300, height = 20, text = "$MP_CREATE_STAGE_NAME" })
  FrontControl(box, "Edit", "edStageName", { left = 8, top = 54, width = 304, height = 22, max_chars = 32 })
  FrontControl(box, "CheckBox", "chkRanked", { left = 8, top = 84, width = 300, height = 20, text = "$MP_CREATE_STAGE_RANKED" })
  FrontControl(box, "CheckBox", "chkPassworded", {
    left = 8, top = 108, width = 300, height = 20, text = "$MP_CREATE_STAGE_PASSWORDED",
  })
  FrontControl(box, "Edit", "edPassword", {
    left = 8, top = 130, width = 304, height = 22, max_chars = 32, password_char = "*",
  })
  Buttons(box, 160, "btnCreate", "$MP_CREATE_STAGE_CREATE")
end

function InitJoinStagePage(page)
  local box = Frame(page, 120, "$MP_JOIN_STAGE_TITLE")
  FrontControl(box, "Label", "lblPassword", { left = 8, top = 32, width = 300, height = 20, text = "$MP_JOIN_STAGE_PASSWORD" })
  FrontControl(box, "Edit", "edPassword", {
    left = 8, top = 54, width = 304, height = 22, max_chars = 32, password_char = "*",
  })
  Buttons(box, 88, "btnJoin", "$MP_JOIN_STAGE_JOIN")
end
