-- A new-campaign page whose "usa" panel has no difficulty list.
local function control(parent, kind, name, fields)
  local w = CreateUI(parent, kind, name)
  InitObject(w, fields)
  return w
end

function InitUI(page)
  InitObject(page, { left = 0, top = 0, width = 400, height = 400 })
  for index, key in ipairs({ "usa", "ger" }) do
    local panel = control(page, "Panel", "camping_bk_" .. key, { left = 0, top = (index - 1) * 200, width = 400, height = 190 })
    control(panel, "Sprite", "sprCampaignSprite", { left = 0, top = 0, width = 64, height = 64 })
    control(panel, "TextButton", "btnCampingTitle", { left = 80, top = 0, width = 200, height = 20 })
    control(panel, "Label", "lbCampingDescription", { left = 80, top = 30, width = 200, height = 20 })
    if key ~= "usa" then control(panel, "ComboBox", "cbDifficultyLevel_" .. key, { left = 80, top = 100, width = 100, height = 20 }) end
    control(panel, "Button", "btnStartCampaign_" .. key, { left = 200, top = 140, width = 100, height = 30 })
  end
end
