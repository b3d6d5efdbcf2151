-- The single scenario page (400 x 408 in the menu's page area): the list of the open missions at
-- the top left, the big map of the theatre beside it (its picture glides to the chosen mission,
-- whose marker pulses once it rests; the mask rounds the window's corners), the chosen mission's
-- caption and description under them, the difficulty, and the start button at the bottom right.
-- CreateSingleMissionItem_<race> builds one row of the list for a mission of that race's side:
-- its caption twice (the normal and the active look) over the mouse-over and the active backs, in
-- the side's colour while chosen.
IncludeScript("data\\GUI\\common\\front_layout.lua")
local dir = "data\\GUI\\common\\"
local pages = "data\\GUI\\UIMain\\FrontPages\\"

-- The map's window is 160 x 120 grid units; the picture (384 x 288 pixels) and the area in which
-- the marker comes to rest are in the window's own pixels, so they are scaled here.
local function px(units) return math.floor(units * FRONT_SCALE + 0.5) end

function InitUI(page)
  FrontInit(page, "XWin", { child_align = "client" })
  local list = FrontControl(page, "CustomListBox", "SingleMission_ScrollPane", {
    left = 8, top = 8, width = 216, height = 120, step_y = 24,
    sprite = "texture:" .. dir .. "list.dds, src-rect:0|0|16|16, mode:border, border:2",
  })
  local map = FrontControl(page, "UIBigMap", "BigMap", {
    left = 232, top = 8, width = 160, height = 120,
    sprite = "texture:" .. pages .. "bigmap.dds, mode:none, src-rect:0|0|384|288",
    sprite_mask = "texture:" .. pages .. "bigmap_mask.dds, mode:stretch",
    anim_sprite = "texture:" .. pages .. "bigmap_marker.dds, mode:none, src-rect:0|0|128|32",
    anim_cell_size = 32, anim_speed = 0.15, move_speed = 1,
    point_left = px(56), point_top = px(44), point_width = px(48), point_height = px(32),
  })
  local caption = FrontControl(page, "TextButton", "caption2", {
    left = 8, top = 136, width = 384, height = 24, text_align = "left", text_valign = "middle",
  })
  local description = FrontControl(page, "Label", "description", { left = 8, top = 164, width = 384 })
  InitObject(description, { layout = "autoheight" })  -- wrapped at its width
  FrontControl(page, "Label", "", { left = 8, top = 335, width = 160, height = 18, text = "Difficulty" })
  local difficulty = FrontControl(page, "ComboBox", "cbDifficultyLevel", { left = 176, top = 332, width = 216, height = 20 })
  local start = FrontControl(page, "TextButton", "btnStartSingleScenario", {
    left = 272, top = 372, width = 120, height = 28,
    text = "Start", text_align = "center", text_valign = "middle",
  })
end

local function item(row, colour)
  InitObject(row, { text_color_normal = 0xC8C8C8, text_color_selected = colour, text_color_over = 0xFFFFFF })
  -- Only the row takes the mouse: its parts lie over it.
  FrontControl(row, "Sprite", "spActive", {
    left = 0, top = 0, width = 216, height = 22, transparent = 1, visible = 0,
    sprite = "texture:" .. dir .. "list.dds, src-rect:16|0|32|16, mode:border, border:2",
  })
  FrontControl(row, "Sprite", "spSelection", {
    left = 0, top = 0, width = 216, height = 22, transparent = 1, visible = 0,
    sprite = "texture:" .. dir .. "list.dds, src-rect:32|0|48|16, mode:border, border:2",
  })
  FrontControl(row, "Label", "lbMissionName", { left = 6, top = 3, width = 204, height = 16, transparent = 1 })
  FrontControl(row, "Label", "lbMissionNameActive", { left = 6, top = 3, width = 204, height = 16, transparent = 1 })
end

function CreateSingleMissionItem_usa(row) item(row, 0xFFE080) end

function CreateSingleMissionItem_ger(row) item(row, 0xE0E0E0) end

function CreateSingleMissionItem_rus(row) item(row, 0xFFA080) end
