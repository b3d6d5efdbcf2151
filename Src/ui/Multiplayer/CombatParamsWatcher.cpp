/*
 * Translates one stage key at a time into an entry of the screen's mode or race map. The prefix
 * picks the map and the rest of the key the row; without a live screen the key is dropped.
 */
#include "ui/Multiplayer/CombatParamsWatcher.h"

#include <string_view>

#include "ui/Multiplayer/Catalogue/GameTypes.h"
#include "ui/Multiplayer/UIMultiplayerGame.h"
#include "zorez/Text/NumberText.h"

namespace {

// The row the key names ("<prefix><row>" for a row of the stage), -1 for none.
int32_t RowOf(const kv::kvString& key, const char16_t* prefix) {
  // Compares whole keys, so "SlSt1" is row 1 while "SlSt01" and "SlSt1x" are none.
  for (int32_t row = 0; row < GetMaxSlotCount(); ++row)
    if (key == kv::kvString::Format(u"%s%d", prefix, row)) return row;
  return -1;
}

}  // namespace

logic::COMBAT_PARAMS* CombatParamsWatcher::GetCombatParams() {
  UIMultiplayerGame* screen = UIMultiplayerGame::GetInstance();
  return screen != nullptr ? &screen->m_CombatParams : nullptr;
}

void CombatParamsWatcher::onStageKey(const kv::kvString& key, const kv::kvString& value) {
  const std::u16string_view name(key);
  if (name.starts_with(kSlotStatusKey)) {
    const int32_t row = RowOf(key, kSlotStatusKey);
    logic::COMBAT_PARAMS* params = row >= 0 ? GetCombatParams() : nullptr;
    if (params == nullptr) return;
    // Erased first, so that a cleared status leaves no old entry. For example, "SlSt1" with "3"
    // sets modes[1] to "ai_medium", and a later "0" removes it.
    params->modes.erase(row);
    const int32_t status = value.empty() ? 0 : kv::ParseLeadingInt32(value);
    if (status != 0) params->modes[row] = kv::kvString(GetSlotModeName(status));
  } else if (name.starts_with(kRaceKey)) {
    const int32_t row = RowOf(key, kRaceKey);
    logic::COMBAT_PARAMS* params = row >= 0 ? GetCombatParams() : nullptr;
    if (params == nullptr) return;
    params->races.erase(row);
    if (!value.empty()) params->races[row] = value;
  }
}
