-- One row of a stage (InitUISlot, 600 x 56): the row's number, its status list, the player's
-- nick, the race list, the button that asks for the row, the player's ready state, the host's kick
-- button, the row's background and the team separators above and below it (the container shows
-- them where one team ends and the next begins).
-- An Internet row (InitInetClientInfo) has the same controls, its nick label is the Internet
-- screen's profile label, and a small button after the nick opens the player's full profile.
local dir = "data\\GUI\\common\\"

local function control(parent, kind, name, fields)
  local window = CreateUI(parent, kind, name)
  InitObject(window, fields)
  return window
end

local function slotControls(row, nickType)
  InitObject(row, { width = 600, height = 56 })
  control(row, "Sprite", "sptBackground", {
    child_align = "client", sprite = "texture:" .. dir .. "list.dds, src-rect:16|0|32|16, mode:border, border:2",
  })
  control(row, "Label", "lblPos", { left = 8, top = 18, width = 24, height = 20 })
  control(row, "ComboBox", "cbSlotStatus", { left = 40, top = 16, width = 140, height = 22 })
  control(row, nickType, "lblNick", { left = 40, top = 18, width = 140, height = 20 })
  control(row, "ComboBox", "cbRace", { left = 196, top = 16, width = 140, height = 22 })
  control(row, "TextButton", "btnChangePos", {
    left = 352, top = 14, width = 96, height = 26, text = "$MP_SLOT_TAKE", text_align = "center",
    text_valign = "middle", sound_press = "click",
  })
  control(row, "Label", "lblReady", { left = 456, top = 18, width = 80, height = 20 })
  control(row, "TextButton", "btnKick", {
    left = 544, top = 14, width = 48, height = 26, text = "$MP_SLOT_KICK", text_align = "center",
    text_valign = "middle", sound_press = "click",
  })
  control(row, "Sprite", "sptTeamSeparator_top", { child_align = "top", height = 4 })
  control(row, "Sprite", "sptTeamSeparator_bottom", { child_align = "bottom", height = 4 })
end

function InitUISlot(row)
  slotControls(row, "Label")
end

function InitInetClientInfo(row)
  slotControls(row, "UIInetProfileLabel")
  control(row, "TextButton", "btnShowProfile", {
    left = 182, top = 18, width = 12, height = 20, text = "?", text_align = "center", text_valign = "middle",
    sound_press = "click",
  })
end

-- A row of a LAN stage: the same row.
function InitLANClientInfo(row)
  InitUISlot(row)
end
