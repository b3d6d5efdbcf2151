-- The Internet page: the login sub-page (saved profiles) and the new-profile sub-page over each
-- other, each with its status line; the page shows one of them at a time. The page fills the page
-- area of the main menu (400 x 408).
IncludeScript("data\\GUI\\common\\front_layout.lua")
local dir = "data\\GUI\\common\\"
local frame = "texture:" .. dir .. "hint.tga, src-rect:0|0|32|32, mode:border, border:6"

local function subpage(page, kind, name)
  local sub = CreateUI(page, kind, name)
  -- A sub-page is a plain window: its frame is a picture of its own under the status line.
  FrontInit(sub, kind, { left = 0, top = 0, width = 400, height = 408, visible = 0 })
  local back = FrontControl(sub, "Sprite", "", { child_align = "client", sprite = frame })
  local status = FrontControl(sub, "Label", "lbInetStatus", { left = 12, top = 16, width = 376, height = 48, layout = "fixed" })
end

function InitUI(page)
  FrontInit(page, "XWin", { left = 0, top = 0, width = 400, height = 408 })
  subpage(page, "FrontPageInetLogin", "pageInetLogin")
  subpage(page, "FrontPageInetProfile", "pageInetProfile")
end
