-- The Internet leaderboard page ("InitUI"): in "controls_place", which a full profile covers, the
-- places shown ("txtPositions"), the five column buttons over the rows ("btnColumn_name",
-- "btnColumn_skill", "btnColumn_usa", "btnColumn_ger", "btnColumn_rus"; the current one drawn
-- pressed), the rows' list ("cntRows", fifteen rows of 30 pixels, the selected one on a gold
-- back), the paging buttons ("btnFirstPage", "btnPrevPage", "btnNextPage", "btnLastPage"), the
-- search by nick ("edtFilter", "btnSearch") and "btnBack".
-- A row ("InitLeaderboardRow"): the place ("txtPlace"), the nick ("txtNick") with the profile
-- button ("btnShowProfile"), the tactical skill ("txtSkill") and per army the rank's name
-- ("txtRank_<army>") and its 28 x 28 number cell ("sptRankPos_<army>", cut from
-- "dds/rank_numbers.dds" by the page).
local common = "data\\GUI\\common\\"
local back = "texture:" .. common .. "list.dds, src-rect:16|0|32|16, mode:border, border:2"
local selected = "texture:data/GUI/white.dds, src-rect:0|0|16|16, color:0xFFB48C28"
local armies = { "usa", "ger", "rus" }
local armyNames = { usa = "$INET_STAT_ARMY_USA", ger = "$INET_STAT_ARMY_GER", rus = "$INET_STAT_ARMY_RUS" }
local rowHeight = 30
local armyLeft = 350
local armyWidth = 180

local function Control(parent, kind, name, props)
  local control = CreateUI(parent, kind, name)
  InitObject(control, props)
  return control
end

local function TextButton(parent, name, left, top, width, text)
  return Control(parent, "TextButton", name, {
    left = left, top = top, width = width, height = 26, text = text, text_align = "center",
    text_valign = "middle", sound_press = "click",
  })
end

function InitUI(page)
  InitObject(page, { child_align = "client" })
  local place = Control(page, "Panel", "controls_place", { child_align = "client" })
  Control(place, "Label", "lblCaption", { left = 20, top = 8, width = 300, height = 20, text = "$MP_INET_LEADERBOARD" })
  Control(place, "Label", "txtPositions", { left = 340, top = 8, width = 300, height = 20 })
  -- The column buttons stand over their columns (the rows start 6 pixels into the list).
  TextButton(place, "btnColumn_name", 26 + 60, 32, 176, "$INET_LEADERBOARD_COLUMN_NAME")
  TextButton(place, "btnColumn_skill", 26 + 270, 32, 72, "$INET_LEADERBOARD_COLUMN_SKILL")
  for i, army in ipairs(armies) do
    TextButton(place, "btnColumn_" .. army, 26 + armyLeft + (i - 1) * armyWidth, 32, armyWidth - 8, armyNames[army])
  end
  Control(place, "CustomListBox", "cntRows", {
    left = 20, top = 62, width = 920, height = 15 * rowHeight + 16, step_y = rowHeight, content_margin = 4,
    sprite = back, selection_back = selected, mouseover_back = back,
  })
  local bottom = 62 + 15 * rowHeight + 26
  TextButton(place, "btnFirstPage", 20, bottom, 50, "|<")
  TextButton(place, "btnPrevPage", 74, bottom, 50, "<")
  TextButton(place, "btnNextPage", 128, bottom, 50, ">")
  TextButton(place, "btnLastPage", 182, bottom, 50, ">|")
  Control(place, "Edit", "edtFilter", { left = 300, top = bottom, width = 220, height = 26, max_chars = 32 })
  TextButton(place, "btnSearch", 528, bottom, 120, "$INET_LEADERBOARD_SEARCH")
  TextButton(place, "btnBack", 780, bottom, 160, "$MP_NETWORK_BACK")
end

function InitLeaderboardRow(row)
  InitObject(row, { width = 900, height = rowHeight })
  Control(row, "Label", "txtPlace", { left = 8, top = 5, width = 48, height = 20 })
  Control(row, "Label", "txtNick", { left = 60, top = 5, width = 176, height = 20 })
  Control(row, "TextButton", "btnShowProfile", {
    left = 240, top = 5, width = 20, height = 20, text = "?", sound_press = "click",
  })
  Control(row, "Label", "txtSkill", { left = 270, top = 5, width = 72, height = 20 })
  for i, army in ipairs(armies) do
    local left = armyLeft + (i - 1) * armyWidth
    Control(row, "Label", "txtRank_" .. army, { left = left, top = 5, width = armyWidth - 40, height = 20 })
    Control(row, "Sprite", "sptRankPos_" .. army, {
      left = left + armyWidth - 36, top = 1, width = 28, height = 28, visible = 0,
    })
  end
end
