-- The Internet main page ("InitUI"): in "controls_place", which a full profile covers, the own
-- nick ("txtNickname"), the tactical skill ("txtTacticalSkill"), the army blocks' place
-- ("cntArmyProfilesPlace", the blocks one below the other) and the four actions ("btnGamesRoom",
-- "btnAutomatch", "btnFullProfile", "btnLeaderboard").
-- The army blocks, one function per army ("InitArmyProfileItem_usa", "_ger", "_rus"): the large
-- and the small rank picture, the rank's name and date, the experience and the army's rank scale
-- ("xRankScale"). The blocks differ in their accent colour.
IncludeScript("data\\GUI\\Outgame\\Multiplayer\\UIInet_common.lua")
local dir = "data\\GUI\\Outgame\\Multiplayer\\dds\\"
local common = "data\\GUI\\common\\"
local back = "texture:" .. common .. "list.tga, src-rect:16|0|32|16, mode:border, border:2"

local function Control(parent, kind, name, props)
  local control = CreateUI(parent, kind, name)
  InitObject(control, props)
  return control
end

local function Button(place, name, top, text)
  return Control(place, "TextButton", name, {
    left = 680, top = top, width = 200, height = 28, text = text, text_align = "center",
    text_valign = "middle", sound_press = "click",
  })
end

function InitUI(page)
  InitObject(page, { child_align = "client" })
  local place = Control(page, "Panel", "controls_place", { child_align = "client" })
  Control(place, "Label", "txtNickname", { left = 40, top = 24, width = 400, height = 24, text_color = 0xFFFFD040 })
  local skill = CreateUI(place, "UIInetSkillLabel", "txtTacticalSkill")
  InitObject(skill, { left = 40, top = 52, width = 200 })
  Control(place, "Container", "cntArmyProfilesPlace", {
    left = 40, top = 84, width = 440, height = 384, direction = "bottom", space_y = 4, sprite = back,
  })
  Button(place, "btnGamesRoom", 84, "$MP_INET_GAMES_ROOM")
  Button(place, "btnAutomatch", 124, "$MP_INET_AUTOMATCH")
  Button(place, "btnFullProfile", 164, "$MP_INET_FULL_PROFILE")
  Button(place, "btnLeaderboard", 204, "$MP_INET_LEADERBOARD")
end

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
  InetArmyBlockHeader(block, accent)
  RankScale(block, 80, 404)
end

function InitArmyProfileItem_usa(block) ArmyBlock(block, 0xFF80B0FF) end
function InitArmyProfileItem_ger(block) ArmyBlock(block, 0xFFC0C0C0) end
function InitArmyProfileItem_rus(block) ArmyBlock(block, 0xFFFF8080) end
