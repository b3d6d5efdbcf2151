-- The Internet page: the login sub-page (saved profiles) and the new-profile sub-page over each
-- other; the page shows one of them at a time. The page fills the page area of the main menu
-- (400 x 408).
IncludeScript("data\\GUI\\common\\front_layout.lua")
local dir = "data\\GUI\\common\\"
local frame = "texture:" .. dir .. "hint.tga, src-rect:0|0|32|32, mode:border, border:6"

local function subpage(page, kind, name)
  local sub = CreateUI(page, kind, name)
  -- A sub-page is a plain window: its frame is a picture of its own.
  FrontInit(sub, kind, { left = 0, top = 0, width = 400, height = 408, visible = 0 })
  FrontControl(sub, "Sprite", "", { child_align = "client", sprite = frame })
  return sub
end

local function button(parent, name, text, fields)
  fields.text = text
  fields.text_align = "center"
  fields.text_valign = "middle"
  return FrontControl(parent, "TextButton", name, fields)
end

-- The saved accounts over the password line, the remember box and the buttons; the notification
-- line (the reason a login failed) at the foot.
local function login(page)
  local sub = subpage(page, "FrontPageInetLogin", "pageInetLogin")
  FrontControl(sub, "ctrlInetProfiles", "cntInetProfiles", {
    left = 8, top = 8, width = 384, height = 224, step_y = 56,
    sprite = "texture:" .. dir .. "list.tga, src-rect:0|0|16|16, mode:border, border:2",
  })
  FrontControl(sub, "Label", "lbPassword", { left = 12, top = 244, text = "Password" })
  FrontControl(sub, "Edit", "edtPassword", { left = 100, top = 240, width = 288, height = 24, max_chars = 30, password_char = "*" })
  FrontControl(sub, "CheckBox", "chkRemember", { left = 100, top = 272, width = 16, height = 16 })
  FrontControl(sub, "Label", "lbRemember", { left = 124, top = 272, text = "Remember the password" })
  button(sub, "btnForgotPassword", "Forgot password", { left = 12, top = 300, width = 170, height = 28 })
  button(sub, "btnAddNewProfile", "New account", { left = 190, top = 300, width = 120, height = 28 })
  button(sub, "btnStart", "Start", { left = 318, top = 300, width = 70, height = 28 })
  FrontControl(sub, "Label", "lblNotification", { left = 12, top = 340, width = 376, height = 60, layout = "fixed" })
end

-- Until accounts can be made here the new-profile sub-page says why online play cannot start.
local function profile(page)
  local sub = subpage(page, "FrontPageInetProfile", "pageInetProfile")
  FrontControl(sub, "Label", "lbInetStatus", { left = 12, top = 16, width = 376, height = 48, layout = "fixed" })
end

function InitUI(page)
  FrontInit(page, "XWin", { left = 0, top = 0, width = 400, height = 408 })
  login(page)
  profile(page)
end
