/*
 * Brackets the clear and the adds with the mute flag.
 */
#include "ui/Screens/UIComboRefill.h"

#include "zorez/XWin/XComboBox.h"

void RefillComboMuted(kv::XComboBox& combo, const std::vector<std::pair<kv::kvString, int32_t>>& items) {
  const bool muted = combo.HasFlag(kv::XWin::kMuted);
  combo.ModifyFlags(kv::XWin::kMuted, 0);
  combo.Clear();
  for (const auto& [text, value] : items) combo.AddItem(text, value);
  // A combo muted before the call stays muted after it.
  if (!muted) combo.ModifyFlags(0, kv::XWin::kMuted);
}
