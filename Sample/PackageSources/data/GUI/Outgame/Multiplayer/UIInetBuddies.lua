-- The three buddy dialogs of the messenger and the Internet page: answer a buddy request, ask
-- someone to become a buddy, remove a buddy. Each covers the screen and shows a framed box (the
-- child "window", which pops up) with the other person's nick or the question, its check boxes and
-- its buttons.
local dir = "data\\GUI\\common\\"
local frame = "texture:" .. dir .. "list.dds, src-rect:16|0|32|16, mode:border, border:2"

local function Box(dialog, height)
  InitObject(dialog, { child_align = "client" })
  local box = CreateUI(dialog, "Panel", "window")
  InitObject(box, { child_align = "center", width = 320, height = height, sprite = frame })
  return box
end

local function Control(parent, kind, name, props)
  local control = CreateUI(parent, kind, name)
  InitObject(control, props)
  return control
end

local function Button(parent, name, left, top, text)
  return Control(parent, "TextButton", name, {
    left = left, top = top, width = 96, height = 28, text = text, text_align = "center",
    text_valign = "middle", sound_press = "click",
  })
end

local function CloseCross(box, name)
  return Button(box, name, 292, 4, "x")
end

-- A request came: allow (and ask back) or ignore (and block).
function InitRequestDecisionPage(dialog)
  local box = Box(dialog, 168)
  Control(box, "Label", "txtNick", { left = 12, top = 16, width = 276, height = 24 })
  Control(box, "CheckBox", "chkAddFriend", { left = 12, top = 48, width = 296, height = 20, text = "$MESSENGER_BUDDY_ADD_BACK" })
  Control(box, "CheckBox", "chkIgnore", { left = 12, top = 76, width = 296, height = 20, text = "$MESSENGER_BUDDY_IGNORE" })
  Button(box, "btnAllow", 48, 124, "$MESSENGER_BUDDY_ALLOW")
  Button(box, "btnIgnore", 176, 124, "$MESSENGER_BUDDY_DENY")
  CloseCross(box, "btnClose")
end

-- Ask the person to become a buddy.
function InitRequestFriendPage(dialog)
  local box = Box(dialog, 120)
  Control(box, "Label", "txtNick", { left = 12, top = 16, width = 276, height = 24 })
  Button(box, "btnRequest", 48, 76, "$MESSENGER_BUDDY_REQUEST")
  Button(box, "btnClose2", 176, 76, "$MESSENGER_BUDDY_CANCEL")
  CloseCross(box, "btnClose")
end

-- Remove the buddy (and block).
function InitRemoveFriendPage(dialog)
  local box = Box(dialog, 140)
  Control(box, "Label", "txtQuestion", { left = 12, top = 16, width = 296, height = 40 })
  Control(box, "CheckBox", "chkIgnore", { left = 12, top = 60, width = 296, height = 20, text = "$MESSENGER_BUDDY_IGNORE" })
  Button(box, "btnYes", 48, 100, "$MESSENGER_BUDDY_YES")
  Button(box, "btnNo", 176, 100, "$MESSENGER_BUDDY_NO")
  CloseCross(box, "btnClose")
end
