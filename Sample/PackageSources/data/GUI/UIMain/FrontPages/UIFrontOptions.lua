-- The options screen (400 x 408 in the menu's page area): the common pane with the quick controls
-- of the camera and mouse, the five volumes, and the three buttons that open the sound, video and controls panes in
-- its place. Each detailed pane ends in its Ok, Cancel and Apply buttons (video and controls also
-- "Reset to default"). The video pane holds the display mode, the quality preset, brightness and
-- the quality options; "InitVideoApply" builds the revert dialog that follows a display-mode
-- change. The controls pane holds the camera and mouse combos, the camera sliders and
-- the 22 key fields in two columns. A control's tag says when it may be changed: 0x80 outside a
-- battle, 0x40 during one (the display modes only outside); the panes' own buttons carry none,
-- nor do the sound controls, which the sound page enables by sound being on or off.
IncludeScript("data\\GUI\\common\\front_layout.lua")
local dir = "data\\GUI\\common\\"
local both = 0xC0
local outside = 0x80

local function label(parent, text, left, top, width)
  FrontControl(parent, "Label", "", { left = left, top = top + 1, width = width, height = 18, text = text })
end

local function button(parent, name, text, left, top, width, tag)
  FrontControl(parent, "TextButton", name, {
    left = left, top = top, width = width, height = 28, text = text, text_align = "center", text_valign = "middle",
    sound_press = "click", tag = tag,
  })
end

-- An option control tagged `tag` (both by default; 0 for one whose page enables it itself), 82
-- wide unless `width` says otherwise.
local function combo(parent, name, text, left, top, tag, width)
  label(parent, text, left, top, 104)
  FrontControl(parent, "ComboBox", name, {
    left = left + 106, top = top, width = width or 82, height = 18, tag = tag or both,
  })
end

local function slider(parent, name, text, left, top, tag)
  label(parent, text, left, top, 104)
  FrontControl(parent, "Gauge", name, {
    left = left + 106, top = top + 3, width = 82, height = 12, mode = "slider", tag = tag or both,
    sprite_back = "texture:" .. dir .. "list.dds, src-rect:0|0|16|16, mode:border, border:2",
    sprite_gauge = "texture:" .. dir .. "list.dds, src-rect:16|0|32|16, mode:border, border:2",
  })
end

local function pane(page, name, visible)
  return FrontControl(page, "XWin", name, { left = 0, top = 0, width = 400, height = 408, visible = visible })
end

-- Ok, Cancel and Apply at the pane's foot, with "Reset to default" on the left when asked.
local function foot(parent, reset)
  if reset then button(parent, "btnResetToDefault", "Reset to default", 8, 372, 120) end
  button(parent, "btnOk", "Ok", 184, 372, 64)
  button(parent, "btnCancel", "Cancel", 254, 372, 64)
  button(parent, "btnApply", "Apply", 324, 372, 68)
end

-- The key fields in page order: window name and caption.
local keys = {
  { "cbxCtrlOption_CamMoveForward", "Camera forward" }, { "cbxCtrlOption_CamMoveBackward", "Camera back" },
  { "cbxCtrlOption_CamMoveLeft", "Camera left" }, { "cbxCtrlOption_CamMoveRight", "Camera right" },
  { "cbxCtrlOption_CamAscend", "Camera up" }, { "cbxCtrlOption_CamDescend", "Camera down" },
  { "cbxCtrlOption_CamTiltingUp", "Tilt up" }, { "cbxCtrlOption_CamTiltingDown", "Tilt down" },
  { "cbxCtrlOption_CamRotateLeft", "Rotate left" }, { "cbxCtrlOption_CamRotateRight", "Rotate right" },
  { "cbxCtrlOption_ActMove", "Move" }, { "cbxCtrlOption_ActAttack", "Attack" },
  { "cbxCtrlOption_AttackGround", "Attack ground" }, { "cbxCtrlOption_ActStop", "Stop" },
  { "cbxCtrlOption_Markers", "Markers" }, { "cbxCtrlOption_FireRanges", "Fire ranges" },
  { "cbxCtrlOption_FancyCam", "Cinematic camera" }, { "cbxCtrlOption_Rotate", "Turn" },
  { "cbxCtrlOption_EmergencyUnload", "Bail out" }, { "cbxCtrlOption_Unload", "Unload" },
  { "cbxCtrlOption_Load", "Load" }, { "cbxCtrlOption_LeaveFort", "Leave building" },
}

local function quickControls(common)
  label(common, "Options", 8, 8, 384)
  combo(common, "q_cbxCtrlOption_FancyMode", "Cinematic camera", 8, 40)
  combo(common, "q_cbxCtrlOption_OrdersWithMouseButtons", "Orders with", 8, 64)
  combo(common, "q_cbxCtrlOption_CursorAtBorder", "Screen border", 8, 88)
  combo(common, "q_cbxCtrlOption_ZoomTypeWithMouseWheel", "Wheel zoom", 8, 112)
  combo(common, "q_cbxCtrlOption_OrientationTypeWithMouse", "Mouse turns", 8, 136)
  slider(common, "q_sldSNDOption_MasterVolume", "Master volume", 8, 168, 0)
  slider(common, "q_sldSNDOption_EffectsVolume", "Effects volume", 8, 192, 0)
  slider(common, "q_sldSNDOption_MusicVolume", "Music volume", 8, 216, 0)
  slider(common, "q_sldSNDOption_AmbientVolume", "Ambience volume", 8, 240, 0)
  slider(common, "q_sldSNDOption_GUIVolume", "Interface volume", 8, 264, 0)
  combo(common, "q_edtGROption_DisplayModes", "Resolution", 204, 40, outside)
  combo(common, "q_edtGROption_Quality", "Quality", 204, 64)
  slider(common, "q_sldGROption_Brightness", "Brightness", 204, 88)
  button(common, "btnOpenAudioOptions", "Sound", 8, 372, 120, both)
  button(common, "btnOpenGraphicOptions", "Video", 140, 372, 120, outside)
  button(common, "btnOpenControlOptions", "Controls", 272, 372, 120, both)
end

local function controlsPane(controls)
  combo(controls, "cbxCtrlOption_FancyMode", "Cinematic camera", 8, 8)
  combo(controls, "cbxCtrlOption_OrdersWithMouseButtons", "Orders with", 8, 30)
  combo(controls, "cbxCtrlOption_CursorAtBorder", "Screen border", 8, 52)
  combo(controls, "cbxCtrlOption_ZoomTypeWithMouseWheel", "Wheel zoom", 8, 74)
  combo(controls, "cbxCtrlOption_OrientationTypeWithMouse", "Mouse turns", 204, 8)
  slider(controls, "sldCntrlOption_CameraSpeed", "Camera speed", 204, 30)
  slider(controls, "sldCntrlOption_CameraAngularSpeed", "Turn speed", 204, 52)
  slider(controls, "sldCntrlOption_CameraZoomSpeed", "Zoom speed", 204, 74)
  for index, key in ipairs(keys) do
    local column = index <= 11 and 8 or 204
    local top = 104 + ((index - 1) % 11) * 22
    label(controls, key[2], column, top, 104)
    FrontControl(controls, "UIKeyBindCtrl", key[1], {
      left = column + 106, top = top, width = 82, height = 18, tag = both,
      sprite_frame = "texture:" .. dir .. "list.dds, src-rect:32|0|48|16, mode:border, border:2",
    })
  end
  foot(controls, true)
end

-- Sound on or off, the device, channels and mixing quality (a restart of the sound system on
-- Apply), then the five volumes.
local function soundPane(sound)
  label(sound, "Sound", 8, 8, 384)
  combo(sound, "cbxSNDOption_SoundEnable", "Sound", 8, 40, 0)
  -- Device names are long ("No sound device", the system's own names): the list is wider than
  -- the others, into the pane's free room beside it.
  combo(sound, "cbxSNDOption_SoundDevice", "Device", 8, 64, 0, 180)
  slider(sound, "sldSNDOption_SoundChannels", "Channels", 8, 88, 0)
  slider(sound, "cbxSNDOption_SoundQuality", "Mixing quality", 8, 112, 0)
  slider(sound, "sldSNDOption_MasterVolume", "Master volume", 8, 152, 0)
  slider(sound, "sldSNDOption_EffectsVolume", "Effects volume", 8, 176, 0)
  slider(sound, "sldSNDOption_MusicVolume", "Music volume", 8, 200, 0)
  slider(sound, "sldSNDOption_AmbientVolume", "Ambience volume", 8, 224, 0)
  slider(sound, "sldSNDOption_GUIVolume", "Interface volume", 8, 248, 0)
  foot(sound, false)
end

-- The display mode (changed outside a battle only, confirmed in the revert dialog) on the left with
-- the preset, brightness, anisotropy and shadows; the detail levels and switches on the right.
local function videoPane(video)
  label(video, "Video", 8, 8, 384)
  combo(video, "cbxGROption_DisplayModes", "Resolution", 8, 40, outside)
  combo(video, "cbxGROption_RefreshRate", "Refresh rate", 8, 62, outside)
  combo(video, "cbxGROption_VSync", "Vertical sync", 8, 84, outside)
  combo(video, "cbxGROption_Antialiasing", "Anti-aliasing", 8, 106, outside)
  combo(video, "cbxGROption_Quality", "Quality", 8, 140)
  slider(video, "sldGROption_Brightness", "Brightness", 8, 162)
  combo(video, "cbxGROption_Anisotropy", "Anisotropy", 8, 184)
  combo(video, "cbxGROption_Shadows", "Shadows", 8, 206)
  combo(video, "cbxGROption_ShadowsQuality", "Shadow detail", 8, 228)
  combo(video, "cbxGROption_ModelsQuality", "Models", 204, 40)
  combo(video, "cbxGROption_TexturesQuality", "Textures", 204, 62)
  combo(video, "cbxGROption_ShadersQuality", "Shaders", 204, 84)
  combo(video, "cbxGROption_TreesQuality", "Trees", 204, 106)
  combo(video, "cbxGROption_WaterQuality", "Water", 204, 128)
  combo(video, "cbxGROption_PhysicsQuality", "Physics", 204, 150)
  combo(video, "cbxGROption_Grass", "Grass", 204, 172)
  combo(video, "cbxGROption_TreesShadows", "Tree shadows", 204, 194)
  combo(video, "cbxGROption_Trails", "Trails", 204, 216)
  combo(video, "cbxGROption_Reflections", "Reflections", 204, 238)
  combo(video, "cbxGROption_SunFlares", "Sun flares", 204, 260)
  foot(video, true)
end

-- The revert dialog after a display-mode change: over the whole screen, a box in its middle with
-- the count-down and the buttons that keep or restore the mode.
function InitVideoApply(dialog)
  FrontInit(dialog, "XWin", { child_align = "screen" })
  local box = FrontControl(dialog, "Sprite", "window", {
    child_align = "center", width = 300, height = 104,
    sprite = "texture:" .. dir .. "list.dds, src-rect:16|0|32|16, mode:border, border:2",
  })
  FrontControl(box, "StaticText", "stCancelText", { left = 12, top = 12, width = 252, height = 40, text = "" })
  button(box, "btnClose", "x", 268, 8, 24)
  button(box, "btnOk", "Keep", 40, 64, 100)
  button(box, "btnCancel", "Restore", 160, 64, 100)
end

function InitUI(page)
  FrontInit(page, "XWin", { child_align = "client" })
  quickControls(pane(page, "wndCommonOptionsPane", 1))
  soundPane(pane(page, "wndAudioOptionsPane", 0))
  videoPane(pane(page, "wndGraphicOptionsPane", 0))
  controlsPane(pane(page, "wndControlOptionsPane", 0))
end
