-- The LAN page: the player's nickname for the local network and the button that enters LAN play.
-- The page fills the page area of the main menu (400 x 408).
IncludeScript("data\\GUI\\common\\front_layout.lua")
local dir = "data\\GUI\\common\\"
local frame = "texture:" .. dir .. "hint.dds, src-rect:0|0|32|32, mode:border, border:6"

local control = FrontControl

function InitUI(page)
  FrontInit(page, "XWin", { left = 0, top = 0, width = 400, height = 408 })
  local panel = control(page, "Panel", "lan_bk", { left = 0, top = 0, width = 400, height = 120, sprite = frame })
  control(panel, "Label", "lbNickname", { left = 12, top = 16, text = "Nickname" })
  control(panel, "Edit", "edNickname", { left = 100, top = 12, width = 288, height = 24, max_chars = 64 })
  control(panel, "TextButton", "btnStartLANGame", {
    left = 268, top = 76, width = 120, height = 28, text = "Start", text_align = "center", text_valign = "middle",
  })
end
