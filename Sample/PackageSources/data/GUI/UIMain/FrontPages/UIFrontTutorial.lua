-- The tutorial page (400 x 408 in the menu's page area): a column of blocks, one per tutorial
-- mission, that the page makes in "conBlocks" with InitBlock. A block shows the mission's picture
-- on the left (the part of it as wide as the sprite's tag and as high as the sprite), its title
-- and description beside it, the start button at its lower right and, over the picture, the
-- "completed" stamp once the player has finished the mission.
IncludeScript("data\\GUI\\common\\front_layout.lua")
local pages = "data\\GUI\\UIMain\\FrontPages\\"

function InitUI(page)
  FrontInit(page, "XWin", { child_align = "client" })
  FrontControl(page, "Container", "conBlocks", {
    left = 8, top = 8, width = 384, height = 392, direction = "bottom", reorder = "linear", space_y = 8,
  })
end

function InitBlock(block)
  FrontInit(block, "XWin", { width = 384, height = 96 })
  -- The picture is 128 x 80 grid units, 205 x 128 pixels: the tag gives the source's width.
  FrontControl(block, "Sprite", "sprMissionSprite", { left = 8, top = 8, width = 128, height = 80, tag = 205 })
  FrontControl(block, "Sprite", "sprStampComplete", {
    left = 72, top = 56, width = 64, height = 32, visible = 0,
    sprite = "texture:" .. pages .. "stamp_complete.dds, mode:stretch",
  })
  FrontControl(block, "Label", "lbMissionTitle", { left = 144, top = 8, width = 232, height = 22 })
  -- Wrapped at its width: a description longer than a line stays inside the block.
  FrontControl(block, "Label", "lbMissionDescription", { left = 144, top = 32, width = 232, height = 32, layout = "fixed" })
  FrontControl(block, "TextButton", "btnStartMission", {
    left = 272, top = 64, width = 104, height = 26, text = "Start", text_align = "center", text_valign = "middle",
  })
end
