#pragma once
// logic::UpgradeManager: the campaign upgrades by name, each naming the modifier it applies and
// the unit prototypes it is limited to. One manager for the whole program, made on first use.
// Only the lookup and the registration are here yet; reading the upgrades comes with the
// prototype store.
// Rules: logic thread only; getInstance takes no lock.
#include <cstdint>
#include <map>
#include <set>

#include "zorez/Text/kvString.h"

namespace logic {

struct UpgradeRecord {
  int32_t modifierIndex = -1;            // in the modifier registry
  std::set<kv::kvString> prototypeNames;  // unit prototypes it is limited to; empty: all
};

class UpgradeManager {
 public:
  // The single manager.
  static UpgradeManager& getInstance();
  // The upgrade of that name; null when none.
  const UpgradeRecord* getUpgrade(const kv::kvString& name) const;
  // Adds or replaces the upgrade of that name.
  void addUpgrade(const kv::kvString& name, UpgradeRecord record) { m_upgrades[name] = std::move(record); }
  void clear() { m_upgrades.clear(); }

 private:
  std::map<kv::kvString, UpgradeRecord> m_upgrades;
};

}  // namespace logic
