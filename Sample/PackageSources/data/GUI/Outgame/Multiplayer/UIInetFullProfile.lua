-- Pieces of the Internet full-profile page: the army blocks with their generalship state and
-- next rank ("InitArmyProfileItem_usa", "_ger", "_rus"), a row of ten awards
-- ("InitAwardsRow", whose awards are the row's own type "ctrlInetAward"), one award
-- ("InitAward") and the award hint ("InitAwardHint").
local dir = "data\\GUI\\Outgame\\Multiplayer\\dds\\"
local common = "data\\GUI\\common\\"
local back = "texture:" .. common .. "list.dds, src-rect:16|0|32|16, mode:border, border:2"

local function FullArmyBlock(block, accent)
  InitObject(block, { width = 600, height = 170 })
  local big = CreateUI(block, "HttpSprite", "sptRankIconBig")
  InitObject(big, { left = 8, top = 8, width = 64, height = 64 })
  local small = CreateUI(block, "HttpSprite", "sptFakeRankIconSmall")
  InitObject(small, { left = 80, top = 8, width = 20, height = 20 })
  local name = CreateUI(block, "Label", "txtRankName")
  InitObject(name, { left = 108, top = 8, width = 300, height = 20, text_color = accent })
  local date = CreateUI(block, "Label", "txtRankDate")
  InitObject(date, { left = 108, top = 30, width = 300, height = 20 })
  local experience = CreateUI(block, "Label", "txtExperience")
  InitObject(experience, { left = 108, top = 52, width = 300, height = 20 })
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
