-- The network pages of the multiplayer screens: the list of the games that can be joined
-- ("ctrlStages", the placeholder row of a new game on top), the list of the players that can be
-- seen ("ctrlPlayers"), the create and join buttons and the chat panel ("ctrlChat", laid out by
-- the chat panel's own file). The Internet page adds the group rooms ("cbRoomList"), automatic
-- matching and the way back; its stage rows mark passworded and ranked games, its player rows
-- show the tactical skill and the profile and buddy buttons. The pages make their lists' and
-- rows' classes; the rows are sized by their lists.
IncludeScript("data\\GUI\\Outgame\\Multiplayer\\UIChat.lua")

local dir = "data\\GUI\\common\\"
local back = "texture:" .. dir .. "list.dds, src-rect:16|0|32|16, mode:border, border:2"
local playing = "texture:" .. dir .. "list.dds, src-rect:0|0|16|16"

local function Control(parent, kind, name, props)
  local control = CreateUI(parent, kind, name)
  InitObject(control, props)
  return control
end

local function Button(page, name, left, text)
  return Control(page, "TextButton", name, {
    left = left, top = 440, width = 160, height = 28, text = text, text_align = "center",
    text_valign = "middle", sound_press = "click",
  })
end

local function Page(page, stagesType, playersType)
  InitObject(page, { child_align = "client" })
  Control(page, "Label", "lblStagesCaption", { left = 20, top = 20, width = 300, height = 20, text = "$MP_NETWORK_GAMES" })
  Control(page, stagesType, "ctrlStages", { left = 20, top = 44, width = 640, height = 380, step_y = 24, sprite = back })
  Control(page, "Label", "lblPlayersCaption", { left = 680, top = 20, width = 300, height = 20, text = "$MP_NETWORK_PLAYERS" })
  Control(page, playersType, "ctrlPlayers", { left = 680, top = 44, width = 280, height = 380, step_y = 22, sprite = back })
  Button(page, "btnStageCreate", 20, "$MP_NETWORK_CREATE")
  Button(page, "btnStageJoin", 200, "$MP_NETWORK_JOIN")
  local chat = CreateUI(page, "ctrlChat", "ctrlChat")
  if chat ~= nil then
    InitUI(chat)
    InitObject(chat, { left = 20, top = 484 })
  end
end

-- A row's column: one line that keeps to its rectangle, a longer text (a game's name, a map's
-- caption, a nick) cut before an ellipsis rather than drawn over the next column.
local function Column(row, name, props)
  props.layout = "fixed"
  props.use_ellipsis = 1
  return Control(row, "Label", name, props)
end

local function StageRow(row)
  InitObject(row, { sprite_selected = back, sprite_over = back, text_color_normal = 0xFFFFFF, text_color_selected = 0xFFDCA4 })
  Column(row, "lblName", { left = 24, top = 2, width = 200, height = 20 })
  Control(row, "Sprite", "sprPlaying", { left = 4, top = 4, width = 16, height = 16, sprite = playing, visible = 0 })
  Column(row, "lblType", { left = 230, top = 2, width = 90, height = 20 })
  Column(row, "lblMap", { left = 324, top = 2, width = 180, height = 20 })
  Column(row, "lblPlayers", { left = 508, top = 2, width = 60, height = 20 })
  Column(row, "lblPing", { left = 572, top = 2, width = 50, height = 20 })
end

local function PlayerRow(row)
  Control(row, "Sprite", "sprPlaying", { left = 4, top = 3, width = 16, height = 16, sprite = playing, visible = 0 })
  Column(row, "lblNickname", { left = 24, top = 2, width = 120, height = 18, text_color = 0xFFFFFFFF })
end

function InitUINetworkLAN(page)
  Page(page, "ctrlLANStagesList", "ctrlLANPlayersList")
end

function InitLANStageInfo(row)
  StageRow(row)
end

function InitLANPlayerInfo(row)
  PlayerRow(row)
end

function InitUINetworkInet(page)
  Page(page, "ctrlInetStagesList", "ctrlInetPlayersList")
  Control(page, "ComboBox", "cbRoomList", { left = 380, top = 440, width = 160, height = 28 })
  Button(page, "btnAutomatch", 560, "$MP_NETWORK_AUTOMATCH")
  Button(page, "btnBack", 800, "$MP_NETWORK_BACK")
end

function InitInetStageInfo(row)
  StageRow(row)
  Control(row, "Sprite", "sprPassworded", { left = 626, top = 4, width = 16, height = 16, sprite = playing, visible = 0 })
  Control(row, "Sprite", "sprRanked", { left = 606, top = 4, width = 16, height = 16, sprite = playing, visible = 0 })
end

function InitInetPlayerInfo(row)
  PlayerRow(row)
  Control(row, "Label", "lblTacticalSkill", { left = 150, top = 2, width = 60, height = 18 })
  Control(row, "TextButton", "btnShowProfile", { left = 212, top = 2, width = 18, height = 18, text = "?", sound_press = "click" })
  Control(row, "TextButton", "btnAddPlayer", { left = 234, top = 2, width = 18, height = 18, text = "+", sound_press = "click", visible = 0 })
  Control(row, "TextButton", "btnRemovePlayer", { left = 234, top = 2, width = 18, height = 18, text = "-", sound_press = "click", visible = 0 })
end
