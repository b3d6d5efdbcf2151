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
