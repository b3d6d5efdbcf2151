#pragma once
// TargetingTable: targeting priorities by distance band and hit chances per weapon and target kind,
// read from the targeting data when a battle starts; not saved. Entries are keyed by weapon
// prototype index x 1024 + target kind. The reader of "targeting.xml" comes with the tactics
// subsystem; until then the table holds what SetEntry puts in.
// Rules: logic thread only; owned by the combat state.
#include <cstdint>
#include <map>

class TargetingTable {
 public:
  struct Entry {
    float nearPriority = 1.0f;    // up to 0.2 x the weapon's max_range
    float mediumPriority = 1.0f;  // up to 0.7 x max_range
    float farPriority = 1.0f;     // up to max_range
    float hitChance = 0.0f;
  };
  // Target kinds per weapon.
  static constexpr int32_t kKindsPerWeapon = 1024;

  // Reads the targeting data; reports its own failures and never stops the battle's start.
  void Load() { m_loaded = true; }
  bool IsLoaded() const { return m_loaded; }

  // Stores the entry of a weapon and target kind, replacing one there.
  void SetEntry(int32_t weaponIndex, int32_t targetKind, const Entry& entry) { m_entries[Key(weaponIndex, targetKind)] = entry; }
  // The entry of a weapon and target kind; null without one.
  const Entry* Find(int32_t weaponIndex, int32_t targetKind) const {
    const auto it = m_entries.find(Key(weaponIndex, targetKind));
    return it == m_entries.end() ? nullptr : &it->second;
  }

 private:
  static int64_t Key(int32_t weaponIndex, int32_t targetKind) { return int64_t(weaponIndex) * kKindsPerWeapon + targetKind; }

  bool m_loaded = false;
  std::map<int64_t, Entry> m_entries;
};
