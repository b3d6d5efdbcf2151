-- The tutorial page's test screen: the blocks' container, blocks 110 high one under the other,
-- each with its title, description, start button, a picture 150 wide and 100 high whose tag is
-- 200, and the stamp. With the global BrokenPage set a block lacks its stamp.
local function control(parent, kind, name, fields)
  local c = CreateUI(parent, kind, name)
  InitObject(c, fields)
end

function InitUI(page)
  InitObject(page, { left = 0, top = 0, width = 440, height = 480 })
  control(page, "Container", "conBlocks", { left = 0, top = 0, width = 440, height = 480, direction = "top", reorder = "linear" })
end

function InitBlock(block)
  InitObject(block, { width = 440, height = 110 })
  control(block, "StaticText", "lbMissionTitle", { left = 160, top = 0, width = 200, height = 20 })
  control(block, "StaticText", "lbMissionDescription", { left = 160, top = 25, width = 200, height = 20 })
  control(block, "Button", "btnStartMission", { left = 330, top = 70, width = 100, height = 30 })
  control(block, "Sprite", "sprMissionSprite", { left = 0, top = 0, width = 150, height = 100, tag = 200 })
  if not BrokenPage then control(block, "Sprite", "sprStampComplete", { left = 100, top = 60, width = 40, height = 30 }) end
end
