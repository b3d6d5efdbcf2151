#pragma once
// TargetingTable: how much a weapon prefers a kind of target at near, medium and far range, and
// the chance that its shot hits that kind, per pair of weapon prototype and target unit prototype
// (their store indexes). Read from the preferences ("/root/preferences/targeting", the data file
// "targeting.xml") at every battle start; not saved.
// Rules: logic thread only; owned by the combat state; read-only once loaded. Both maps are keyed
// by the index pair itself, so no unit index can alias another weapon's entries.
#include <array>
#include <cstdint>
#include <map>
#include <utility>

namespace kv {
class kvDMNode;
}

class TargetingTable {
 public:
  // Clears the table and reads the preferences' "/root/preferences/targeting" node; without one
  // logs "targeting.xml not found" and stays empty. Reports bad names and hit chances, each
  // distinct text once per load; never stops the battle's start.
  void Load();
  // As Load, from the given targeting node (null: not found).
  void Load(kv::kvDMNode* targeting);
  // Whether Load has run.
  bool IsLoaded() const { return m_loaded; }

  // Stores the priorities of a pair at near (up to 0.2 x the weapon's max_range), medium (up to
  // 0.7 x) and far range (up to max_range), replacing those there.
  void SetPriority(int32_t weaponIndex, int32_t unitIndex, float nearValue, float mediumValue, float farValue);
  // Stores the hit chance of a pair, replacing the one there.
  void SetHitChance(int32_t weaponIndex, int32_t unitIndex, float hitChance);

  // The stored priorities of the pair (near, medium, far); null without an entry.
  const std::array<float, 3>* FindPriorities(int32_t weaponIndex, int32_t unitIndex) const;
  // The stored hit chance of the pair; null without an entry.
  const float* FindHitChance(int32_t weaponIndex, int32_t unitIndex) const;

  // The priority of the pair's band for the distance: 1.0 without an entry or beyond max_range.
  float GetPriority(int32_t weaponIndex, int32_t unitIndex, float distance) const;
  // The pair's hit chance; the weapon prototype's own "hit_chance" without an entry.
  float GetHitChance(int32_t weaponIndex, int32_t unitIndex) const;

 private:
  using Pair = std::pair<int32_t, int32_t>;  // (weapon index, unit index)

  bool m_loaded = false;
  std::map<Pair, std::array<float, 3>> m_priorities;  // near, medium, far
  std::map<Pair, float> m_hitChances;
};
