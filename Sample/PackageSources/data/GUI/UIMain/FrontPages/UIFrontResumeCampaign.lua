-- The resume-campaign page: one panel per campaign ("usa" above, "ger" below). While a campaign is
-- in progress its panel shows the progress, the mission to play next (caption, preview text and
-- picture: "<recource_dir>/<scenario>.dds", else "<recource_dir>/<unknown_mission_sprite>"), its
-- difficulty list and its continue button; otherwise only the line that there is nothing to
-- continue. The page fills the page area of the main menu (400 x 408).
IncludeScript("data\\GUI\\common\\front_layout.lua")
local dir = "data\\GUI\\common\\"
local frame = "texture:" .. dir .. "hint.dds, src-rect:0|0|32|32, mode:border, border:6"

local control = FrontControl

local function campaign(page, key, top)
  local panel = control(page, "Panel", "campaign_bk_" .. key, { left = 0, top = top, width = 400, height = 200, sprite = frame })
  local progress = control(panel, "XWin", "progress_bk", { left = 12, top = 12, width = 376, height = 20 })
  control(progress, "Label", "lbMissionProgressTitle", { left = 0, top = 0, text = "Mission" })
  control(progress, "Label", "lbMissionProgress", { left = 100, top = 0, width = 276, height = 20 })
  local disabled = control(panel, "XWin", "campaign_disabled_" .. key, { left = 12, top = 12, width = 376, height = 176 })
  control(disabled, "Label", "lbCampaignDisabled", { left = 0, top = 0, text = "No campaign to continue" })
  local client = control(panel, "XWin", "client_bk_" .. key, { left = 12, top = 36, width = 376, height = 152 })
  control(client, "Sprite", "sprMissionSprite", { left = 0, top = 0, width = 96, height = 72 })
  control(client, "TextButton", "btnMissionTitle", {
    left = 108, top = 0, width = 268, height = 24, text_align = "left", text_valign = "middle",
  })
  control(client, "Label", "lbMissionDescription", { left = 108, top = 28, width = 268, height = 44, layout = "fixed" })
  control(client, "Label", "lbDifficulty_" .. key, { left = 0, top = 88, text = "Difficulty" })
  control(client, "ComboBox", "cbDifficultyLevel_" .. key, { left = 88, top = 84, width = 150, height = 20 })
  control(client, "TextButton", "btnContinueCampaign_" .. key, {
    left = 256, top = 120, width = 120, height = 28, text = "Continue", text_align = "center", text_valign = "middle",
  })
end

function InitUI(page)
  FrontInit(page, "XWin", {
    left = 0, top = 0, width = 400, height = 408,
    recource_dir = "data/GUI/Scenarious/loading", unknown_mission_sprite = "common_sample_mission.dds",
  })
  campaign(page, "usa", 0)
  campaign(page, "ger", 208)
end
