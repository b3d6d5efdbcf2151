-- The army blocks of the Internet main page, one function per army ("InitArmyProfileItem_usa",
-- "_ger", "_rus"): the large and the small rank picture, the rank's name and date, the
-- experience and the army's rank scale ("xRankScale"). The blocks differ in their accent colour.
local dir = "data\\GUI\\Outgame\\Multiplayer\\dds\\"

-- The rank scale of a block: the four-state rank strip, the current-rank strip and the cursors.
local function RankScale(block, top, width)
  local scale = CreateUI(block, "UIRankScale", "xRankScale")
  InitObject(scale, {
    left = 8, top = top, width = width, height = 32,
    sprite_rank_icon = "texture:" .. dir .. "rank_icons.dds, src-rect:0|0|16|16",
    sprite_rank_icon_current = "texture:" .. dir .. "rank_current.dds, src-rect:0|0|20|20",
    sprite_cursor = "texture:" .. dir .. "rank_cursor.dds, src-rect:0|0|8|28",
    sprite_cursor_extra = "texture:" .. dir .. "rank_cursor_extra.dds, src-rect:0|0|12|28",
  })
  return scale
end

local function ArmyBlock(block, accent)
  InitObject(block, { width = 420, height = 120 })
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
  RankScale(block, 80, 404)
end

function InitArmyProfileItem_usa(block) ArmyBlock(block, 0xFF80B0FF) end
function InitArmyProfileItem_ger(block) ArmyBlock(block, 0xFFC0C0C0) end
function InitArmyProfileItem_rus(block) ArmyBlock(block, 0xFFFF8080) end
