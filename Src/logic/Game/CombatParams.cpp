/*
 * Moves the start parameters of a battle between the struct and two outside forms: a storage
 * addressed by key and an archive addressed by place. In the storage each slot map is spread over
 * one key per slot. The file also holds the process-wide pointer to the current parameters; it is
 * not owned, so the publisher must withdraw it before the object dies.
 */
#include "logic/Game/CombatParams.h"

#include <string>

#include "logic/Game/CurrentCombatParams.h"

namespace logic {
namespace {

// No separator stands between the two parts: slot 3 of "cbtnt_race" becomes "cbtnt_race3". Writing
// and reading both build their keys here, so they cannot drift apart.
std::u16string SlotKey(const char* prefix, int32_t slot) {
  return kv::kvString(prefix) + kv::kvString(std::to_string(slot).c_str());
}

void WriteSlots(kv::kvDataStorage& storage, const char* prefix, const COMBAT_PARAMS::SlotTexts& slots) {
  for (const auto& [slot, text] : slots) storage.Set(SlotKey(prefix, slot).c_str(), text.c_str());
}

void ReadSlots(const kv::kvDataStorage& storage, const char* prefix, COMBAT_PARAMS::SlotTexts& slots) {
  slots.clear();
  for (int32_t slot = 0; slot < COMBAT_PARAMS::kPayloadSlots; ++slot) {
    kv::kvString text = storage.Get(SlotKey(prefix, slot).c_str());
    // An empty text leaves the slot out of the map, so an entry written with an empty text does
    // not come back.
    if (!text.empty()) slots[slot] = std::move(text);
  }
}

}  // namespace

COMBAT_PARAMS::COMBAT_PARAMS(const kv::kvDataStorage& storage) : scenario(u""), uri(u"") { Read(storage); }

void COMBAT_PARAMS::Write(kv::kvDataStorage& storage) const {
  storage.Set(u"uri", uri.c_str());
  storage.Set(u"scenario", scenario.c_str());
  storage.SetInt(u"mode", mode);
  storage.SetInt(u"difficulty", difficulty);
  storage.SetInt(u"victory", victory);
  storage.SetInt(u"resources_quantity", resources_quantity);
  storage.SetInt(u"resources_increase", resources_increase);
  // The storage takes signed numbers; Read casts back, so the flag bits survive the round trip,
  // the top one included.
  storage.SetInt(u"additional_flags", static_cast<int32_t>(additional_flags));
  WriteSlots(storage, "combatant", combatants);
  WriteSlots(storage, "cbtnt_race", races);
  WriteSlots(storage, "cbtnt_mode", modes);
  WriteSlots(storage, "cbtnt_nick", nicks);
}

void COMBAT_PARAMS::Read(const kv::kvDataStorage& storage) {
  uri = storage.Get(u"uri", u"EMPTY");
  scenario = storage.Get(u"scenario", u"EMPTY");
  mode = storage.GetInt(u"mode");
  difficulty = storage.GetInt(u"difficulty");
  victory = storage.GetInt(u"victory");
  resources_quantity = storage.GetInt(u"resources_quantity");
  resources_increase = storage.GetInt(u"resources_increase");
  additional_flags = static_cast<uint32_t>(storage.GetInt(u"additional_flags"));
  ReadSlots(storage, "combatant", combatants);
  ReadSlots(storage, "cbtnt_race", races);
  ReadSlots(storage, "cbtnt_mode", modes);
  ReadSlots(storage, "cbtnt_nick", nicks);
}

// The order differs from that of Write and of the member declarations: the resource values follow
// the first three maps and nicks comes last. Reordering the calls to match would break existing
// recordings.
void COMBAT_PARAMS::Serialize(kv::Archive& ar) {
  // Without names: replays and saved games hold these entries by their place alone.
  ar.Unnamed(scenario)
      .Unnamed(uri)
      .Unnamed(mode)
      .Unnamed(difficulty)
      .Unnamed(victory)
      .Unnamed(combatants)
      .Unnamed(races)
      .Unnamed(modes)
      .Unnamed(resources_quantity)
      .Unnamed(resources_increase)
      .Unnamed(additional_flags)
      .Unnamed(nicks);
}

}  // namespace logic

namespace logic {

namespace {
const COMBAT_PARAMS* g_currentParams = nullptr;
}  // namespace

const COMBAT_PARAMS* GetCurrentCombatParams() { return g_currentParams; }

void SetCurrentCombatParams(const COMBAT_PARAMS* params) { g_currentParams = params; }

}  // namespace logic
