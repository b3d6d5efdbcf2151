-- List boxes, a combo box and tables with the keys at their edges: counts beyond nine and below
-- zero, column keys with two digits, digit 0 and digits beyond the columns, and the parts' keys.
function InitUI(screen)
  local list = CreateUI(screen, "ListBox", "List")
  InitObject(list, { left = 10, top = 10, width = 200, height = 100, step_y = 0, text_color = -1,
                     selected_color = "0xFFFF0000", over_color = 4294967295, text_font = "" })
  local custom = CreateUI(screen, "CustomListBox", "Custom")
  InitObject(custom, { left = 220, top = 10, width = 0, height = -5, content_margin = 100000 })
  local item = CreateUI(custom, "ScrollItem", "")
  InitObject(item, { width = 30, height = 30 })
  local combo = CreateUI(screen, "ComboBox", "Combo")
  InitObject(combo, { left = 10, top = 120, width = 5, height = 400, edit_max_chars = -1,
                      listbox_step_y = 100000, listbox_scroll = "both", edit_ = 1, listbox_ = 2 })
  for _, count in ipairs({ 12, -1, 0, 3 }) do
    local table = CreateUI(screen, "MultiListBox", "Table" .. count)
    InitObject(table, { columns = count, caption_depth = -20, width1 = 50, width0 = 9, width9 = 7,
                        caption0_text = "All", caption12_text = "Twelve", column1_step_y = 20,
                        column3 = 1, width = 300, height = 200, ["1"] = 1, ["x9"] = 2 })
  end
end
