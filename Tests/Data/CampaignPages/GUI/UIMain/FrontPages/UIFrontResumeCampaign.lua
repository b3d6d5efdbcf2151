-- A resume-campaign page whose "usa" panel has no progress label.
local function control(parent, kind, name, fields)
  local w = CreateUI(parent, kind, name)
  InitObject(w, fields)
  return w
end

function InitUI(page)
  InitObject(page, { left = 0, top = 0, width = 400, height = 400, recource_dir = "pictures", unknown_mission_sprite = "none.dds" })
  for index, key in ipairs({ "usa", "ger" }) do
    local panel = control(page, "Panel", "campaign_bk_" .. key, { left = 0, top = (index - 1) * 200, width = 400, height = 190 })
    control(panel, "XWin", "progress_bk", { left = 0, top = 0, width = 400, height = 20 })
    control(panel, "XWin", "campaign_disabled_" .. key, { left = 0, top = 0, width = 400, height = 20 })
    local client = control(panel, "XWin", "client_bk_" .. key, { left = 0, top = 20, width = 400, height = 170 })
    if key ~= "usa" then control(client, "Label", "lbMissionProgress", { left = 0, top = 0, width = 100, height = 20 }) end
    control(client, "TextButton", "btnMissionTitle", { left = 0, top = 30, width = 200, height = 20 })
    control(client, "Label", "lbMissionDescription", { left = 0, top = 60, width = 200, height = 20 })
    control(client, "Sprite", "sprMissionSprite", { left = 220, top = 0, width = 64, height = 64 })
    control(client, "ComboBox", "cbDifficultyLevel_" .. key, { left = 0, top = 100, width = 100, height = 20 })
    control(client, "Button", "btnContinueCampaign_" .. key, { left = 200, top = 140, width = 100, height = 30 })
  end
end
