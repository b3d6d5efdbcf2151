-- The application's message box: the screen behind is dimmed by "background" (which the box fades
-- in and out while it waits), the frame "window" stands at the centre with the caption, the icon
-- of the box's kind, the message and the buttons; the box shows the buttons its style asks for
-- and grows the frame by what the message needs beyond the room left for it here.
local dir = "data\\GUI\\common\\"
local white = "texture:data\\GUI\\white.dds"

local function AppMessageBox(box, iconColor)
  InitObject(box, { child_align = "screen" })
  local background = CreateUI(box, "Sprite", "background")
  InitObject(background, { child_align = "client", sprite = white, color = "0x000000", alpha = 0.5 })
  local window = CreateUI(box, "Sprite", "window")
  InitObject(window, {
    child_align = "center", width = 440, height = 150,
    sprite = "texture:" .. dir .. "list.dds, src-rect:16|0|32|16, mode:border, border:2",
  })
  local caption = CreateUI(window, "Label", "txtDlgCaption")
  InitObject(caption, { left = 16, top = 10, text = "" })
  if iconColor ~= nil then
    local icon = CreateUI(window, "Sprite", "icon")
    InitObject(icon, { left = 16, top = 40, width = 32, height = 32, sprite = white, color = iconColor })
  end
  local message = CreateUI(window, "Label", "txtMessage")
  InitObject(message, { left = 60, top = 40, width = 364, layout = "autoheight", text = "" })
  -- One row along the bottom: OK or Yes first, Cancel or No second (a box never shows both pairs).
  local row = CreateUI(window, "XWin", "buttons")
  InitObject(row, { child_align = "bottom", height = 44 })
  for _, button in ipairs({ { "btnOk", "OK", 124 }, { "btnYes", "Yes", 124 }, { "btnCancel", "Cancel", 230 },
                            { "btnNo", "No", 230 } }) do
    local b = CreateUI(row, "TextButton", button[1])
    InitObject(b, { left = button[3], top = 8, width = 86, height = 26, text = button[2], text_align = "center",
                    text_valign = "middle" })
  end
end

function AppMessageBox_IconNone(box) AppMessageBox(box, nil) end
function AppMessageBox_IconStop(box) AppMessageBox(box, "0xFFC03020") end
function AppMessageBox_IconQuestion(box) AppMessageBox(box, "0xFF3060C0") end
function AppMessageBox_IconExclamation(box) AppMessageBox(box, "0xFFE0B020") end
function AppMessageBox_IconInformation(box) AppMessageBox(box, "0xFF40A040") end
