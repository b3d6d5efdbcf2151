-- The statistics page: the outcome of a battle or of the campaign so far. One start function per
-- mode builds the page (single mission, campaign mission, multiplayer tables, campaign overview);
-- the others build the rows, tabs, columns and cells the page adds as it fills itself. The page
-- fills its parent (the briefing's page area, or the campaign screen's statistics page). Cells are
-- named after the unit classes; a table cell holds its background "bkSprite", the shades
-- "sprDark" and "sprLightAdditionalCell", the winner's shade "sprWin" and the number "lbText".
local white = "texture:data\\GUI\\white.dds, mode:stretch"
local classes = { "INFANTRY", "TANKS", "ARTILLERY", "SELF_PROPELLED", "ROCKET_LAUNCHER", "AIRPLANES", "TRANSPORT" }
local classTitles = { "Inf", "Tank", "Art", "SP", "Rkt", "Air", "Trn" }
local cellWidth, cellHeight = 40, 22

local function make(parent, kind, name, fields)
  local window = CreateUI(parent, kind, name)
  InitObject(window, fields)
  return window
end

-- A label of a table: fixed to its rectangle, its text in the middle.
local function label(parent, name, fields)
  fields.layout = "fixed"
  fields.text_valign = "middle"
  fields.text = fields.text or ""
  return make(parent, "Label", name, fields)
end

local function shade(parent, name, color, visible)
  return make(parent, "Sprite", name, { child_align = "client", sprite = white, color = color, visible = visible })
end

-- What every mode has: the page's fields, its background, the mission's name, the time and the
-- footer shown during a battle.
local function page(window, extra)
  local fields = {
    child_align = "client", recource_dir = "data/GUI/game/EndGame", mission_dir = "data/GUI/Outgame/Campaign/missions",
    spr_row_icon_task_complete = white .. ", color:0xFF40B040",
    spr_row_icon_task_fail = white .. ", color:0xFFC03030",
    spr_row_icon_task_open = white .. ", color:0xFFC0C040",
    spr_row_icon_main_task = white .. ", color:0xFFE0C060",
    spr_row_icon_adding_task = white .. ", color:0xFF8090A0",
    spr_row_icon_medal = white .. ", color:0xFFF0D040",
    spr_row_icon_killed = white .. ", color:0xFFA06040",
    spr_row_icon_lost = white .. ", color:0xFF606060",
    spr_row_icon_result_exellent = white .. ", color:0xFFFFE060",
    spr_row_icon_result_verygood = white .. ", color:0xFFD0C060",
    spr_row_icon_result_good = white .. ", color:0xFFA09060",
    spr_row_icon_result_mediocre = white .. ", color:0xFF807060",
    spr_first_place_medal = white .. ", color:0xFFF0C030",
    spr_second_place_medal = white .. ", color:0xFFC0C0C0",
    spr_third_place_medal = white .. ", color:0xFFB07040",
  }
  for key, value in pairs(extra or {}) do fields[key] = value end
  InitObject(window, fields)
  make(window, "Sprite", "sprBk", { child_align = "client", sprite = white, color = 0xFF202428 })
  make(window, "Label", "lb_Mission_Name", { left = 16, top = 8, width = 420, height = 24, text = "" })
  make(window, "Label", "lbTime", { left = 440, top = 8, width = 200, height = 24, text = "" })
  make(window, "Sprite", "StatisticsFooterBk", {
    child_align = "bottom", height = 6, sprite = white, color = 0xFF506070, visible = 0,
  })
end

-- The objectives, medals, grade and points of a mission, then the tabs.
local function missionPage(window, withButtons)
  make(window, "Container", "ObjectiveList", { left = 16, top = 40, width = 300, height = 300, direction = "bottom" })
  make(window, "Label", "lbTotalPointsTitle", {
    left = 16, top = 350, width = 140, height = 20, text = "Total:", visible = 0,
  })
  make(window, "Label", "lbTotalPoints", { left = 160, top = 350, width = 100, height = 20, text = "", visible = 0 })
  if withButtons then
    make(window, "Container", "buttonsPlace", {
      left = 330, top = 40, width = 300, height = 26, direction = "right", space_x = 4,
    })
  end
  make(window, "XWin", "SubPagePlace", { left = 330, top = 72, width = 300, height = 200 })
end

function InitSingleStatistics(window)
  page(window)
  missionPage(window, false)
end

function InitCampaignMissionStatistics(window)
  page(window)
  missionPage(window, true)
end

-- Each table has its caption above its rows: both show a row per player with the same columns,
-- which alone would not tell the units a player destroyed from those the player brought.
function InitMultiplayerStatistics(window)
  page(window)
  for index, entry in ipairs({ { "Killed", "Units destroyed" }, { "Deployed", "Units deployed" } }) do
    local name = entry[1]
    local frame = make(window, "XWin", name, { left = 16, top = 40 + (index - 1) * 220, width = 460, height = 210 })
    label(frame, "lb" .. name .. "Title", { left = 20, top = 0, width = 440, height = 20, text = entry[2] })
    make(frame, "Container", "RowStorage", { left = 0, top = 22, width = 460, height = 188, direction = "bottom" })
  end
end

function InitCampaignStatistics(window)
  page(window)
  make(window, "Sprite", "RaceBkSymbol", { left = 560, top = 40, width = 64, height = 64 })
  make(window, "Container", "MissionContainer", {
    left = 16, top = 40, width = 300, height = 300, direction = "bottom",
  })
  make(window, "XWin", "SubPagePlace", { left = 330, top = 72, width = 300, height = 200 })
end

-- A row of the objective list: type icon, state icon, text and points.
local function listItem(row, width)
  InitObject(row, { width = width, height = 20 })
  make(row, "Sprite", "sprIcon", { left = 0, top = 2, width = 16, height = 16 })
  make(row, "Sprite", "sprComplete", { left = 20, top = 2, width = 16, height = 16 })
  label(row, "lbText", { left = 40, top = 0, width = width - 100, height = 20, use_ellipsis = 1 })
  make(row, "Label", "lbPoints", { left = width - 56, top = 0, width = 56, height = 20, text = "" })
end

function InitListItemSingle(row) listItem(row, 260) end
function InitListItemCampaign(row) listItem(row, 300) end
function InitListSpacer(spacer) InitObject(spacer, { width = 300, height = 6 }) end

function InitSubPage(subPage)
  InitObject(subPage, { child_align = "client", visible = 0 })
  make(subPage, "Container", "columnStorage", {
    left = 0, top = 0, width = 300, height = 200, direction = "right", space_x = 4,
  })
end

function InitSubPageButton(button)
  InitObject(button, { width = 110, height = 24, text_align = "center", text_valign = "middle" })
end

-- A column of the tabs' tables: its title and one cell per unit class.
local function cell(parent, name, left, top, width)
  local window = make(parent, "XWin", name, { left = left, top = top, width = width, height = cellHeight })
  shade(window, "bkSprite", 0xFF303840, 1)
  shade(window, "sprDark", 0xFF181C20, 0)
  shade(window, "sprLightAdditionalCell", 0xFF404850, 0)
  shade(window, "sprWin", 0xFF706020, 0)
  label(window, "lbText", { child_align = "client", text_align = "center" })
  return window
end

-- The columns place their cells themselves ("direction" none): a title cell, then a cell per class.
local columnHeight = (#classes + 1) * cellHeight

local function titleColumn(column)
  InitObject(column, { direction = "none", width = 60, height = columnHeight })
  -- Its title cell is shaped as the other columns' (a window with a text), so that every column
  -- of the row lies alike.
  local title = make(column, "XWin", "TitleCell", { left = 0, top = 0, width = 60, height = cellHeight })
  label(title, "lbText", { child_align = "client", text = "Units" })
  for index, name in ipairs(classes) do
    label(column, name, {
      left = 0, top = index * cellHeight, width = 60, height = cellHeight, text = classTitles[index],
    })
  end
end

local function unitColumn(column)
  InitObject(column, { direction = "none", width = 110, height = columnHeight })
  local title = make(column, "XWin", "TitleCell", { left = 0, top = 0, width = 110, height = cellHeight })
  label(title, "lbText", { child_align = "client", text_align = "center" })
  for index, name in ipairs(classes) do cell(column, name, 0, index * cellHeight, 110) end
end

function InitTitleColumnSingle(column) titleColumn(column) end
function InitTitleColumnCampaignMission(column) titleColumn(column) end
function InitTitleColumnCampaign(column) titleColumn(column) end
function InitCombatantColumnSingle(column) unitColumn(column) end
function InitCombatantColumnCampaignMission(column) unitColumn(column) end
function InitCombatantColumnCampaign(column) unitColumn(column) end

-- The multiplayer tables: the title row, a row per player and the spacer between two groups.
-- A row is 20 (marker) + 140 (name) + a cell per class wide; it places its cells itself.
local rowWidth = 160 + #classes * cellWidth

function InitTitleRow(row)
  InitObject(row, { direction = "none", width = rowWidth, height = cellHeight })
  label(row, "TitleMarker", { left = 0, top = 0, width = 20, height = cellHeight })
  label(row, "TitleName", { left = 20, top = 0, width = 140, height = cellHeight })
  for index, _ in ipairs(classes) do
    label(row, "Title" .. index, {
      left = 160 + (index - 1) * cellWidth, top = 0, width = cellWidth, height = cellHeight, text = classTitles[index],
    })
  end
end

function InitTableSpacer(spacer) InitObject(spacer, { width = rowWidth, height = 6 }) end

function InitCombatantRow(row)
  InitObject(row, { direction = "none", width = rowWidth, height = cellHeight })
  local marker = make(row, "XWin", "MarkerCell", { left = 0, top = 0, width = 20, height = cellHeight })
  make(marker, "Sprite", "MarkerIcon", { left = 3, top = 2, width = 14, height = 14 })
  local icon = make(row, "XWin", "IconCell", { left = 20, top = 0, width = 140, height = cellHeight })
  shade(icon, "sprDark", 0xFF181C20, 0)
  shade(icon, "sprWin", 0xFF706020, 0)
  make(icon, "Sprite", "sprRace", { left = 2, top = 2, width = 14, height = 14 })
  label(icon, "lbText", { left = 20, top = 0, width = 120, height = cellHeight })
  for index, name in ipairs(classes) do cell(row, name, 160 + (index - 1) * cellWidth, 0, cellWidth) end
end

-- A won mission of the campaign overview.
function InitMissionItem(item)
  InitObject(item, { width = 300, height = 40 })
  make(item, "Sprite", "sprIcon", { left = 0, top = 4, width = 32, height = 32 })
  make(item, "Label", "lbMission", { left = 36, top = 0, width = 160, height = 20, text = "" })
  make(item, "Label", "lbMissionTime", { left = 200, top = 0, width = 100, height = 20, text = "" })
  make(item, "Label", "lbDifficulty", { left = 36, top = 20, width = 100, height = 20, text = "-" })
  make(item, "Sprite", "sprGameState", { left = 140, top = 22, width = 16, height = 16 })
  make(item, "Label", "textGameState", { left = 160, top = 20, width = 140, height = 20, text = "" })
end
