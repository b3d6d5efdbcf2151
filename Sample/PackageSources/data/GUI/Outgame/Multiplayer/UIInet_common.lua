-- Pieces the Internet pages share: the hint windows of a rank ("InitInetHintRank") and of a
-- player ("InitInetHintProfile", whose army lines "InitInetHintProfileRank" builds), and the
-- tactical skill label ("InitSkillLabel"). The hint windows size themselves to their texts; the
-- screen shows them next to the mouse.
local common = "data\\GUI\\common\\"
local back = "texture:" .. common .. "list.dds, src-rect:16|0|32|16, mode:border, border:2"

function InitInetHintRank(hint)
  InitObject(hint, { width = 200, height = 56, sprite = back })
  local image = CreateUI(hint, "HttpSprite", "sptImage")
  InitObject(image, { left = 6, top = 6, width = 44, height = 44 })
  local name = CreateUI(hint, "Label", "txtName")
  InitObject(name, { left = 58, top = 8, height = 20, layout = "autosize", text_color = 0xFFFFD040 })
  local experience = CreateUI(hint, "Label", "txtExperience")
  InitObject(experience, { left = 58, top = 30, height = 20, layout = "autosize" })
end

function InitInetHintProfile(hint)
  InitObject(hint, { width = 200, height = 120, sprite = back })
  local nick = CreateUI(hint, "Label", "txtNick")
  InitObject(nick, { left = 8, top = 6, height = 20, layout = "autosize", text_color = 0xFFFFD040 })
  local skill = CreateUI(hint, "Label", "txtSkill")
  InitObject(skill, { left = 8, top = 26, height = 20, layout = "autosize" })
  local wait = CreateUI(hint, "Sprite", "sptWait")
  InitObject(wait, {
    left = 8, top = 50, width = 32, height = 32,
    sprite = "texture: data/gui/common/http/image_wait.dds, mode:border, src-rect:0|0|32|32, border:4",
  })
  local place = CreateUI(hint, "Container", "cntRanksPlace")
  InitObject(place, { left = 8, top = 50, width = 184, height = 66, direction = "bottom", space_y = 2 })
end

function InitInetHintProfileRank(line)
  InitObject(line, { width = 180, height = 20 })
  local image = CreateUI(line, "HttpSprite", "sptImage")
  InitObject(image, { left = 0, top = 0, width = 20, height = 20 })
  local name = CreateUI(line, "Label", "txtName")
  InitObject(name, { left = 24, top = 0, height = 20, layout = "autosize" })
  local experience = CreateUI(line, "Label", "txtExperience")
  InitObject(experience, { left = 120, top = 0, height = 20, layout = "autosize" })
end

function InitSkillLabel(box)
  InitObject(box, { height = 20, direction = "right" })
  local skill = CreateUI(box, "Label", "txtTacticalSkill")
  InitObject(skill, { height = 20, layout = "autosize" })
end

-- The head of an army block, on the main page and in the full profile: the rank's big and small
-- pictures, its name in the army's colour, the date it was reached and the experience.
function InetArmyBlockHeader(block, accent)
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
end
