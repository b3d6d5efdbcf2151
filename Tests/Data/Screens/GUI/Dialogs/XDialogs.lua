-- The toolkit's demonstration dialog: a window with a gauge and its label, a check box that the
-- test button shows and hides, a list box, a combo box, a radio group of two choices and the
-- buttons OK and Cancel.
function TestDialog(dialog)
  InitObject(dialog, { width = 400, height = 300, child_align = "center" })
  local window = CreateUI(dialog, "Panel", "window")
  InitObject(window, { child_align = "client", padding = 8 })
  local gauge = CreateUI(window, "Gauge", "Gauge1")
  InitObject(gauge, { left = 0, top = 0, width = 200, height = 12 })
  local label = CreateUI(window, "Label", "Label1")
  InitObject(label, { left = 210, top = 0, text = "0%" })
  local check = CreateUI(window, "CheckBox", "chkBox1")
  InitObject(check, { left = 0, top = 24, width = 16, height = 16 })
  local test = CreateUI(window, "TextButton", "btnTest")
  InitObject(test, { left = 24, top = 24, width = 80, height = 20, text = "Test" })
  CreateUI(window, "ListBox", "ListBox1")
  CreateUI(window, "ComboBox", "cbTest1")
  local group = CreateUI(window, "RadioGroup", "rgTest1")
  InitObject(group, { left = 0, top = 60, direction = "bottom" })
  for _, name in ipairs({ "First", "Second" }) do
    local choice = CreateUI(group, "RadioButton", name)
    InitObject(choice, { width = 100, height = 16, text = name })
  end
  local ok = CreateUI(window, "TextButton", "btnOk")
  InitObject(ok, { left = 200, top = 250, width = 80, height = 24, text = "OK" })
  local cancel = CreateUI(window, "TextButton", "btnCancel")
  InitObject(cancel, { left = 290, top = 250, width = 80, height = 24, text = "Cancel" })
end
