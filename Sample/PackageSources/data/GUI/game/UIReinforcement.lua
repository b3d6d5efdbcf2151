-- The reinforcement panel's buttons, one 48 x 48 icon each (the panel puts the company's own icon
-- over the face given here when it has one): the price of a company or a support entry along the
-- bottom edge, the number left on a free twin in its upper left corner, and the cooldown's shade
-- over the face while it runs.
local unknown = "texture:data\\GUI\\game\\unit_icons\\_unknown.dds, mode:none, src-rect:0|0|48|48"
local shade = "texture:data\\GUI\\game\\unit_icons\\_countdown.dds, mode:none, src-rect:0|0|48|48"

local function Face(button, extra)
  local keys = { width = 48, height = 48, sprite_normal = unknown, sprite_disabled = unknown,
                 sprite_progress = shade, text = "", text_color = "0xFFFFE000", text_align = "center",
                 text_valign = "bottom", text_top = 2 }
  for key, value in pairs(extra or {}) do keys[key] = value end
  InitObject(button, keys)
end

-- A company, and the free twin of a company.
function UIReinforcementCompanyCtrl(button)
  Face(button)
end

-- A support entry: air strike, artillery, paratroopers.
function UIExtReinforcementCompanyCtrl(button)
  Face(button)
end

-- The free twin of a support entry: the number of free calls left.
function UIExtReinforcementCompanyCtrl_Free(button)
  Face(button, { text_color = "0xFF60FF60", text_align = "left", text_valign = "top", text_left = 3, text_top = 2 })
end

-- The developer's placement dialog: a company prototype from the list (filtered by tag), the
-- company id (-1: the next free one), the number of units and the facing in degrees; OK greys the
-- dialog until the placement click on the battlefield, Cancel or Escape closes it. The list itself
-- is the prototype block, built by InitCompanyPrototypeList inside "listPlace".
local frame = "texture:data\\GUI\\common\\list.dds, src-rect:16|0|32|16, mode:border, border:2"

local function Labelled(parent, name, text, top)
  local label = CreateUI(parent, "Label", "")
  InitObject(label, { left = 10, top = top + 4, text = text })
  local edit = CreateUI(parent, "Edit", name)
  InitObject(edit, { left = 110, top = top, width = 80, height = 22, max_chars = 8 })
  return edit
end

function InitUI(dialog)
  InitObject(dialog, { child_align = "screen" })
  local window = CreateUI(dialog, "Sprite", "window")
  InitObject(window, { child_align = "center", width = 340, height = 420, sprite = frame })
  local caption = CreateUI(window, "Label", "lbTitle")
  InitObject(caption, { left = 10, top = 8, text = "Place a company" })
  local place = CreateUI(window, "XWin", "listPlace")
  InitObject(place, { left = 10, top = 30, width = 320, height = 250 })
  Labelled(window, "edCompanyID", "Company id", 290)
  Labelled(window, "edUnitNumber", "Units", 316)
  Labelled(window, "edDirection", "Direction", 342)
  local layout = CreateUI(window, "ComboBox", "cbLayout")
  InitObject(layout, { left = 200, top = 290, width = 130, height = 22 })
  for _, button in ipairs({ { "btnOk", "OK", 70 }, { "btnCancel", "Cancel", 180 } }) do
    local b = CreateUI(window, "TextButton", button[1])
    InitObject(b, { left = button[3], top = 380, width = 90, height = 26, text = button[2], text_align = "center",
                    text_valign = "middle" })
  end
end

-- The prototype block: a row of filter buttons over the list of company prototypes.
function InitCompanyPrototypeList(block)
  InitObject(block, { child_align = "client" })
  local filters = CreateUI(block, "XWin", "filterBtnsContainer")
  InitObject(filters, { left = 0, top = 0, width = 320, height = 24 })
  local list = CreateUI(block, "ListBox", "lbCompanyPrototype")
  InitObject(list, { left = 0, top = 28, width = 320, height = 220 })
end

-- One filter button; the block places it after the ones before.
function InitFilterButton(button)
  InitObject(button, { width = 60, height = 22, text_align = "center", text_valign = "middle" })
end
