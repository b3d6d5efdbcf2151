/*
 * Reads the campaign upgrades from the data tree into a map keyed by text uid and answers lookups
 * from that map. Loading runs in two passes while the data manager is locked: the first turns the
 * items into records and sets their dependency uids aside, the second swaps those uids for
 * pointers to other records. The map holds each record through a unique_ptr, so these pointers
 * stay good while entries are added, but not once the map is cleared.
 */
#include "logic/Units/UpgradeManager.h"

#include <utility>

#include "logic/Units/Modifiers.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

kv::kvString TextOf(kv::kvDMNode& node) { return node.getValue().toWString(); }

// The values of the nodes the path finds below the node, in document order, at most kMaxNodes.
std::vector<kv::kvString> ValuesAt(kv::kvDMNode& node, std::u16string_view path) {
  kv::kvDMNodeCollection found(UpgradeManager::kMaxNodes);
  node.FindNodes(path, found);
  std::vector<kv::kvString> values;
  values.reserve(found.Count());
  for (kv::kvDMNode* each : found) values.push_back(TextOf(*each));
  return values;
}

}  // namespace

UpgradeManager::UpgradeManager() : UpgradeManager(kv::kvDataManager::Instance()) {}

UpgradeManager::UpgradeManager(kv::kvDataManager* data) { Load(data); }

UpgradeManager::~UpgradeManager() = default;

const UpgradeInfo* UpgradeManager::getUpgrade(const char16_t* textUid) const {
  if (textUid == nullptr) return nullptr;
  const auto it = m_upgrades.find(kv::kvString(textUid));
  return it == m_upgrades.end() ? nullptr : it->second.get();
}

bool UpgradeManager::addUpgrade(std::unique_ptr<UpgradeInfo> upgrade) {
  if (!upgrade) return false;
  // The key is copied out first because the next line moves the record in the same call that needs
  // its uid.
  kv::kvString key = upgrade->m_textUid;
  return m_upgrades.emplace(std::move(key), std::move(upgrade)).second;
}

void UpgradeManager::Load(kv::kvDataManager* data) {
  if (data == nullptr) return;
  kv::kvDataManager::DataLockGuard lock(*data);
  kv::kvDMNode* upgrades = data->GetNode(kUpgradesNode);
  if (upgrades == nullptr) return;
  kv::kvDMNodeCollection items(kMaxNodes);
  upgrades->FindNodes(u"//item[@text_uid!='']", items);

  // Dependencies are resolved once every item is in, so an item may depend on a later one.
  std::map<const UpgradeInfo*, std::vector<kv::kvString>> dependencyUids;
  for (kv::kvDMNode* item : items) {
    auto upgrade = std::make_unique<UpgradeInfo>();
    const kv::kvString* campaignAttribute = item->GetAttribute(u"campaign");
    const kv::kvString campaign = campaignAttribute ? *campaignAttribute : kv::kvString();
    // An item without a modifier node reads as empty text, so the name lookup gets a string in
    // either case.
    const kv::kvString modifier = item->GetValueByPath(u"modifier", Variant::fromWString(kv::kvString())).toWString();
    if (const kv::kvString* uid = item->GetAttribute(u"text_uid")) upgrade->m_textUid = *uid;
    upgrade->m_modifier = modifier::GetModifierIndexByName(modifier);
    if (campaign == u"all")
      AppendAllRacePrototypes(upgrade->m_races);
    else
      upgrade->m_races.push_back(GetRacePrototype(campaign));
    std::vector<kv::kvString> dependencies = ValuesAt(*item, u"dependency/text_uid");
    for (kv::kvString& name : ValuesAt(*item, u"prototypes/name")) upgrade->m_prototypeNames.insert(std::move(name));

    // The raw pointer is taken before ownership moves. For a duplicate uid the record is destroyed
    // inside addUpgrade, so the pointer must not be used after a failed insert.
    const UpgradeInfo* record = upgrade.get();
    if (!addUpgrade(std::move(upgrade))) {
      kv::kvLog::Error(u"Upgrades duplicate TEXT_UID.");
      continue;
    }
    dependencyUids.emplace(record, std::move(dependencies));
  }

  for (auto& [uid, upgrade] : m_upgrades) {
    const auto own = dependencyUids.find(upgrade.get());
    if (own == dependencyUids.end()) continue;
    // A uid that names no upgrade still adds a null entry, so readers of m_dependencies have to
    // check each pointer.
    for (const kv::kvString& dependency : own->second) upgrade->m_dependencies.push_back(getUpgrade(dependency.c_str()));
  }
}

}  // namespace logic
