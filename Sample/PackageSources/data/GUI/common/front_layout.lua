-- The front end's layouts (the main menu, its pages and the campaign screen) are written on a
-- 640 x 480 grid and laid out 1.6 times as large, centred in the 1280 x 800 interface space that
-- the interface scale maps every screen onto (at least 1280 wide and 800 high): so they fill the
-- screen at every resolution, and their texts grow with them (the skin's sizes are the HUD's).
-- FrontGrid makes the window of the whole grid, in the middle of its parent (the screen's);
-- FrontInit and FrontControl take the grid's fields.
FRONT_SCALE = 1.6

local geometry = { left = true, top = true, width = true, height = true, step_y = true, medal_distance_x = true }
local labelSize = 19
local fonts = {
  Label = "face:Arial, size:" .. labelSize,
  Edit = "face:Arial, size:20",
  TextButton = "face:Arial, size:22, weight:700",
}
-- A combo box's field shows its choice as the page's labels show their texts, in the middle of the
-- field's height (a line of the font is about 1.2 times its size); the skin's field font is the HUD's.
local lineHeight = math.floor(labelSize * 1.2 + 0.5)
local function comboField(out)
  if out.edit_text_font == nil then out.edit_text_font = fonts.Label end
  if out.edit_text_top == nil and type(out.height) == "number" then
    out.edit_text_top = math.max(0, math.floor((out.height - lineHeight) / 2))
  end
end

local function scaled(kind, fields)
  local out = {}
  for key, value in pairs(fields) do
    if geometry[key] and type(value) == "number" then
      out[key] = math.floor(value * FRONT_SCALE + 0.5)
    else
      out[key] = value
    end
  end
  if fonts[kind] ~= nil and out.text_font == nil then out.text_font = fonts[kind] end
  if kind == "ComboBox" then comboField(out) end
  return out
end

function FrontInit(window, kind, fields) InitObject(window, scaled(kind, fields)) end

function FrontGrid(parent, name)
  local grid = CreateUI(parent, "XWin", name)
  -- Only its parts take clicks: the grid lies over the windows beside it.
  InitObject(grid, {
    child_align = "center", width = math.floor(640 * FRONT_SCALE), height = math.floor(480 * FRONT_SCALE), transparent = 1,
  })
  return grid
end

function FrontControl(parent, kind, name, fields)
  local window = CreateUI(parent, kind, name)
  FrontInit(window, kind, fields)
  return window
end
