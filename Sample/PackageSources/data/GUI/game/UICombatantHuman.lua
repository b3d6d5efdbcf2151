-- The player's mission HUD over the battlefield: the backplane that frames the panels (the mouse
-- passes through it to the battlefield), the minimap in the lower left corner, the companies
-- panel and the order buttons along the bottom, the resources in the upper right corner, the
-- reinforcement panel, the switches of the markers, fire ranges and the cinematic camera, the
-- menu and help buttons, the player's number in the upper left corner and the box a drag on the
-- battlefield draws. The HUD's own types (UIMinimap, UIActionContainer, ...) come from its
-- factory; the HUD binds every control by name once the screen is built.
local white = "texture:data\\GUI\\white.dds"
local frame = "texture:data\\GUI\\common\\list.dds, src-rect:16|0|32|16, mode:border, border:2"
local panelColor = "0x283828"

-- A coloured plate filling a panel, so that the panel shows before its own drawing exists.
local function Plate(parent, color, alpha)
  local plate = CreateUI(parent, "Sprite", "")
  InitObject(plate, { child_align = "client", sprite = white, color = color, alpha = alpha, transparent = 1 })
  return plate
end

local function Button(parent, kind, name, place, text)
  local b = CreateUI(parent, kind, name)
  place.text = text
  place.text_align = "center"
  place.text_valign = "middle"
  InitObject(b, place)
  return b
end

function InitUI(hud)
  InitObject(hud, { child_align = "screen" })

  local backplane = CreateUI(hud, "Sprite", "gui_backplane")
  InitObject(backplane, { child_align = "client" })
  -- The bottom bar under the minimap, the companies and the orders.
  local bar = CreateUI(backplane, "Sprite", "bottom_bar")
  InitObject(bar, { child_align = "whole_width", height = 150, sprite = frame, transparent = 1 })
  InitObject(bar, { child_align = "bottom" })
  Plate(bar, panelColor, 0.85)

  local minimap = CreateUI(hud, "UIMinimap", "minimap")
  -- Its own sprite is the frame around the map area, which the minimap draws itself.
  InitObject(minimap, { child_align = "left_bottom", width = 180, height = 180, margin_left = 6, margin_bottom = 6,
                        map_left = 10, map_top = 10, map_width = 160, map_height = 160, sprite = white, color = "0x1E2A1E" })

  -- Ten 52 x 60 cells a row (a 48 x 48 button in each); the panel grows upwards by the rows in use.
  local companies = CreateUI(hud, "UICompaniesContainer", "companies_place")
  InitObject(companies, { child_align = "left_bottom", width = 528, height = 68, margin_left = 196, margin_bottom = 10,
                          padding = 4, cell_x = 52, cell_y = 60, column_count = 10 })
  Plate(companies, "0x3A4A5A", 0.9)
  local limit = CreateUI(companies, "Panel", "limitPanel")
  InitObject(limit, { child_align = "right_top", width = 60, height = 18, visible = 0, transparent = 1 })
  local limitText = CreateUI(limit, "Container", "limitTextContainer")
  InitObject(limitText, { child_align = "client", transparent = 1 })
  local limitLabel = CreateUI(limitText, "Label", "limitTextLabel")
  InitObject(limitLabel, { left = 2, top = 2, text = "" })

  -- The battle's alerts under the counters on the right, one under the other (the column takes
  -- the widest alert's width and keeps to the right edge), the chat lines on the left, and the
  -- control point's place in the information corner.
  local alerts = CreateUI(hud, "Container", "allertContainer")
  InitObject(alerts, { child_align = "right_top", width = 300, height = 200, margin_right = 10, margin_top = 80,
                       direction = "bottom", transparent = 1 })
  -- The mission's objectives under the menu buttons, one button under the other as the mission
  -- shows them (the panel makes its buttons itself from the scenario).
  local objectives = CreateUI(hud, "UIScenarioInfo", "objectiveContainer")
  InitObject(objectives, { left = 10, top = 40, direction = "bottom", space_y = 2 })
  local chat = CreateUI(hud, "Container", "chatMsgContainer")
  InitObject(chat, { left = 10, top = 260, width = 300, height = 120, transparent = 1 })
  local place = CreateUI(hud, "Panel", "info_ControlPoint_pnlPlace")
  InitObject(place, { child_align = "right_bottom", width = 200, height = 60, margin_right = 10, margin_bottom = 150,
                      visible = 0 })
  local cpName = CreateUI(place, "Label", "info_cp_lbName")
  InitObject(cpName, { left = 4, top = 4, text = "" })
  local cpDesc = CreateUI(place, "Label", "info_cp_lbDesc")
  InitObject(cpDesc, { left = 4, top = 24, text = "" })

  local actions = CreateUI(hud, "UIActionContainer", "group_actions")
  InitObject(actions, { child_align = "right_bottom", width = 300, height = 130, margin_right = 10, margin_bottom = 10 })
  Plate(actions, "0x5A4A3A", 0.9)
  -- The order buttons: the three rows of the abilities panels (the first blinks while no order
  -- applies), the help row a tool in use shows, each button found by its name.
  for row = 0, 2 do
    local panel = CreateUI(actions, "Sprite", "abilities_panel" .. row)
    InitObject(panel, { left = 4, top = 4 + row * 42, width = 292, height = 38, sprite = white, color = "0x3A3020",
                        transparent = 1 })
  end
  local help = CreateUI(actions, "Sprite", "actiontime_panel")
  InitObject(help, { left = 4, top = 4, width = 292, height = 38, sprite = white, color = "0x203A20", transparent = 1,
                     visible = 0 })
  local orders = {
    { "actionMove", "Move", 0 }, { "actionMoveAbsolute", "Move!", 0 }, { "actionRotate", "Turn", 1 },
    { "actionAttack", "Attack", 2 }, { "actionAttackAbsolute", "Attack!", 2 }, { "actionAttackGround", "Fire", 3 },
  }
  for _, order in ipairs(orders) do
    -- The ground attack's button shows the reload of a weapon that must count down.
    local kind = order[1] == "actionAttackGround" and "CountdownButton" or "TextButton"
    local b = Button(actions, kind, order[1], { left = 8 + order[3] * 72, top = 8, width = 68, height = 30,
                     hint = order[2], visible = 0 }, order[2])
    if kind == "CountdownButton" then
      InitObject(b, { sprite_progress = white, progress_margin = 3, progress_margin_top = 24 })
    end
    Button(actions, "TextButton", order[1] .. "_Help", { left = 8, top = 50, width = 284, height = 30,
           hint = order[2], visible = 0 }, order[2])
  end
  -- The second and third rows: stop, the transports' and the fortifications' orders; the two that
  -- wait for a click on the battlefield have a help row of their own.
  local more = {
    { "actionStop", "Stop", 0, 1 }, { "actionTransportLoading", "Load", 1, 1 },
    { "actionTransportUnloading", "Unload", 2, 1, true }, { "actionTransportForcedUnloading", "Drop", 3, 1 },
    { "actionFortificationLoading", "Occupy", 0, 2, true }, { "actionFortificationLeaving", "Leave", 1, 2 },
  }
  for _, order in ipairs(more) do
    Button(actions, "TextButton", order[1], { left = 8 + order[3] * 72, top = 8 + order[4] * 42, width = 68,
           height = 30, hint = order[2], visible = 0 }, order[2])
    if order[5] then
      Button(actions, "TextButton", order[1] .. "_Help", { left = 8, top = 50, width = 284, height = 30,
             hint = order[2], visible = 0 }, order[2])
    end
  end
  -- The help rows of the reinforcement panel's tools: placing a company, a drop, the two supports.
  local bought = {
    { "actionReinforcement_Help", "Place the company" }, { "actionParatroopers_Help", "Place the drop" },
    { "actionAirstrike_Help", "Air strike target" }, { "actionArtillerySupport_Help", "Artillery target" },
  }
  for _, help in ipairs(bought) do
    Button(actions, "TextButton", help[1], { left = 8, top = 50, width = 284, height = 30, hint = help[2],
           visible = 0 }, help[2])
  end

  -- The reinforcement panel: one column of 56 x 56 slots, companies only; it sizes its height to
  -- the buttons it shows and hides while there are none.
  local reinforcement = CreateUI(hud, "UIReinforcement", "reinforcement_instance")
  InitObject(reinforcement, { child_align = "right_center", width = 64, height = 64, margin_right = 6,
                              padding = 4, cell_x = 56, cell_y = 56, column_count = 1, shop_mode = "companies",
                              slot_sprite = "texture:data\\GUI\\game\\dds\\reinforcement_slot.dds, mode:none, src-rect:0|0|56|56" })

  -- The counters' four digits at the right end, over their plates; shown once there is money.
  local digits = { dig_width = 12, dig_height = 16, dig_left_offset = 106, dig_top_offset = 6,
                   dig_sprite = "texture:data\\GUI\\game\\dds\\counter_digits.dds, mode:none, src-rect:0|0|12|176" }
  local resources = CreateUI(hud, "UIResourcesCounter", "resource_counter")
  InitObject(resources, { child_align = "right_top", width = 160, height = 28, margin_right = 10, margin_top = 8,
                          visible = 0 })
  InitObject(resources, digits)
  local left = CreateUI(hud, "UIResourcesCounter", "resource_left_counter")
  InitObject(left, { child_align = "right_top", width = 160, height = 28, margin_right = 10, margin_top = 40,
                     visible = 0 })
  InitObject(left, digits)
  local leftText = CreateUI(left, "Label", "resourceLeft_lbText")
  InitObject(leftText, { left = 6, top = 6, text = "" })

  local id = CreateUI(hud, "Label", "lbCombatandID")
  InitObject(id, { left = 10, top = 8, width = 40, height = 24, text = "" })

  -- The switches above the minimap: markers (three buttons on one place, one shown: the mode),
  -- fire ranges, the cinematic camera, the messenger.
  for mode = 0, 2 do
    local b = Button(hud, "TextButton", "switchMarkers" .. mode, { child_align = "left_bottom", width = 28,
                     height = 24, margin_left = 6, margin_bottom = 192, tag = mode }, "M" .. mode)
    InitObject(b, { visible = mode == 0 and 1 or 0 })
  end
  local ranges = CreateUI(hud, "CheckBox", "switchFireRanges")
  InitObject(ranges, { child_align = "left_bottom", width = 24, height = 24, margin_left = 40, margin_bottom = 192 })
  Button(hud, "TextButton", "switchFancyCamera", { child_align = "left_bottom", width = 28, height = 24,
         margin_left = 70, margin_bottom = 192 }, "C")
  -- The tutorial's locks: over the cinematic-camera switch and over the minimap (where it takes
  -- the clicks); hidden until a tutorial locks them.
  local fancyLock = CreateUI(hud, "Sprite", "spriteFancyLock")
  InitObject(fancyLock, { child_align = "left_bottom", width = 28, height = 24, margin_left = 70, margin_bottom = 192,
                          sprite = white, color = "0x202020", alpha = 0.6, transparent = 1, visible = 0 })
  local minimapLock = CreateUI(hud, "Sprite", "spriteMinimapLock")
  InitObject(minimapLock, { child_align = "left_bottom", width = 180, height = 180, margin_left = 6, margin_bottom = 6,
                            sprite = white, color = "0x202020", alpha = 0.6, visible = 0 })
  local messenger = CreateUI(hud, "CheckBox", "switchMessenger")
  InitObject(messenger, { child_align = "left_bottom", width = 24, height = 24, margin_left = 104, margin_bottom = 192,
                          visible = 0 })
  local indicator = CreateUI(hud, "Sprite", "sprMsgIndicator")
  InitObject(indicator, { child_align = "left_bottom", width = 12, height = 12, margin_left = 132, margin_bottom = 198,
                          sprite = white, color = "0xE0B020", visible = 0 })

  -- The menu and the help in the upper left corner, after the player's number.
  Button(hud, "TextButton", "btnMenu", { left = 56, top = 6, width = 70, height = 24 }, "Menu")
  Button(hud, "TextButton", "btnQuickHelp", { left = 132, top = 6, width = 28, height = 24 }, "?")

  -- The developer's buttons: hidden unless the developer shows them.
  for i, name in ipairs({ "btnReinforcement", "btnRemoveGroup", "btnToggleDebug", "btnSaveDisposition",
                          "btnLoadDisposition", "btnRecording", "btnLoadMacros" }) do
    local b = Button(hud, "TextButton", name, { left = 170 + (i - 1) * 34, top = 6, width = 30, height = 24 },
                     tostring(i))
    InitObject(b, { visible = 0 })
  end
  local debug = CreateUI(hud, "UISelectionInfoPanel", "debug_info")
  InitObject(debug, { left = 10, top = 40, width = 300, height = 420, visible = 0, sprite = white,
                      color = "0xC0101810", debug_info_font = "face:Arial, size:12",
                      debug_info_bg = "texture:data\\GUI\\white.dds, color:0xA0000000" })
  local info = CreateUI(debug, "Label", "lblInfo")
  InitObject(info, { left = 6, top = 30, width = 288, height = 384, text = "" })
  local ai = CreateUI(debug, "CheckBox", "cbDebudAI")
  InitObject(ai, { left = 6, top = 4, width = 20, height = 20 })
  local aiText = CreateUI(debug, "Label", "")
  InitObject(aiText, { left = 30, top = 6, text = "AI" })
  local prototype = CreateUI(debug, "CheckBox", "cbDebudPrototype")
  InitObject(prototype, { left = 80, top = 4, width = 20, height = 20 })
  CreateUI(hud, "XWin", "developer_gui")

  local box = CreateUI(hud, "Sprite", "selection_box")
  InitObject(box, { left = 0, top = 0, width = 1, height = 1, sprite = frame, transparent = 1, visible = 0 })
end

-- One company button of the companies panel: a 48 x 48 icon, the pips along its bottom edge.
function InitUICompanyCtrl(ctrl)
  InitObject(ctrl, { width = 48, height = 48, health_sprite = "texture:data\\GUI\\game\\unit_icons\\_health.dds, mode:none, src-rect:0|0|48|24",
                     transport_sprite = "", cover_sprite = "", order_sprite = "", offsetX = 3, offsetY = 40,
                     sizeOnePoint = 6 })
end

-- The information corner's panel of a company prototype: the picture, class, name and
-- description, and the gauges of the base (upper row) and the upgraded company (lower row).
-- The panel stands margin_bottom above the companies panel's top (960 - 10 - 68 = 882) and is
-- drawn under the HUD's other windows: 78 keeps it clear of the 150 high bottom bar (top 810).
function UnitInfoSelectionCtrl(panel)
  InitObject(panel, { child_align = "none", width = 260, height = 150, margin_bottom = 78, sprite = white,
                      color = "0x202820", visible = 0 })
  local picture = CreateUI(panel, "XWin", "xwinCompanySprite")
  InitObject(picture, { left = 4, top = 4, width = 96, height = 64 })
  local class = CreateUI(panel, "StaticText", "lbCompanyClass")
  InitObject(class, { left = 106, top = 4, width = 150, height = 18, text = "" })
  local name = CreateUI(panel, "StaticText", "lbCompanyName")
  InitObject(name, { left = 106, top = 24, width = 150, height = 18, text = "" })
  local desc = CreateUI(panel, "StaticText", "lbCompanyDesc")
  InitObject(desc, { left = 4, top = 72, width = 252, height = 30, text = "" })
  for i = 1, 4 do
    local gauge = CreateUI(panel, "Sprite", "gaugeParam" .. i)
    InitObject(gauge, { left = 4 + (i - 1) * 64, top = 110, width = 60, height = 8, sprite = white, color = "0x40C040" })
    local up = CreateUI(panel, "Sprite", "gaugeParam" .. i .. "Up")
    InitObject(up, { left = 4 + (i - 1) * 64, top = 124, width = 60, height = 8, sprite = white, color = "0xC0C040" })
  end
end

-- The tool tip of a company in a multiplayer game: the owner's nickname over the company's hint.
function CreateCompanyToolTip(tip)
  InitObject(tip, { width = 120, height = 40, sprite = white, color = "0x202020", visible = 0 })
  local name = CreateUI(tip, "Label", "lbPlayerName")
  InitObject(name, { left = 2, top = 2, text = "" })
  local text = CreateUI(tip, "Label", "lbText")
  InitObject(text, { left = 2, top = 20, text = "" })
end

-- The tool tip of a control point's floating marker: the point's name and resource line, a line,
-- its description or the icons of the companies bought there, a line and the name of the objective
-- the point belongs to. The tool tip sizes itself round the lines it shows.
function CreateControlPointToolTipEx(tip)
  InitObject(tip, { width = 120, height = 60, sprite = white, color = "0x202820", alpha = 0.9, visible = 0 })
  local main = CreateUI(tip, "Container", "mainHintContainer")
  InitObject(main, { left = 8, top = 7, direction = "bottom", space_y = 3, transparent = 1 })
  local always = CreateUI(main, "Panel", "alwaysPanel")
  InitObject(always, { left = 0, top = 0, width = 0, height = 0, transparent = 1 })
  local alwaysLines = CreateUI(always, "Container", "alwaysVisibleContainer")
  InitObject(alwaysLines, { left = 0, top = 0, direction = "bottom", space_y = 1, transparent = 1 })
  local name = CreateUI(alwaysLines, "Label", "lbNameHint")
  InitObject(name, { text = "", text_font = "face:Myriad Pro, size:15, weight:700", text_color = "0xFFF0E0A0" })
  local resource = CreateUI(alwaysLines, "Label", "lbResourceHint")
  InitObject(resource, { text = "", text_font = "face:Myriad Pro, size:13", text_color = "0xFFE0E0E0" })
  local line1 = CreateUI(main, "Sprite", "sp1")
  InitObject(line1, { width = 100, height = 1, sprite = white, color = "0x708070" })
  local description = CreateUI(main, "Panel", "descriptionPanel")
  InitObject(description, { left = 0, top = 0, width = 0, height = 0, transparent = 1 })
  local text = CreateUI(description, "Label", "lbDesc")
  InitObject(text, { left = 0, top = 0, text = "", text_font = "face:Myriad Pro, size:13", text_color = "0xFFC0C0C0" })
  local icons = CreateUI(description, "Container", "reinfContainer")
  InitObject(icons, { left = 0, top = 0, direction = "right", space_x = 2, transparent = 1 })
  local line2 = CreateUI(main, "Sprite", "sp2")
  InitObject(line2, { width = 100, height = 1, sprite = white, color = "0x708070" })
  local objective = CreateUI(main, "Container", "objectiveHintContainer")
  InitObject(objective, { direction = "bottom", transparent = 1 })
  local objectivePanel = CreateUI(objective, "Panel", "objectivePanel")
  InitObject(objectivePanel, { left = 0, top = 0, width = 0, height = 0, transparent = 1, visible = 0 })
  local objectiveName = CreateUI(objectivePanel, "Label", "objectiveName")
  InitObject(objectiveName, { left = 0, top = 0, text = "", text_font = "face:Myriad Pro, size:13", text_color = "0xFFF0E0A0" })
end

-- The tool tip of an objective's floating marker: one line.
function CreateObjectiveToolTip(tip)
  InitObject(tip, { width = 80, height = 20, sprite = white, color = "0x202820", alpha = 0.9, visible = 0 })
  local text = CreateUI(tip, "Label", "lbText")
  InitObject(text, { left = 4, top = 2, text = "", text_font = "face:Myriad Pro, size:13" })
end

-- The marker of a called reinforcement on the minimap.
function InitReinforcementMarker(marker)
  InitObject(marker, { width = 16, height = 16 })
end

-- An objective's button in the objectives panel: its title, the timer panel left of the title
-- (shown while the objective has a timer) and the panel the click lands on, a button, since only
-- a button (or a label) raises "OnClick" on a press and release. Main objectives are brighter
-- than additional ones.
local function ObjectiveButton(button, color)
  InitObject(button, { width = 300, height = 22, time_to_live = 10, show_alpha_time = 1, hide_alpha_time = 1 })
  -- The whole button's size: left to the client alignment, the skin's default button size (120 x
  -- 24) would stand centred in it, a second, smaller frame over the first.
  local click = CreateUI(button, "Button", "clickPanel")
  InitObject(click, { left = 0, top = 0, width = 300, height = 22 })
  local timer = CreateUI(button, "Panel", "timerPanel")
  InitObject(timer, { left = 0, top = 0, width = 60, height = 22, sprite = white, color = "0x60000000", visible = 0 })
  local time = CreateUI(timer, "Label", "lbTimerText")
  InitObject(time, { child_align = "client", layout = "fixed", text = "", text_align = "center", text_valign = "middle" })
  local title = CreateUI(button, "Label", "lbText")
  -- One line: a title wider than the button ends with an ellipsis rather than losing its words.
  InitObject(title, { child_align = "client", layout = "fixed", margin_left = 4, margin_right = 4, text = "",
                      text_valign = "middle", use_ellipsis = 1, color = color })
end

function InitUIObjectiveButtonCtrl_main(button)
  ObjectiveButton(button, "0xFFF0E0A0")
end

function InitUIObjectiveButtonCtrl_addition(button)
  ObjectiveButton(button, "0xFFC0C0C0")
end

-- The title of a newly shown objective, large in the upper middle of the screen, before it flies
-- to its button.
local function ObjectiveVisualizer(visualizer, color)
  InitObject(visualizer, { left = 340, top = 160, width = 600, height = 48, live_time = 3, disappear_time = 1 })
  local title = CreateUI(visualizer, "Label", "txtTitle")
  InitObject(title, { child_align = "client", layout = "fixed", text = "", text_align = "center", text_valign = "middle",
                      color = color })
end

function InitUIObjectiveVisualizerMain(visualizer)
  ObjectiveVisualizer(visualizer, "0xFFF0E0A0")
end

function InitUIObjectiveVisualizerAddition(visualizer)
  ObjectiveVisualizer(visualizer, "0xFFC0C0C0")
end

-- The combat quick help: a page over the whole screen, each plate over the HUD's part it names and
-- placed as InitUI places that part (the same corner, size and margins), so that the page, drawn
-- at the HUD's scale, lays each plate on its part at every screen size.
function CreateCombatQuickHelp(help)
  InitObject(help, { child_align = "screen" })
  local page = CreateUI(help, "Sprite", "helpPage")
  InitObject(page, { child_align = "client", sprite = white, color = "0x102030", alpha = 0.9, transparent = 1 })
  local parts = {
    { name = "helpMinimap", align = "left_bottom", width = 180, height = 180, margin_left = 6, margin_bottom = 6,
      color = "0x3060A0", text = "$HUD_HELP_MINIMAP" },
    { name = "helpCompanies", align = "left_bottom", width = 528, height = 68, margin_left = 196, margin_bottom = 10,
      color = "0x30A060", text = "$HUD_HELP_COMPANIES" },
    { name = "helpOrders", align = "right_bottom", width = 300, height = 130, margin_right = 10, margin_bottom = 10,
      color = "0xA06030", text = "$HUD_HELP_ORDERS" },
    { name = "helpResources", align = "right_top", width = 160, height = 60, margin_right = 10, margin_top = 8,
      color = "0xA0A030", text = "$HUD_HELP_RESOURCES" },
  }
  for _, part in ipairs(parts) do
    local plate = CreateUI(help, "Sprite", part.name)
    InitObject(plate, { child_align = part.align, width = part.width, height = part.height,
                        margin_left = part.margin_left, margin_right = part.margin_right, margin_top = part.margin_top,
                        margin_bottom = part.margin_bottom, sprite = white, color = part.color, transparent = 1 })
    local label = CreateUI(plate, "Label", part.name .. "_lbText")
    InitObject(label, { left = 6, top = 6, width = part.width - 12, height = 20, text = part.text,
                        color = "0xFFFFFFFF", transparent = 1 })
  end
end

-- The talking head of a scripted scene: a portrait and its line in a frame, in the upper middle
-- of the screen; the head fades its children in and out.
function InitTalkHead(head)
  InitObject(head, { child_align = "top_center", width = 420, height = 84, margin_top = 48 })
  local frame = CreateUI(head, "Sprite", "talkHead")
  InitObject(frame, { left = 0, top = 0, width = 420, height = 84, sprite = "texture:data\\GUI\\white.dds",
                      color = "0x202830", alpha = 0.75 })
  local icon = CreateUI(head, "Sprite", "headIco")
  InitObject(icon, { left = 10, top = 10, width = 64, height = 64 })
  local label = CreateUI(head, "Label", "headLabel")
  InitObject(label, { left = 84, top = 10, width = 326, height = 64, color = "0xFFFFFFFF" })
end

-- The alerts of the mission HUD's columns, one function per colour word: a button with its
-- shadowed text "lbText"; the alert fades in over a second, stays and fades out over the last
-- second of its ten.
local function Alert(alert, colour, fadeButton)
  InitObject(alert, { width = 300, height = 22, padding_left = 6, padding_right = 6, padding_top = 3,
                      padding_bottom = 3, sprite_normal = "texture:data\\GUI\\white.dds", color = "0x182028",
                      alpha = 0.7, time_to_live = 10.0, show_alpha_time = 1.0, hide_alpha_time = 1.0,
                      is_alpha_button = fadeButton })
  local text = CreateUI(alert, "ShadowLabel", "lbText")
  InitObject(text, { left = 6, top = 3, width = 288, height = 16, color = colour })
end

function InitUIAllertCtrl_Blue(alert) Alert(alert, "0xFF60A0FF", 1) end
function InitUIAllertCtrl_Red(alert) Alert(alert, "0xFFFF5040", 1) end
function InitUIAllertCtrl_Neutral(alert) Alert(alert, "0xFFE0E0E0", 1) end
function InitUIAllertCtrl_(alert) Alert(alert, "0xFFFFD040", 1) end
-- A chat line: only its text fades.
function InitUIAllertCtrl_Chat(alert) Alert(alert, "0xFFFFFFFF", 0) end
