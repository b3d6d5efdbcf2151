/*
 * Answers what a team may buy and on what terms, and passes the entries through an archive. The
 * team queries go through one lookup, CountersOf, which returns null for a team without counters,
 * and each caller turns that null into its own default. The aviation variant keeps a second table
 * keyed by combatant, not by team, and archives it after the base part.
 */
#include "logic/Scenario/BuyingInfo.h"

#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/PrototypeSerializer.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/RacePrototype.h"

namespace logic {

void BuyingInfo::TeamCounters::Serialize(kv::Archive& ar) {
  ar.Member("saleCounter", saleCounter).Member("enableCounter", enableCounter).Member("manualState", manualState);
}

// The values carry no names, so their position identifies them: changing the order changes the
// saved form.
void BuyingInfo::SerializeBase(kv::Archive& ar) {
  // Filled in place: the prototype may be read later in the same pass.
  ar.Unnamed(kv::Cross(companyPrototype))
      .Unnamed(boughtCount).Unnamed(isAlwaysEnabled).Unnamed(price).Unnamed(ProtoID(raceID)).Unnamed(teamCounters);
}

void BuyingInfo::Serialize(kv::Archive& ar) { SerializeBase(ar); }

const BuyingInfo::TeamCounters* BuyingInfo::CountersOf(int32_t team) const {
  // Uses find, not operator[], so a query adds no team to the map that is later saved.
  const auto it = teamCounters.find(team);
  return it == teamCounters.end() ? nullptr : &it->second;
}

bool BuyingInfo::isEnabled(int32_t team) const {
  if (isAlwaysEnabled) return true;
  const TeamCounters* counters = CountersOf(team);
  if (counters == nullptr) return false;
  // A manual state outranks the control points: -1 with enableCounter 2 gives false, 1 with
  // enableCounter 0 gives true.
  if (counters->manualState != 0) return counters->manualState > 0;
  return isEnabledByControlPoints(team);
}

bool BuyingInfo::isEnabledByControlPoints(int32_t team) const {
  const TeamCounters* counters = CountersOf(team);
  return counters != nullptr && counters->enableCounter > 0;
}

bool BuyingInfo::hasFreePurchase(int32_t team) const { return getSaleCounter(team) > 0; }

int32_t BuyingInfo::getSaleCounter(int32_t team) const {
  const TeamCounters* counters = CountersOf(team);
  return counters != nullptr ? counters->saleCounter : 0;
}

int32_t BuyingInfo::getReinforcementType() const {
  return companyPrototype != nullptr ? companyPrototype->reinf_type : 0;
}

void BuyingInfo::initFrom(const CompanyPrototype& prototype) {
  // Keeps the address, so the prototype must outlive the entry. Counters, boughtCount and
  // isAlwaysEnabled stay as they were.
  companyPrototype = &prototype;
  price = prototype.price;
  const RacePrototype* race = GetRacePrototype(prototype.race);
  raceID = race != nullptr ? race->prototypeID : -1;
}

void BuyingAviationInfo::CombatantAviationInfo::Serialize(kv::Archive& ar) {
  ar.Unnamed(readiness).Unnamed(reloadTime).Unnamed(direction);
}

void BuyingAviationInfo::Serialize(kv::Archive& ar) {
  ar.BaseClass<BuyingInfo>(*this).Unnamed(combatantInfos);
}

float BuyingAviationInfo::getReadiness(int32_t combatant) const {
  const auto it = combatantInfos.find(combatant);
  // Matches the record's own default, so a combatant without a record counts as ready.
  return it == combatantInfos.end() ? 1.0f : it->second.readiness;
}

int32_t BuyingAviationInfo::getReloadTime(int32_t combatant) const {
  const auto it = combatantInfos.find(combatant);
  return it == combatantInfos.end() ? 0 : it->second.reloadTime;
}

int32_t BuyingAviationInfo::getDirection(int32_t combatant) const {
  const auto it = combatantInfos.find(combatant);
  return it == combatantInfos.end() ? 0 : it->second.direction;
}

}  // namespace logic
