// The off-map support settings: the direction and reload time of a combatant's or a race's air
// strikes, paratroop drops and artillery strikes, and their lookup when an entry is made or a
// support is called in.
#include <cstdint>

#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/RacePrototype.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

// Whether an entry of the reinforcement type takes the aviation (paratroops too) or the
// artillery settings.
bool TakesSettings(int32_t type, bool aviation) {
  // False for both kinds means the type takes no support settings at all; lookUpSupport relies on
  // that to refuse a company.
  return aviation ? type == RCT_AVIATION || type == RCT_PARATROOPERS : type == RCT_ARTILLERY;
}

// Writes one pair and leaves the other alone, so a single record can carry both kinds. With 90,
// 60000 and aviation false, artilleryDirection becomes 90 and artilleryReloadTime 60000, while the
// aviation pair stays as it was.
void Store(ScenarioTracker::OffMapReinfInfo& info, int32_t degrees, int32_t milliseconds, bool aviation) {
  (aviation ? info.aviationDirection : info.artilleryDirection) = degrees;
  (aviation ? info.aviationReloadTime : info.artilleryReloadTime) = milliseconds;
}

// Reads back the pair that Store fills for the same aviation flag; direction chooses between the
// two values of that pair.
int32_t Pick(const ScenarioTracker::OffMapReinfInfo& info, bool aviation, bool direction) {
  if (aviation) return direction ? info.aviationDirection : info.aviationReloadTime;
  return direction ? info.artilleryDirection : info.artilleryReloadTime;
}

}  // namespace

// The settings go to two places: into the catalogue entries that already exist, and into the map
// by combatant, which lookUpSupport reads for a company without an entry.
void ScenarioTracker::setCombatantSupport(int32_t combatantId, int32_t degrees, int32_t milliseconds, bool aviation) {
  // An id with no combatant record adds nothing to the entries, but its settings are still kept by
  // the Store call at the end.
  if (findCombatant(combatantId) != nullptr) {
    for (auto& [name, entry] : m_buyingInfos) {
      // Entries of another class give null here and are passed over. The class serves artillery as
      // well as aviation, so the type check must still separate the two kinds.
      auto* support = dynamic_cast<BuyingAviationInfo*>(entry.get());
      if (support == nullptr || !TakesSettings(entry->getReinforcementType(), aviation)) continue;
      BuyingAviationInfo::CombatantAviationInfo& record = support->combatantInfos[combatantId];
      record.direction = degrees;
      record.reloadTime = milliseconds;
    }
  }
  Store(m_offMapReinfByCombatant[combatantId], degrees, milliseconds, aviation);
}

// Works like setCombatantSupport, but in each matching entry it writes a record for every
// combatant of the race. These replace values set earlier for a single combatant, so within the
// entries the latest call decides.
void ScenarioTracker::setRaceSupport(const kv::kvString& race, int32_t degrees, int32_t milliseconds, bool aviation) {
  const RacePrototype* prototype = GetRacePrototype(race);
  // A negative id means no race. Stopping here also keeps combatants without a race (raceID -1)
  // from matching below.
  if (prototype == nullptr || prototype->prototypeID < 0) {
    kv::kvLog::Error(u"ScenarioTracker::setRaceDirectionAndReloadTime: no race prototype \"%s\"; nothing set.",
                     race.c_str());
    return;
  }
  const int32_t raceId = prototype->prototypeID;
  for (auto& [name, entry] : m_buyingInfos) {
    auto* support = dynamic_cast<BuyingAviationInfo*>(entry.get());
    // The null test has to come first. Both the entry and the combatant must belong to the race,
    // so a company of another race keeps its values.
    if (support == nullptr || entry->raceID != raceId || !TakesSettings(entry->getReinforcementType(), aviation))
      continue;
    for (const auto& [combatantId, combatant] : m_combatants) {
      if (combatant->raceID != raceId) continue;
      BuyingAviationInfo::CombatantAviationInfo& record = support->combatantInfos[combatantId];
      record.direction = degrees;
      record.reloadTime = milliseconds;
    }
  }
  Store(m_offMapReinfByRace[raceId], degrees, milliseconds, aviation);
}

void ScenarioTracker::setCombatantAviationDirectionAndReloadTime(int32_t combatantId, int32_t degrees,
                                                                 int32_t milliseconds) {
  setCombatantSupport(combatantId, degrees, milliseconds, true);
}

// Differs from the aviation setter only in the flag; paratroop entries follow the aviation setter,
// not this one.
void ScenarioTracker::setCombatantArtilleryDirectionAndReloadTime(int32_t combatantId, int32_t degrees,
                                                                  int32_t milliseconds) {
  setCombatantSupport(combatantId, degrees, milliseconds, false);
}

void ScenarioTracker::setRaceAviationDirectionAndReloadTime(const kv::kvString& race, int32_t degrees,
                                                            int32_t milliseconds) {
  setRaceSupport(race, degrees, milliseconds, true);
}

void ScenarioTracker::setRaceArtilleryDirectionAndReloadTime(const kv::kvString& race, int32_t degrees,
                                                             int32_t milliseconds) {
  setRaceSupport(race, degrees, milliseconds, false);
}

// An existing catalogue entry answers first. Otherwise the company's prototype gives the kind of
// support, and the settings are sought under the combatant, then under the company's race (not the
// combatant's). Each failure returns 0, which is also a valid direction, so the value alone does
// not tell a caller that nothing was found.
int32_t ScenarioTracker::lookUpSupport(int32_t combatantId, const kv::kvString& companyName, bool report,
                                       bool direction) const {
  if (const BuyingInfo* entry = getBuyingInfo(companyName)) {
    const auto* support = dynamic_cast<const BuyingAviationInfo*>(entry);
    if (support == nullptr) {
      // Logged whatever report says; the flag silences only the failures of a company without an
      // entry.
      kv::kvLog::Error(u"Company - %s, not support direction param.", companyName.c_str());
      return 0;
    }
    return direction ? support->getDirection(combatantId) : support->getReloadTime(combatantId);
  }
  const CompanyPrototype* prototype = GetCompanyPrototype(companyName);
  if (prototype == nullptr) {
    if (report) kv::kvLog::Error(u"Company - %s, invalid company name.", companyName.c_str());
    return 0;
  }
  const int32_t type = prototype->reinf_type;
  if (!TakesSettings(type, true) && !TakesSettings(type, false)) {
    if (report) kv::kvLog::Error(u"Company - %s, is not an aviation (artillery | paratroops).", companyName.c_str());
    return 0;
  }
  // For a paratroop company this is true, so Pick returns the aviation pair's value.
  const bool aviation = TakesSettings(type, true);
  if (const auto own = m_offMapReinfByCombatant.find(combatantId); own != m_offMapReinfByCombatant.end())
    return Pick(own->second, aviation, direction);
  // Matched by name against the races that have settings, so that an unknown race name stays
  // silent when nothing is to be reported.
  for (const auto& [raceId, info] : m_offMapReinfByRace)
    if (raceId >= 0 && GetRacePrototypeByID(static_cast<uint32_t>(raceId))->name == prototype->race)
      return Pick(info, aviation, direction);
  if (report)
    kv::kvLog::Error(u"For race - %s and combatantID - %d, is not prescribed direction in Lua script.",
                     prototype->race.c_str(), combatantId);
  return 0;
}

int32_t ScenarioTracker::getSupportDirection(int32_t combatantId, const kv::kvString& companyName, bool report) const {
  return lookUpSupport(combatantId, companyName, report, true);
}

int32_t ScenarioTracker::getSupportReloadTime(int32_t combatantId, const kv::kvString& companyName,
                                              bool report) const {
  return lookUpSupport(combatantId, companyName, report, false);
}

}  // namespace logic
