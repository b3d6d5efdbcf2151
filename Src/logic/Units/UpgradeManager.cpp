#include "logic/Units/UpgradeManager.h"

namespace logic {

UpgradeManager& UpgradeManager::getInstance() {
  static UpgradeManager manager;
  return manager;
}

const UpgradeRecord* UpgradeManager::getUpgrade(const kv::kvString& name) const {
  const auto it = m_upgrades.find(name);
  return it == m_upgrades.end() ? nullptr : &it->second;
}

}  // namespace logic
