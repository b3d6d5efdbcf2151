#pragma once
// logic::UpgradeManager: the campaign upgrades, each found by its text uid. An upgrade names the
// modifier it applies, the unit and company prototypes it is limited to, the races it is offered
// to and the upgrades it depends on. The one manager reads every item below
// "/root/preferences/campaigns/upgrades" once, when it is first asked for, and never again; the
// combat state applies the modifiers of the upgrades a combatant owns (CombatState_upgrades.cpp).
// Rules: logic thread only. Loading holds the data manager's lock (and, inside it, the prototype
// store's through the race look-ups); lookups take no lock, since the table does not change
// after loading. Records stay valid until the manager goes.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "zorez/Subsystem/kvSingleton.h"
#include "zorez/Text/kvString.h"

namespace kv {
class kvDataManager;
}  // namespace kv

namespace logic {

class RacePrototype;

struct UpgradeInfo {
  kv::kvString m_textUid;                    // the key it is found by
  std::vector<const RacePrototype*> m_races;  // offered to; owned by the prototype store
  int32_t m_modifier = -1;                   // index in the modifier registry; -1 none
  // The upgrades it depends on, in the order of the data; null where a uid names none.
  std::vector<const UpgradeInfo*> m_dependencies;
  // Unit and company prototypes it is limited to; empty: no limit.
  std::set<kv::kvString> m_prototypeNames;
};

class UpgradeManager : public kv::kvSingleton<UpgradeManager> {
 public:
  // The data node the upgrades are read from.
  static constexpr const char16_t* kUpgradesNode = u"/root/preferences/campaigns/upgrades";
  // Nodes read per query, as many as one collection holds.
  static constexpr uint32_t kMaxNodes = 2048;

  // A manager read from that data manager's tree (none: no upgrades). The program's one manager
  // is Instance(), read from the registered data manager.
  explicit UpgradeManager(kv::kvDataManager* data);
  virtual ~UpgradeManager();
  UpgradeManager(const UpgradeManager&) = delete;
  UpgradeManager& operator=(const UpgradeManager&) = delete;

  // The upgrade whose text uid equals the text exactly (letter case included); null for none or
  // a null text.
  const UpgradeInfo* getUpgrade(const char16_t* textUid) const;

  // Enters the record under its text uid unless that uid is held already (false, nothing
  // changes). Loading enters every item this way; tests enter their own.
  bool addUpgrade(std::unique_ptr<UpgradeInfo> upgrade);
  // Forgets every upgrade (tests).
  void clear() { m_upgrades.clear(); }

 private:
  friend class kv::kvSingleton<UpgradeManager>;
  UpgradeManager();
  void Load(kv::kvDataManager* data);

  std::map<kv::kvString, std::unique_ptr<UpgradeInfo>> m_upgrades;
};

}  // namespace logic
