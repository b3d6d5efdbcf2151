-- The messenger's rows: a player row (the game chat entries and the players, with the add and
-- remove buttons of the presence friends) and a friend row (status icon, remove button, and the
-- request button with its flashing highlight while the friend's request waits). The rows are
-- sized by their list; their texts are coloured by the code, the selected colour below is the
-- colour the send panel paints the target's name in.
local dir = "data\\GUI\\common\\"
local back = "texture:" .. dir .. "list.dds, src-rect:16|0|32|16, mode:border, border:2"

local function Control(parent, kind, name, props)
  local control = CreateUI(parent, kind, name)
  InitObject(control, props)
  return control
end

local function RowButton(row, name, left, text, visible)
  return Control(row, "TextButton", name, {
    left = left, top = 2, width = 16, height = 16, text = text, text_align = "center",
    text_valign = "middle", sound_press = "click", visible = visible,
  })
end

local function Row(row)
  InitObject(row, { sprite_selected = back, sprite_over = back, text_color_selected = 0xFFDCA4 })
  Control(row, "Label", "txtNick", { left = 22, top = 2, width = 150, height = 16 })
  RowButton(row, "btnRemovePlayer", 196, "-", 0)
end

function InitPlayerItemWithoutVoice(row)
  Row(row)
  RowButton(row, "btnAddPlayer", 176, "+", 0)
end

function InitFriendItem(row)
  Row(row)
  Control(row, "Sprite", "sprStatusIcon", {
    left = 4, top = 3, width = 14, height = 14,
    sprite = "texture: Data/GUI/Outgame/Multiplayer/dds/Messenger/player_icon.dds, src-rect:14|0|28|14",
  })
  RowButton(row, "btnRequest", 176, "?", 0)
  Control(row, "FlashSprite", "sprRequestHighlight", {
    attach = "btnRequest", border_size = 2, width = 20, height = 20, visible = 0,
    sprite = "texture:data/GUI/white.dds, src-rect:0|0|16|16, color:0x60FFDCA4",
  })
end

-- The send panel: its back, the target's name, the edit box and the send button; the caption by
-- which the quick game chat's window is dragged and that window's close button (the inline panel
-- disables and hides them).
function InitMessengerSendPanel(panel)
  InitObject(panel, { width = 240, height = 48 })
  Control(panel, "Panel", "sprBack", { left = 0, top = 0, width = 240, height = 48, sprite = back })
  Control(panel, "Caption", "dragSend", { left = 0, top = 0, width = 220, height = 16 })
  Control(panel, "Label", "txtToName", { left = 4, top = 2, width = 200, height = 14 })
  Control(panel, "Edit", "edEdit", { left = 4, top = 22, width = 180, height = 20, max_chars = 200 })
  Control(panel, "TextButton", "btnSend", {
    left = 188, top = 22, width = 48, height = 20, text = "$MESSENGER_SEND", text_align = "center",
    text_valign = "middle", sound_press = "click",
  })
  RowButton(panel, "btnCloseMini", 222, "x", 1)
end

-- The messenger window at the screen's right edge: the button that opens the body (with the
-- unread indicator over it), the body with its two pages (players, friends), the history and the
-- inline send panel, and the quick game chat's small window.
local function Tab(body, name, left, caption)
  Control(body, "TextButton", "btn" .. name .. "Page", {
    left = left, top = 4, width = 96, height = 20, text = "", sound_press = "click",
  })
  -- The captions lie over the button and let its clicks through.
  Control(body, "Label", "txt" .. name .. "_active", {
    left = left + 4, top = 6, width = 88, height = 16, text = caption, transparent = 1,
  })
  Control(body, "ShadowLabel", "txt" .. name .. "_inactive", {
    left = left + 4, top = 6, width = 88, height = 16, text = caption, visible = 0, transparent = 1,
  })
end

-- Only the first page shows at first; the page buttons switch them.
local function Page(body, name, listType, listName, visible)
  local page = Control(body, "Panel", name .. "Page_back", {
    left = 4, top = 28, width = 232, height = 160, visible = visible,
  })
  Control(page, listType, listName, { left = 0, top = 0, width = 232, height = 160, step_y = 20 })
end

function InitUI(messenger)
  -- The window and its panel lie over the page below; only the shown parts take the mouse.
  InitObject(messenger, { left = 392, top = 8, width = 240, height = 420, transparent = 1 })
  local panel = Control(messenger, "Panel", "panelMessenger", {
    left = 0, top = 0, width = 240, height = 420, transparent = 1,
  })
  -- Wide enough for its caption in the skin's button font, right-aligned with the body below.
  Control(panel, "TextButton", "btnMaximize", {
    left = 144, top = 0, width = 96, height = 20, text = "$MESSENGER_OPEN", text_align = "center",
    text_valign = "middle", sound_press = "click",
  })
  Control(panel, "FlashSprite", "sprHighlight", {
    attach = "btnMaximize", width = 96, height = 20, visible = 0,
    sprite = "texture:data/GUI/white.dds, src-rect:0|0|16|16, color:0x60FFDCA4",
  })
  local body = Control(panel, "Panel", "bodyMessenger", {
    left = 0, top = 22, width = 240, height = 340, sprite = back, visible = 0,
  })
  Tab(body, "Players", 4, "$MESSENGER_PLAYERS")
  Tab(body, "Friends", 104, "$MESSENGER_FRIENDS")
  RowButton(body, "btnMinimize", 204, "_", 0)
  RowButton(body, "btnClose", 222, "x", 1)
  Page(body, "Players", "IMMessengerPlayerList", "lstPlayers", 1)
  Page(body, "Friends", "IMMessengerFriendList", "lstFriends", 0)
  Control(body, "AutoWrappedListBox", "lbMessages", { left = 4, top = 192, width = 232, height = 92, step_y = 14 })
  InitMessengerSendPanel(Control(body, "IMSendPanel", "panelSendInline", { left = 0, top = 288 }))
  local quick = Control(panel, "Panel", "winSendStandalone", {
    left = 0, top = 368, width = 240, height = 48, visible = 0,
  })
  InitMessengerSendPanel(Control(quick, "IMSendPanel", "panelSendStandalone", { left = 0, top = 0 }))
end
