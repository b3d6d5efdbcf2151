-- The Internet page: the login sub-page (saved profiles) and the new-profile sub-page over each
-- other; the page shows one of them at a time. The page fills the page area of the main menu
-- (400 x 408).
IncludeScript("data\\GUI\\common\\front_layout.lua")
local dir = "data\\GUI\\common\\"
local frame = "texture:" .. dir .. "hint.dds, src-rect:0|0|32|32, mode:border, border:6"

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
    sprite = "texture:" .. dir .. "list.dds, src-rect:0|0|16|16, mode:border, border:2",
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

-- The account sub-page: an existing account's log-in with its unique nicks (step 1 the e-mail and
-- the password, step 2 the nick, faded until the log-in), over a new account with its first nick.
-- Each section has its notification line (the reason a step failed), shown only with a text.
local function label(parent, name, text, fields)
  fields.text = text
  return FrontControl(parent, "Label", name, fields)
end

local function edit(parent, name, top, fields)
  fields.left = 100
  fields.top = top
  fields.width = fields.width or 288
  fields.height = 22
  return FrontControl(parent, "Edit", name, fields)
end

-- The e-mail line, the password line (always masked) and the remember box of a section.
local function fields(parent, section, remember, top)
  label(parent, "lb" .. section .. "EMail", "E-mail", { left = 12, top = top + 2 })
  edit(parent, "ed" .. section .. "EMail", top, { max_chars = 50 })
  label(parent, "lb" .. section .. "Password", "Password", { left = 12, top = top + 28 })
  edit(parent, "ed" .. section .. "Password", top + 26, { width = 150, max_chars = 30, password_char = "*" })
  FrontControl(parent, "CheckBox", remember, { left = 258, top = top + 29, width = 16, height = 16 })
  label(parent, "lb" .. section .. "Remember", "Remember", { left = 280, top = top + 28 })
end

local function notification(parent, sprite, text, top, height)
  FrontControl(parent, "Sprite", sprite, {
    left = 8, top = top, width = 384, height = height, visible = 0,
    sprite = "texture:" .. dir .. "list.dds, src-rect:16|0|32|16, mode:border, border:2",
  })
  FrontControl(parent, "Label", text, { left = 12, top = top + 2, width = 376, height = height - 4, layout = "fixed" })
end

local function existing(sub)
  label(sub, "lbExistTitle", "I have an account", { left = 12, top = 6 })
  fields(sub, "Exist", "chkExistRemember", 28)
  button(sub, "btnExistForgotPassword", "Forgot password", { left = 12, top = 80, width = 170, height = 24 })
  button(sub, "btnExistLogin", "Log in", { left = 300, top = 80, width = 88, height = 24 })
  FrontControl(sub, "Sprite", "sprStep2", { left = 8, top = 110, width = 384, height = 18 })
  label(sub, "lblChooseNick_enabled", "Choose your nickname", { left = 12, top = 110, text_color = 0xFFE080 })
  label(sub, "lblChooseNick_disabled", "Log in to choose a nickname", { left = 12, top = 110, text_color = 0x808080 })
  FrontControl(sub, "ListBox", "lbExistNicks", {
    left = 12, top = 132, width = 260, height = 60,
    sprite = "texture:" .. dir .. "list.dds, src-rect:0|0|16|16, mode:border, border:2",
  })
  -- Over the list while it cannot be used: it takes the clicks and dims the list.
  FrontControl(sub, "Sprite", "sprNicksFader", {
    left = 12, top = 132, width = 260, height = 60, alpha = 0.5,
    sprite = "texture:" .. dir .. "hint.dds, src-rect:0|0|32|32, mode:border, border:6",
  })
  button(sub, "btnExistNewNick", "New nickname", { left = 280, top = 132, width = 108, height = 26 })
  button(sub, "btnExistStart", "Start", { left = 280, top = 166, width = 108, height = 26 })
  notification(sub, "sprExistNotification", "lblExistNotification", 196, 30)
end

local function newAccount(sub)
  label(sub, "lbNewTitle", "I am new here", { left = 12, top = 234 })
  fields(sub, "New", "chkNewRemebmer", 256)
  label(sub, "lbPrefNick", "Nickname", { left = 12, top = 310 })
  -- The nick field's highlight, shown when the page calls for the player's eye.
  FrontControl(sub, "Sprite", "FlashNick", {
    left = 96, top = 306, width = 162, height = 26, visible = 0,
    sprite = "texture:" .. dir .. "list.dds, src-rect:32|0|48|16, mode:border, border:2",
  })
  edit(sub, "edPrefNick", 308, { width = 150, max_chars = 20 })
  button(sub, "btnCreateNStart", "Create and start", { left = 264, top = 306, width = 124, height = 26 })
  notification(sub, "sprNewNotification", "lblNewNotification", 340, 60)
end

local function profile(page)
  local sub = subpage(page, "FrontPageInetProfile", "pageInetProfile")
  existing(sub)
  newAccount(sub)
end

function InitUI(page)
  FrontInit(page, "XWin", { left = 0, top = 0, width = 400, height = 408 })
  login(page)
  profile(page)
end
