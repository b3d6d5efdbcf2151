-- The Internet login page's list item: one saved account with its nick, e-mail, last login,
-- tactical skill, one rank picture per army and the button that deletes the account from the
-- list. The item is one row of the page's list (384 x 56).
IncludeScript("data\\GUI\\common\\front_layout.lua")
local dir = "data\\GUI\\common\\"

function InitProfileInfo(item)
  InitObject(item, {
    sprite_selected = "texture:" .. dir .. "list.dds, src-rect:16|0|32|16, mode:border, border:2",
    sprite_over = "texture:" .. dir .. "list.dds, src-rect:32|0|48|16, mode:border, border:2",
    text_color_normal = 0xC8C8C8,
    text_color_selected = 0xFFE080,
    text_color_over = 0xFFFFFF,
  })
  FrontControl(item, "Label", "lblNickname", { left = 6, top = 4, width = 150, height = 20 })
  FrontControl(item, "Label", "lblEmail", { left = 6, top = 28, width = 150, height = 20 })
  FrontControl(item, "Label", "lblLastAccess", { left = 160, top = 28, width = 140, height = 20 })
  FrontControl(item, "Label", "lblTacticalSkill", { left = 160, top = 4, width = 40, height = 20 })
  for army = 0, 2 do
    FrontControl(item, "HttpSprite", "sptArmyRank_" .. army, { left = 204 + army * 32, top = 4, width = 28, height = 20 })
  end
  FrontControl(item, "TextButton", "btnDel", {
    left = 306, top = 16, width = 70, height = 24, text = "Delete", text_align = "center", text_valign = "middle",
  })
end

-- The dialog that adds a further nickname to an existing account: it covers the account page, so
-- that no click reaches the page while it is open, and shows a framed box with the nick field,
-- the create button and two ways to close it (the cross in the corner and the Cancel button).
function InitCreateNewNick(dialog)
  InitObject(dialog, { child_align = "client" })
  local box = CreateUI(dialog, "Panel", "window")
  InitObject(box, {
    child_align = "center", width = 420, height = 150,
    sprite = "texture:" .. dir .. "list.dds, src-rect:16|0|32|16, mode:border, border:2",
  })
  FrontControl(box, "Label", "lblNewNickTitle", { left = 8, top = 6, width = 200, height = 20, text = "New nickname" })
  FrontControl(box, "TextButton", "btnClose", {
    left = 234, top = 4, width = 20, height = 20, text = "x", text_align = "center", text_valign = "middle",
  })
  FrontControl(box, "Edit", "edNick", { left = 8, top = 32, width = 246, height = 22, max_chars = 20 })
  FrontControl(box, "TextButton", "btnCreate", {
    left = 8, top = 62, width = 120, height = 24, text = "Create", text_align = "center", text_valign = "middle",
  })
  FrontControl(box, "TextButton", "btnClose2", {
    left = 134, top = 62, width = 120, height = 24, text = "Cancel", text_align = "center", text_valign = "middle",
  })
end
