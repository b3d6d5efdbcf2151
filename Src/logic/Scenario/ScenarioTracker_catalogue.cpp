// The catalogue's entries and the purchase: making an entry for a company prototype (campaign
// upgrades applied), the console's shop, the interface's copy, and the buy operation that the
// purchase commands apply at the same game time on every client.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/GUI_THAlert.h"
#include "logic/Game/LGameBase.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Modifiers.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/RacePrototype.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/UpgradeManager.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

// The modifier registry's lock, held while a modifier makes a prototype and its id is read.
class ModifierRegistryLock {
 public:
  ModifierRegistryLock() { modifier::LockModifierRegistry(); }
  ~ModifierRegistryLock() { modifier::UnlockModifierRegistry(); }
  // Copying is deleted because a second copy would unlock the registry a second time on
  // destruction.
  ModifierRegistryLock(const ModifierRegistryLock&) = delete;
  ModifierRegistryLock& operator=(const ModifierRegistryLock&) = delete;
};

// Null for a type outside these four; addBuyingInfo then logs the type and leaves the catalogue as
// it was.
std::unique_ptr<BuyingInfo> NewEntryOfType(int32_t type) {
  switch (type) {
    case RCT_AVIATION: return std::make_unique<BuyingAviationInfo>();
    case RCT_ARTILLERY: return std::make_unique<BuyingArtilleryInfo>();
    case RCT_COMPANY: return std::make_unique<BuyingCompanyInfo>();
    case RCT_PARATROOPERS: return std::make_unique<BuyingParatroopsInfo>();
    default: return nullptr;
  }
}

// The alert volume and value of a support bought by another team.
constexpr float kAlertVolume = 0.2f;
constexpr float kAlertValue = 10.0f;

}  // namespace

bool ScenarioTracker::shopIsOff() { return gameHasRule(kRuleNoShop); }

// Combatants 0, 1 and 2 with races 1, 2 and 1 give 0 and 1: combatant 2 is skipped, so its
// upgrades never reach a prototype through this list. The pointers stay owned by m_combatants.
std::vector<const CombatantInfo*> ScenarioTracker::firstOfEachRace() const {
  std::vector<const CombatantInfo*> first;
  std::set<int32_t> racesSeen;
  for (const auto& [combatantId, combatant] : m_combatants)
    if (racesSeen.insert(combatant->raceID).second) first.push_back(combatant.get());
  return first;
}

// Upgrades chain: each one that matches works on the prototype the previous one made, and the last
// result is returned. Without a match the prototype passed in comes back unchanged.
const CompanyPrototype* ScenarioTracker::upgradedBy(CombatState& state, const CombatantInfo& combatant,
                                                    const CompanyPrototype& prototype) {
  const CompanyPrototype* current = &prototype;
  const UpgradeManager& upgrades = UpgradeManager::Instance();
  for (const kv::kvString& name : combatant.upgrades) {
    const UpgradeInfo* upgrade = upgrades.getUpgrade(name.c_str());
    // Looked up again for each upgrade, since an earlier one may have replaced the current
    // prototype and with it the unit whose name is matched.
    const UnitPrototype* unit = current->GetPrimaryUnitPrototype();
    if (upgrade == nullptr || upgrade->m_prototypeNames.empty() || unit == nullptr ||
        upgrade->m_prototypeNames.count(unit->name) == 0)
      continue;
    // Held to the end of this round, so clearing the id, applying the modifier and reading the id
    // back form one step.
    ModifierRegistryLock hold;
    // Cleared first: an id left from an earlier modifier must not pass for this one's copy.
    modifier::SetLastModifiedCompanyPrototypeId(-1);
    modifier::ApplyModifierByIndex(upgrade->m_modifier, state, current->prototypeID, modifier::MT_COMPANY_PROTOTYPE,
                                   1);
    // The modifier reports its copy only through this id. If it is still -1, no copy was made and
    // the current prototype stays.
    const int32_t made = modifier::GetLastModifiedCompanyPrototypeId();
    if (made != -1) current = GetCompanyPrototypeByID(static_cast<uint32_t>(made));
  }
  return current;
}

const CompanyPrototype* ScenarioTracker::upgradedForCampaign(const CompanyPrototype& prototype) const {
  const CompanyPrototype* current = &prototype;
  CombatState* state = GetCombatState();
  if (state == nullptr) return current;
  // The race of the prototype is not compared here; the unit names listed in each upgrade decide
  // whether it applies.
  for (const CombatantInfo* combatant : firstOfEachRace()) current = upgradedBy(*state, *combatant, *current);
  return current;
}

// Brings entries already in the catalogue up to date. Only the prototype pointer is replaced:
// price, counters and support records stay. Work starts from the prototype the entry holds now,
// which may already carry upgrades from addBuyingInfo.
void ScenarioTracker::applyUpgradesToCatalogue(CombatState& state) {
  for (const CombatantInfo* combatant : firstOfEachRace())
    for (auto& [name, entry] : m_buyingInfos)
      if (entry->companyPrototype != nullptr)
        entry->companyPrototype = upgradedBy(state, *combatant, *entry->companyPrototype);
}

// Does nothing for a name already present, so the setters can call it first without losing an
// entry's price or counters. The key is the name asked for, even when the upgraded prototype
// behind it is another one.
void ScenarioTracker::addBuyingInfo(const kv::kvString& companyName) {
  if (m_buyingInfos.count(companyName) != 0) return;
  const CompanyPrototype* named = GetCompanyPrototype(companyName);
  if (named == nullptr) {
    kv::kvLog::Error(u"Invalid company prototype name - \"%s\"", companyName.c_str());
    return;
  }
  const CompanyPrototype* prototype = upgradedForCampaign(*named);
  std::unique_ptr<BuyingInfo> entry = NewEntryOfType(prototype->reinf_type);
  if (!entry) {
    kv::kvLog::Error(u"Invalid reinforcement type.");
    return;
  }
  entry->initFrom(*prototype);
  // Filled before the entry joins the catalogue: the lookups read the off-map settings.
  if (auto* support = dynamic_cast<BuyingAviationInfo*>(entry.get())) {
    for (const auto& [combatantId, combatant] : m_combatants) {
      BuyingAviationInfo::CombatantAviationInfo& record = support->combatantInfos[combatantId];
      record.direction = getSupportDirection(combatantId, companyName, false);
      record.reloadTime = getSupportReloadTime(combatantId, companyName, false);
    }
  }
  // Reached only after every check has passed, so a bad name or type never leaves a half-made
  // entry behind.
  m_buyingInfos.emplace(companyName, std::move(entry));
}

void ScenarioTracker::addToShop(const kv::kvString& companyName) {
  if (shopIsOff() || g_scenarioTracker == nullptr) return;
  g_scenarioTracker->addBuyingInfo(companyName);
  // The lookup fails when addBuyingInfo refused the name. The flag offers the entry to every
  // combatant of its race, whatever the team counters say.
  if (BuyingInfo* entry = g_scenarioTracker->findBuyingInfo(companyName)) entry->isAlwaysEnabled = true;
}

// Clears only the flag, and for all combatants alike. The entry stays in the catalogue and can
// still be offered through control points, the script state or a free purchase.
void ScenarioTracker::disableInShop(int32_t /*combatantId*/, const kv::kvString& companyName) {
  if (shopIsOff() || g_scenarioTracker == nullptr) return;
  if (BuyingInfo* entry = g_scenarioTracker->findBuyingInfo(companyName)) entry->isAlwaysEnabled = false;
}

void ScenarioTracker::copyCatalogue(std::map<kv::kvString, int32_t>& prices) const {
  // Only the sizes are compared, not names or prices: a map that already has as many items as the
  // catalogue is left untouched.
  if (prices.size() == m_buyingInfos.size()) return;
  prices.clear();
  for (const auto& [name, entry] : m_buyingInfos)
    if (entry->companyPrototype != nullptr) prices.emplace(entry->companyPrototype->name, entry->price);
}

// The rule is checked again here, when the command is applied, because money, readiness or
// counters may have changed since the order was given. A refusal changes nothing.
bool ScenarioTracker::buy(int32_t combatantId, const kv::kvString& companyName, bool free) {
  if (!canBuy(combatantId, companyName, free)) return false;
  CombatantInfo* combatant = findCombatant(combatantId);
  BuyingInfo* entry = findBuyingInfo(companyName);
  if (combatant == nullptr || entry == nullptr) return false;
  // Free and paid purchases both restart the reload. It has to follow canBuy, which refuses a
  // support whose readiness is below 1.
  resetSupportReadiness(*entry, combatantId);
  if (free) {
    // The free count belongs to the team, so a purchase by one member uses it up for the others
    // too.
    BuyingInfo::TeamCounters& counters = entry->teamCounters[combatant->teamId];
    counters.saleCounter = counters.saleCounter - 1;
  } else {
    const float price = static_cast<float>(entry->price);
    // The price moves from one sum to the other: 500 in hand and 0 spent become 200 and 300 for a
    // price of 300. The total that updateControlPointIncome reports to the statistics stays 500.
    combatant->currentMoney -= price;
    combatant->spendMoney += price;
  }
  ++entry->boughtCount;
  if (isTeamGame() && entry->getReinforcementType() != RCT_COMPANY) alertOtherTeams(combatantId, *entry);
  return true;
}

void ScenarioTracker::alertOtherTeams(int32_t buyerId, const BuyingInfo& entry) {
  const int32_t team = getTeamId(buyerId);
  // Anything that is not artillery, paratroopers included, is announced with the aviation text.
  const bool artillery = entry.getReinforcementType() == RCT_ARTILLERY;
  for (const auto& [combatantId, combatant] : m_combatants) {
    if (combatant->teamId == team) continue;
    const RacePrototype* race = GetRacePrototypeByID(static_cast<uint32_t>(combatant->raceID));
    // Chosen by the race of the combatant who receives the alert, not by the buyer's.
    const RaceTHeadInfo& head = m_race2HeadInfo[race != nullptr ? race->name : kv::kvString()];
    auto* alert = new dsp::cmd::GUI_THAlert();
    alert->m_combatantID = combatantId;
    alert->m_texture = head.headTexture;
    alert->m_text = artillery ? head.artilleryAllert : head.aviationAllert;
    alert->m_sound = kv::kvString::Format(u"mobs_COMMON/mobs/%s", alert->m_text.c_str());
    alert->m_volume = kAlertVolume;
    alert->m_value = kAlertValue;
    dsp::CmdQueue::getInstance()->PushLocked(alert);
  }
}

}  // namespace logic
