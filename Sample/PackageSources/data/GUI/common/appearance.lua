-- The sample's interface skin: the defaults every control takes for what its screen file leaves
-- out. The images next to this file are strips of equal frames (scripts/make_sample_textures.py);
-- a sprite picks its frame by its source rectangle. Colours are given as hexadecimal text, so
-- they keep all 32 bits when a control reads them as numbers.
local dir = "data\\GUI\\common\\"

local function sprite(file, left, width, height, border)
  local text = "texture:" .. dir .. file .. ", src-rect:" .. left .. "|0|" .. (left + width) .. "|" .. height
  if border then
    text = text .. ", mode:border, border:" .. border
  else
    text = text .. ", mode:none"
  end
  return text
end

local function button(frame) return sprite("button.dds", frame * 41, 41, 24, 8) end
local function scrollbar(frame, border) return sprite("scrollbar.dds", frame * 16, 16, 16, border) end
local function list(frame) return sprite("list.dds", frame * 16, 16, 16, 2) end
local function menu(frame) return sprite("menu.dds", frame * 16, 16, 16, 2) end

function InitSkin(skin)
  InitObject(skin, {
    button_width = 120,
    button_height = 24,
    button_sprite_normal = button(0),
    button_sprite_disabled = button(1),
    button_sprite_over = button(2),
    button_sprite_pressed = button(3),
    button_sprite_selected = button(4),
    button_text_left = 8,
    button_text_top = 4,
    button_text_color = "0xFFE8E8E8",
    button_text_font = "face:Arial, size:14, weight:700",

    checkbox_sprite_back = sprite("checkbox.dds", 0, 16, 16),
    checkbox_sprite_check = sprite("checkbox.dds", 16, 16, 16),
    checkbox_sprite_over = sprite("checkbox.dds", 32, 16, 16),
    checkbox_sprite_pressed = sprite("checkbox.dds", 48, 16, 16),

    radiobutton_sprite_back = sprite("radiobutton.dds", 0, 16, 16),
    radiobutton_sprite_check = sprite("radiobutton.dds", 16, 16, 16),
    radiobutton_text_left = 20,
    radiobutton_text_top = 0,
    radiobutton_text_color = "0xFFD0D4DA",
    radiobutton_text_font = "face:Arial, size:12",

    splitter_sprite_normal = sprite("splitter.dds", 0, 8, 8, 1),
    splitter_sprite_over = sprite("splitter.dds", 8, 8, 8, 1),

    label_text_color = "0xFFD0D4DA",
    label_text_font = "face:Arial, size:12",

    edit_sprite_back = "texture:" .. dir .. "edit.dds, src-rect:0|0|32|32, mode:border, border:4",
    edit_cursor_sprite = "texture:" .. dir .. "cursor.dds, src-rect:0|0|8|8, mode:stretch",
    edit_text_color = "0xFFF0F0F0",
    edit_text_font = "face:Arial, size:13",
    edit_text_left = 4,
    edit_text_top = 3,
    edit_max_chars = 256,

    scrollpane_content_margin = 2,
    scrollpane_padding = 2,
    scrollpane_sprite_back = list(0),
    scrollpane_selection_back = list(1),
    scrollpane_mouseover_back = list(2),

    listbox_item_text_font = "face:Arial, size:12",
    listbox_item_text_color = "0xFFD0D4DA",
    listbox_item_selected_color = "0xFFFFFFFF",
    listbox_item_over_color = "0xFFFAD65A",

    menu_popup_sprite_back = menu(0),
    menu_popup_padding = 3,
    menu_item_sprite_normal = menu(1),
    menu_item_sprite_over = menu(2),
    menu_item_text_color = "0xFFD0D4DA",
    menu_item_text_color_over = "0xFFFFFFFF",
    menu_item_text_color_disabled = "0xFF707478",
    menu_item_text_font = "face:Arial, size:12",

    combobox_width = 160,
    combobox_height = 22,
    combobox_edit_sprite_back = "texture:" .. dir .. "edit.dds, src-rect:0|0|32|32, mode:border, border:4",
    combobox_button_normal = scrollbar(3, 3),
    combobox_button_over = scrollbar(2, 3),
    combobox_button_pressed = scrollbar(1, 3),
    combobox_button_disabled = scrollbar(0, 3),
    combobox_droplist_back = list(0),
    combobox_droplist_padding = 2,

    scrollbar_depth = 16,
    scrollbar_sprite_back = scrollbar(0, 3),
    scrollbar_sprite_slider = scrollbar(1, 3),
    scrollbar_sprite_btn_top = scrollbar(2, 3),
    scrollbar_sprite_btn_bottom = scrollbar(3, 3),
    scrollbar_sprite_btn_left = scrollbar(4, 3),
    scrollbar_sprite_btn_right = scrollbar(5, 3),

    app_hint_padding = 6,
    app_hint_sprite = "texture:" .. dir .. "hint.dds, src-rect:0|0|32|32, mode:border, border:6",
    app_hint_text_font = "face:Arial, size:12",
    app_hint_text_color = "0xFFF4EED8",

    -- The sample has no click sound: the key is given and names nothing, so hovering is silent.
    sound_kv__XButton__onMouseIn = "",
  })
end
