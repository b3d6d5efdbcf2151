-- The sample's screen: a window with a title bar, a picture, a column of options (a label, a
-- check box and a gauge in a container), a name field, a list of ten items that scrolls, and the
-- two buttons "OK" and "Cancel" under a combo box whose four entries the screen's code adds, within
-- 320 x 240. The window, its title bar, the picture and the
-- gauge take their images from the sample's skin images; the buttons, the label, the check box,
-- the name field and the list take theirs, their size and their font from the skin
-- (appearance.lua); the buttons brighten while the mouse is over them.
local dir = "data\\GUI\\common\\"

local function button(screen, name, text, top)
  local b = CreateUI(screen, "TextButton", name)
  InitObject(b, {
    left = 150, top = top, width = 100,
    text = text, text_align = "center", text_valign = "middle",
    effect_over = "alpha_begin:0, alpha_end:1; duration:0.2; endless:1",
    effect_normal = "alpha_begin:1, alpha_end:0; duration:0.2",
  })
  return b
end

function InitUI(screen)
  InitObject(screen, { child_align = "client" })
  local window = CreateUI(screen, "Panel", "Window")
  InitObject(window, {
    left = 20, top = 20, width = 280, height = 200, padding = 6,
    sprite = "texture:" .. dir .. "hint.dds, src-rect:0|0|32|32, mode:border, border:6",
    grab_input = "mouse", catch_tabs = 1,
  })
  local title = CreateUI(window, "Caption", "Title")
  InitObject(title, {
    child_align = "top", height = 22,
    sprite = "texture:" .. dir .. "list.dds, src-rect:16|0|32|16, mode:border, border:2",
  })
  local picture = CreateUI(window, "Sprite", "Picture")
  InitObject(picture, {
    left = 12, top = 40, width = 64, height = 64,
    sprite = "texture:" .. dir .. "checkbox.dds, src-rect:16|0|32|16, mode:stretch",
  })
  local options = CreateUI(window, "Container", "Options")
  InitObject(options, { left = 90, top = 36, direction = "bottom", space_y = 6 })
  local label = CreateUI(options, "Label", "Sound")
  InitObject(label, { text = "Sound" })
  CreateUI(options, "CheckBox", "Music")
  local gauge = CreateUI(options, "Gauge", "Volume")
  InitObject(gauge, {
    width = 120, height = 12, value = 60,
    sprite_back = "texture:" .. dir .. "scrollbar.dds, src-rect:0|0|16|16, mode:border, border:3",
    sprite_gauge = "texture:" .. dir .. "list.dds, src-rect:16|0|32|16, mode:stretch",
  })
  local name = CreateUI(window, "Edit", "Name")
  InitObject(name, { left = 6, top = 110, width = 136, height = 20, max_chars = 32 })
  local list = CreateUI(window, "ScrollContainer", "List")
  InitObject(list, { left = 6, top = 134, width = 136, height = 52, container_direction = "bottom" })
  for i = 1, 10 do
    local item = CreateUI(list, "ScrollItem", "")
    InitObject(item, { width = 110, height = 16 })
    local text = CreateUI(item, "Label", "Item" .. i)
    InitObject(text, { left = 4, text = "Item " .. i })
  end
  local choice = CreateUI(window, "ComboBox", "Choice")
  InitObject(choice, { left = 150, top = 94, width = 110, height = 20 })
  button(window, "OK", "OK", 120)
  button(window, "Cancel", "Cancel", 152)
end
