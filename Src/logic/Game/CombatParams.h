#pragma once
// logic::COMBAT_PARAMS: the start parameters of a battle: which scenario, where the game server
// is, how the battle starts, its difficulty and rule values, and per combatant slot the player's
// identity, race, combatant mode and nickname. The interface sends it as an event payload; the
// game mode keeps a copy, records it on replay channel 100 and in saved games.
// Rules: a plain value; no lock, any thread.
#include <cstdint>
#include <map>

#include "zorez/Archive/Archive.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/Text/kvString.h"

namespace logic {

struct COMBAT_PARAMS {
  static constexpr const char* kTypeName = "struct logic::COMBAT_PARAMS";
  // Slots a payload may fill: keys from this number on are ignored.
  static constexpr int32_t kPayloadSlots = 16;
  // Start modes.
  static constexpr int32_t kModeNone = 0;
  static constexpr int32_t kModeLocal = 1;
  static constexpr int32_t kModeReplay = 2;
  static constexpr int32_t kModeHost = 3;
  static constexpr int32_t kModeJoin = 4;
  // additional_flags: computer players stay passive; the map's decorations are not loaded.
  static constexpr uint32_t kFlagNoAi = 0x1;
  static constexpr uint32_t kFlagNoDecorations = 0x2;

  using SlotTexts = std::map<int32_t, kv::kvString>;

  COMBAT_PARAMS() = default;
  // Empty scenario and uri, empty maps, then Read.
  explicit COMBAT_PARAMS(const kv::kvDataStorage& storage);

  // Stores every field: the numbers and texts, then each map's entries in ascending slot order.
  void Write(kv::kvDataStorage& storage) const;
  // Loads every field: missing texts read "EMPTY", missing numbers 0; map entries of slots 0..15
  // with a non-empty text.
  void Read(const kv::kvDataStorage& storage);
  // scenario, uri, mode, difficulty, victory, combatants, races, modes, resources_quantity,
  // resources_increase, additional_flags, nicks: the order of replays and saved games.
  void Serialize(kv::Archive& ar);

  kv::kvString scenario = u"UNKNOWN";
  kv::kvString uri = u"about:blank";
  int32_t mode = kModeNone;
  int32_t difficulty = 1;
  int32_t victory = 0;
  int32_t resources_quantity = 1;
  int32_t resources_increase = 1;
  uint32_t additional_flags = 0;
  SlotTexts combatants;  // the client identity of each slot's player
  SlotTexts races;       // race replacing the scenario's
  SlotTexts modes;       // combatant mode replacing the scenario's
  SlotTexts nicks;       // player nickname
};

}  // namespace logic
