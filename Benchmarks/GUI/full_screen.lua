-- The GUI benchmark's full screen: a column of ten rows, each a container of five text buttons,
-- five labels, five check boxes and five sprites (200 controls). Every value a control would take
-- from the skin is given here, so that the screen needs no skin file.
local dir = "data\\GUI\\common\\"

local function sprite(file, left)
  return "texture:" .. dir .. file .. ", src-rect:" .. left .. "|0|" .. (left + 16) .. "|16, mode:stretch"
end

local font = "face:Bench, height:12"

local function button(row, i)
  local b = CreateUI(row, "TextButton", "Button" .. i)
  InitObject(b, {
    width = 60, height = 20, text = "B" .. i, text_align = "center", text_valign = "middle",
    text_left = 4, text_top = 2, text_color = "0xFFE8E8E8", text_font = font,
    sprite_normal = sprite("button.dds", 0), sprite_disabled = sprite("button.dds", 41),
    sprite_over = sprite("button.dds", 82), sprite_pressed = sprite("button.dds", 123),
    sprite_selected = sprite("button.dds", 164),
    effect_over = "alpha_begin:0, alpha_end:1; duration:0.2; endless:1",
    effect_normal = "alpha_begin:1, alpha_end:0; duration:0.2",
  })
end

function InitUI(screen)
  InitObject(screen, { child_align = "client" })
  local column = CreateUI(screen, "Container", "Column")
  InitObject(column, { left = 10, top = 10, direction = "bottom", space_y = 6 })
  for r = 1, 10 do
    local row = CreateUI(column, "Container", "Row" .. r)
    InitObject(row, { direction = "right", space_x = 4, fit_to_screen = 1 })
    for i = 1, 5 do
      button(row, i)
      local label = CreateUI(row, "Label", "Label" .. i)
      InitObject(label, { text = "Label " .. i, text_color = "0xFFD0D4DA", text_font = font, child_align = "center" })
      local check = CreateUI(row, "CheckBox", "Check" .. i)
      InitObject(check, {
        sprite_back = sprite("checkbox.dds", 0), sprite_check = sprite("checkbox.dds", 16),
        sprite_over = sprite("checkbox.dds", 32), sprite_pressed = sprite("checkbox.dds", 48),
      })
      local picture = CreateUI(row, "Sprite", "Sprite" .. i)
      InitObject(picture, { width = 16, height = 16, sprite = sprite("radiobutton.dds", 16) })
    end
  end
end
