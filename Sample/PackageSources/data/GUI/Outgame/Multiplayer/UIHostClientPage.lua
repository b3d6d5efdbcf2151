-- The staging pages of a stage: InitUIHost builds the host's page (the game type, the scenario
-- list with the chosen scenario's picture, the two resources settings, the rows, the chat, Cancel
-- and Start), InitUIClient the page of a copy that joined (what the host chose as texts, the rows,
-- the chat, Cancel and the ready button); both have the ranked and passworded icons. The rows'
-- container ("ctrlSlotsContainer") and the chat panel ("ctrlChat") are the network page's own
-- controls; the panel's parts come from UIChat.lua.
IncludeScript("data\\GUI\\Outgame\\Multiplayer\\UIChat.lua")
local dir = "data\\GUI\\common\\"
local list_sprite = "texture:" .. dir .. "list.dds, src-rect:0|0|16|16, mode:border, border:2"

local function control(parent, kind, name, fields)
  local window = CreateUI(parent, kind, name)
  InitObject(window, fields)
  return window
end

local function button(page, name, text, left)
  control(page, "TextButton", name, {
    left = left, top = 640, width = 140, height = 28, text = text, text_align = "center",
    text_valign = "middle", sound_press = "click",
  })
end

-- What both pages show alike: the picture, the rows and the chat.
local function common(page)
  InitObject(page, { child_align = "client" })
  control(page, "Sprite", "sprMissionMap", { left = 300, top = 56, width = 256, height = 160 })
  control(page, "ctrlSlotsContainer", "cntSlots", { left = 20, top = 280, width = 600, height = 240, direction = "bottom" })
  local chat = CreateUI(page, "ctrlChat", "ctrlChat")
  if chat ~= nil then
    InitUI(chat)
    InitObject(chat, { left = 640, top = 280 })
  end
  button(page, "btnCancel", "$MP_STAGE_CANCEL", 20)
  -- Whether the game is ranked or passworded (the Internet pages show them, hidden otherwise).
  local icons = control(page, "Container", "cntGameIcons", { left = 300, top = 224, width = 80, height = 24, direction = "right" })
  control(icons, "Sprite", "sprRankedGame", {
    width = 24, height = 24, visible = 0, sprite = "texture:" .. dir .. "list.dds, src-rect:0|0|16|16",
  })
  control(icons, "Sprite", "sprPasswordedGame", {
    width = 24, height = 24, visible = 0, sprite = "texture:" .. dir .. "list.dds, src-rect:0|0|16|16",
  })
end

local function caption(page, text, left, top)
  control(page, "Label", "", { left = left, top = top, width = 160, height = 20, text = text })
end

-- The two resources settings under their captions: lists on the host's page, labels on a client's.
local function resources(page, kind, prefix)
  local height = kind == "ComboBox" and 22 or 20
  caption(page, "$MP_STAGE_RESOURCES_INCREASE", 580, 58)
  control(page, kind, prefix .. "ResourcesIncrease", { left = 740, top = 56, width = 160, height = height })
  caption(page, "$MP_STAGE_RESOURCES_QUANTITY", 580, 92)
  control(page, kind, prefix .. "ResourcesQuantity", { left = 740, top = 90, width = 160, height = height })
end

function InitUIHost(page)
  common(page)
  caption(page, "$MP_STAGE_GAME_TYPE", 20, 22)
  control(page, "ComboBox", "lbGameType", { left = 120, top = 20, width = 160, height = 22 })
  control(page, "ListBox", "lbScenarios", { left = 20, top = 56, width = 260, height = 200, sprite = list_sprite })
  resources(page, "ComboBox", "cb")
  button(page, "btnStart", "$MP_STAGE_START", 480)
end

function InitUIClient(page)
  common(page)
  control(page, "Label", "txtScenarioName", { left = 300, top = 22, width = 256, height = 22 })
  resources(page, "Label", "txt")
  button(page, "btnReadyStatus", "$CLIENT_STATUS_BTN_READY", 480)
end
