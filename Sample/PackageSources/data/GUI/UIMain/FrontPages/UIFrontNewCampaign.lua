-- The new-campaign page: one panel per campaign ("usa" above, "ger" below) with the campaign's
-- picture, caption and description (filled from the campaign data), its difficulty list and its
-- start button. The page fills the page area of the main menu (400 x 408).
IncludeScript("data\\GUI\\common\\front_layout.lua")
local dir = "data\\GUI\\common\\"
local frame = "texture:" .. dir .. "hint.dds, src-rect:0|0|32|32, mode:border, border:6"

local control = FrontControl

local function campaign(page, key, top)
  local panel = control(page, "Panel", "camping_bk_" .. key, { left = 0, top = top, width = 400, height = 200, sprite = frame })
  control(panel, "Sprite", "sprCampaignSprite", { left = 12, top = 12, width = 128, height = 96 })
  control(panel, "TextButton", "btnCampingTitle", {
    left = 152, top = 12, width = 236, height = 24, text_align = "left", text_valign = "middle",
  })
  control(panel, "Label", "lbCampingDescription", { left = 152, top = 42, width = 236, height = 66, layout = "fixed" })
  control(panel, "Label", "lbDifficulty_" .. key, { left = 12, top = 124, text = "Difficulty" })
  control(panel, "ComboBox", "cbDifficultyLevel_" .. key, { left = 100, top = 120, width = 150, height = 20 })
  control(panel, "TextButton", "btnStartCampaign_" .. key, {
    left = 268, top = 156, width = 120, height = 28, text = "Start", text_align = "center", text_valign = "middle",
  })
end

function InitUI(page)
  FrontInit(page, "XWin", { left = 0, top = 0, width = 400, height = 408 })
  campaign(page, "usa", 0)
  campaign(page, "ger", 208)
end
