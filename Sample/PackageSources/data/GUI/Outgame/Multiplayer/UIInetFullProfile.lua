-- The Internet full-profile page ("InitUI"), laid over a page: the nick and the tactical skill,
-- one tab per army ("btn<army>Page" with its header "txtTabArmy_<army>") over the army blocks'
-- place ("pnlArmyPlace"), the battles per army and in all ("ggeWinProgress_<army>",
-- "txtWinsLoss_<army>", "sptFavoriteArmy_<army>", "..._all"), the favourite army, the units
-- killed and lost in six classes ("txtKilled0".."5", "txtLost0".."5": infantry, machine guns,
-- guns, armoured cars, tanks, aircraft), the awards ("cntAwards") and "btnBack".
-- Its pieces: the army blocks with their generalship state and next rank
-- ("InitArmyProfileItem_usa", "_ger", "_rus"), a row of ten awards ("InitAwardsRow", whose
-- awards are the row's own type "ctrlInetAward"), one award ("InitAward") and the award hint
-- ("InitAwardHint").
IncludeScript("data\\GUI\\Outgame\\Multiplayer\\UIInet_common.lua")
local dir = "data\\GUI\\Outgame\\Multiplayer\\dds\\"
local common = "data\\GUI\\common\\"
local back = "texture:" .. common .. "list.dds, src-rect:16|0|32|16, mode:border, border:2"

local function FullArmyBlock(block, accent)
  InitObject(block, { width = 600, height = 170 })
  InetArmyBlockHeader(block, accent)
  local scale = CreateUI(block, "UIRankScale", "xRankScale")
  InitObject(scale, {
    left = 8, top = 80, width = 584, height = 32,
    sprite_rank_icon = "texture:" .. dir .. "rank_icons.dds, src-rect:0|0|16|16",
    sprite_rank_icon_current = "texture:" .. dir .. "rank_current.dds, src-rect:0|0|20|20",
    sprite_cursor = "texture:" .. dir .. "rank_cursor.dds, src-rect:0|0|8|28",
    sprite_cursor_extra = "texture:" .. dir .. "rank_cursor_extra.dds, src-rect:0|0|12|28",
  })
  local state = CreateUI(block, "Label", "txtGeneralshipState")
  InitObject(state, { left = 48, top = 124, height = 20, layout = "autosize" })
  local emblem = CreateUI(block, "Sprite", "sptGeneralshipState")
  InitObject(emblem, { left = 8, top = 120, width = 32, height = 32 })
  local nextLabel = CreateUI(block, "Label", "txtNextMaxRankLabel")
  InitObject(nextLabel, { left = 300, top = 124, height = 20, layout = "autosize" })
  local nextRank = CreateUI(block, "Label", "txtNextMaxRank")
  InitObject(nextRank, { left = 300, top = 144, height = 20, layout = "autosize", text_color = accent })
end

function InitArmyProfileItem_usa(block) FullArmyBlock(block, 0xFF80B0FF) end
function InitArmyProfileItem_ger(block) FullArmyBlock(block, 0xFFC0C0C0) end
function InitArmyProfileItem_rus(block) FullArmyBlock(block, 0xFFFF8080) end

function InitAwardsRow(row)
  InitObject(row, { height = 40 })
  for i = 0, 9 do
    local award = CreateUI(row, "ctrlInetAward", "itemInetAward_" .. i)
    InitObject(award, { left = 4 + i * 40, top = 4, width = 32, height = 32 })
  end
end

function InitAward(award)
  local image = CreateUI(award, "HttpSprite", "sptAwardImage")
  InitObject(image, { child_align = "client" })
end

function InitAwardHint(hint)
  InitObject(hint, { width = 300, height = 100, sprite = back })
  local image = CreateUI(hint, "HttpSprite", "sptImage")
  InitObject(image, { left = 10, top = 10, width = 64, height = 64 })
  local panel = CreateUI(hint, "Panel", "winText")
  InitObject(panel, { left = 84, top = 10, width = 180, height = 80 })
  local title = CreateUI(panel, "Label", "txtTitle")
  InitObject(title, { left = 0, top = 0, height = 20, layout = "autosize", text_color = 0xFFFFD040 })
  local awarded = CreateUI(panel, "Label", "txtAwarded")
  InitObject(awarded, { left = 0, top = 22, height = 20, layout = "autosize" })
  local desc = CreateUI(panel, "Label", "txtDesc")
  InitObject(desc, { left = 0, top = 44, width = 180, layout = "autoheight" })
end

local armies = { "usa", "ger", "rus" }
local accents = { usa = 0xFF80B0FF, ger = 0xFFC0C0C0, rus = 0xFFFF8080 }
local names = { usa = "$INET_STAT_ARMY_USA", ger = "$INET_STAT_ARMY_GER", rus = "$INET_STAT_ARMY_RUS" }
local classes = { "$INET_STAT_CLASS_INFANTRY", "$INET_STAT_CLASS_MACHINEGUNS", "$INET_STAT_CLASS_GUNS",
  "$INET_STAT_CLASS_ARMOURED_CARS", "$INET_STAT_CLASS_TANKS", "$INET_STAT_CLASS_AIRCRAFT" }
local page_back = "texture:" .. common .. "list.tga, src-rect:0|0|16|16"
local gauge_back = "texture:" .. common .. "list.tga, src-rect:16|0|32|16, mode:border, border:2"

local function Control(parent, kind, name, props)
  local control = CreateUI(parent, kind, name)
  InitObject(control, props)
  return control
end

local function Gauge(parent, name, left, top)
  return Control(parent, "Gauge", name, { left = left, top = top, width = 160, height = 16, sprite = gauge_back })
end

function InitUI(page)
  InitObject(page, { child_align = "client", sprite = page_back })
  Control(page, "Label", "txtNickname", { left = 40, top = 24, width = 400, height = 24, text_color = 0xFFFFD040 })
  local skill = CreateUI(page, "UIInetSkillLabel", "txtTacticalSkill")
  InitObject(skill, { left = 40, top = 52, width = 200 })
  for i, army in ipairs(armies) do
    local tab = Control(page, "Button", "btn" .. army .. "Page", { left = 40 + (i - 1) * 204, top = 84, width = 200, height = 28, sprite = gauge_back })
    local header = CreateUI(tab, "UIArmyTabLabel", "txtTabArmy_" .. army)
    InitObject(header, {
      left = 4, top = 4, width = 192, height = 20, direction = "right", text = names[army],
      text_color_active = accents[army], text_color_inactive = 0xFF808080,
    })
  end
  Control(page, "Panel", "pnlArmyPlace", { left = 40, top = 116, width = 608, height = 176 })
  Control(page, "Label", "lblBattles", { left = 680, top = 84, width = 300, height = 20, text = "$INET_STAT_BATTLES" })
  for i, army in ipairs(armies) do
    local top = 84 + i * 26
    Control(page, "Sprite", "sptFavoriteArmy_" .. army, { left = 680, top = top, width = 16, height = 16, sprite = gauge_back, visible = 0 })
    Control(page, "Label", "lblArmy_" .. army, { left = 700, top = top, width = 60, height = 20, text = names[army] })
    Gauge(page, "ggeWinProgress_" .. army, 764, top)
    Control(page, "Label", "txtWinsLoss_" .. army, { left = 932, top = top, height = 20, layout = "autosize" })
  end
  Control(page, "Label", "lblArmy_all", { left = 700, top = 188, width = 60, height = 20, text = "$INET_STAT_ALL_ARMIES" })
  Gauge(page, "ggeWinProgress_all", 764, 188)
  Control(page, "Label", "txtWinsLoss_all", { left = 932, top = 188, height = 20, layout = "autosize" })
  Control(page, "Label", "lblFavoriteArmy", { left = 680, top = 220, width = 140, height = 20, text = "$INET_STAT_FAVORITE_ARMY" })
  Control(page, "Label", "txtFavoriteArmy", { left = 824, top = 220, height = 20, layout = "autosize" })
  Control(page, "Label", "txtFavoriteArmyStats", { left = 824, top = 244, height = 20, layout = "autosize" })
  Control(page, "Label", "lblKilled", { left = 180, top = 304, width = 80, height = 20, text = "$INET_STAT_KILLED" })
  Control(page, "Label", "lblLost", { left = 264, top = 304, width = 80, height = 20, text = "$INET_STAT_LOST" })
  for k = 0, 5 do
    local top = 328 + k * 22
    Control(page, "Label", "lblClass" .. k, { left = 40, top = top, width = 136, height = 20, text = classes[k + 1] })
    Control(page, "Label", "txtKilled" .. k, { left = 180, top = top, width = 80, height = 20 })
    Control(page, "Label", "txtLost" .. k, { left = 264, top = top, width = 80, height = 20 })
  end
  Control(page, "ctrlInetAwardsContainer", "cntAwards", { left = 380, top = 304, width = 420, height = 132, step_y = 40 })
  Control(page, "TextButton", "btnBack", {
    left = 40, top = 472, width = 160, height = 28, text = "$MP_NETWORK_BACK", text_align = "center",
    text_valign = "middle", sound_press = "click",
  })
end
