-- The flash frames of the mission HUD: each function sets up a "flashBorder" (UIFlashControl)
-- over the control it frames. The scripts' flash commands name the function; the HUD's
-- cinematic-camera switch warns with FancyFlashWarning before the camera starts.
local frame = "texture:data\\GUI\\game\\flash_border.dds, mode:border, border:2"

-- Three frames growing out of the control, then a blinking frame: the scripts' "look here".
function Blink(flash)
  InitObject(flash, { border_sprite = frame, border_mode = "normal", border_count = 3, border_size = 8,
                      border_emit_time = 0.5, border_life_time = 1.0, border_flash_time = 5.0,
                      border_color = 0xFFD040, width = 0, height = 0 })
end

-- Frames closing in on the control from around it.
function Focus(flash)
  InitObject(flash, { border_sprite = frame, border_mode = "reverse", border_count = 2, border_size = 12,
                      border_emit_time = 0.4, border_life_time = 0.8, border_flash_time = 3.0,
                      border_color = 0x40E0FF, width = 0, height = 0 })
end

-- Only the blinking frame, for ever.
function FancyFlashWarning(flash)
  InitObject(flash, { border_sprite = frame, border_mode = "flash", border_size = 3, border_color = 0xFF4020 })
end
