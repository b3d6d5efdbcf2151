/*
 * Turns what the companies are doing into a list of occurrences that a camera can choose from.
 * Gather is the one pass: it empties m_occurrences, picks a central unit for each eligible company
 * and hands both to the detectors. These append through AddUnitOccurrence and AddPointOccurrence,
 * and no detector reads what another wrote. Gather then tidies the list and raises
 * m_bPassCompleted. The list is shared between threads, so Gather, GetOccurrences and the test
 * setter hold the gatherer's lock, while the detectors and append helpers take none and rely on
 * their caller holding it.
 */
#include "ui/Camera/FancyGatherer.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Orders/CombatOrders.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Scenario/ControlPoint.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponData.h"
#include "logic/Units/WeaponPrototype.h"

namespace app {

namespace {

// Event types (the data's "GIIT_" constants).
enum Event : int32_t {
  kMoveTank = 2,
  kShotTank = 3,
  // Added by Gather only when the detectors left the list empty.
  kDefaultEvent = 5,
  kCannonShot = 8,
  kMoveInfantry = 9,
  kShotInfantry = 11,
  kShotGrenadeInfantry = 12,
  kAirAttack = 13,
  kAirAttackDest = 14,
  kPassiveAttackerShot = 15,
  kPassiveAttackerDest = 16,
  kPassiveAttackerMove = 18,
  kTransportMove = 20,
  kCannonMove = 21,
  // Marks a subject that was examined and found quiet. It keeps the list from counting as empty in
  // Gather, which strips it again before the pass ends.
  kInaction = 22,
  kControlPointCapture = 23,
  kAntiaircraftShot = 24,
};

constexpr int32_t kInfantryClass = 1;
constexpr int32_t kVehicleClass = 2;
constexpr int32_t kAircraftClass = 4;
constexpr int32_t kTransportBit = 0x200;
constexpr int32_t kAntiAircraftBit = 0x1000;
constexpr int32_t kPassiveBit = 0x2000;
constexpr int32_t kRocketBit = 0x1000000;
constexpr uint32_t kArmourHeavy = 4;
constexpr float kPi = 3.14159265f;

// The low four bits are one number compared as a whole, not flags: 0x202 gives 2 and matches
// kVehicleClass, while 3 matches none of the classes above. A null prototype gives 0, which also
// matches none.
int32_t ClassOf(const logic::UnitPrototype* prototype) { return prototype ? prototype->unit_class & 15 : 0; }
// One of the given bits is enough here, unlike Holds below, which needs all of them.
bool HasBits(const logic::UnitPrototype* prototype, int32_t bits) {
  return prototype != nullptr && (prototype->unit_class & bits) != 0;
}
// With bits 0x10002, a word of 0x2 or 0x10000 fails and 0x10003 passes.
bool Holds(uint32_t word, uint32_t bits) { return (word & bits) == bits; }

// Estimates a distance without a square root: offsets 3 and 4 give 4 + 0.4 * 3 = 5.2 where the
// true length is 5. Limits compared with it are therefore approximate.
float Spread(float dx, float dy) {
  const float ax = std::fabs(dx);
  const float ay = std::fabs(dy);
  return std::max(ax, ay) + 0.4f * std::min(ax, ay);
}

// The first weapon of the unit's default state (slot 0 when that state lists none); null when
// the unit has no such slot.
const logic::WeaponData* DefaultWeapon(const logic::Unit& unit) {
  const logic::UnitStateInfo& state = unit.getPrototype()->getDefaultStateInfo();
  // A negative weaponID is raised to 0 before the cast, which would otherwise turn it into a huge
  // index.
  const size_t slot = state.m_weapons.empty() ? 0 : static_cast<size_t>(std::max(0, state.m_weapons.front().weaponID));
  return slot < unit.m_WeaponsData.size() ? &unit.m_WeaponsData[slot] : nullptr;
}

// m_StateID indexes the prototype's states; a negative or too large id counts as being in no
// state, so the answer is false.
bool InState(const logic::Unit& unit, const char16_t* name) {
  const auto& states = unit.getPrototype()->m_states;
  return unit.m_StateID >= 0 && static_cast<size_t>(unit.m_StateID) < states.size() &&
         states[static_cast<size_t>(unit.m_StateID)].name == name;
}

// Whether the unit stands within 10 of its traffic destination.
bool Standing(const logic::CombatState& state, const logic::Unit& unit) {
  // Without a traffic controller each unit counts as standing, so the detectors that ask here
  // report no movement.
  if (state.m_trafficCtrlr == nullptr) return true;
  const logic::Position& dest = state.m_trafficCtrlr->getUnitData(unit.m_unitID).finalDest;
  const float dx = dest.x - unit.m_position.x;
  const float dy = dest.y - unit.m_position.y;
  // Compares squares, so 100 stands for a distance of 10. Offsets 6 and 7 give 85 and stand; 6 and
  // 8 give exactly 100 and do not.
  return dx * dx + dy * dy < 100.0f;
}

// A weapon that aims at something and fired within the last 5 s.
bool RecentlyFiring(const logic::WeaponData* weapon, int32_t now) {
  // Times are in milliseconds. A shot at 20000 counts up to 24999 and no longer at 25000.
  return weapon != nullptr && weapon->targetID != -1 && now < weapon->lastShotTime + 5000;
}

}  // namespace

void FancyGatherer::Gather(logic::CombatState& state) {
  // Held for the whole pass, so a reader gets either the previous list or the finished new one,
  // never a half-built one.
  std::lock_guard guard(GetLock());
  m_occurrences.clear();
  // Looked up only while still unknown: with no client yet the id stays -1 and the next pass tries
  // again. AddUnitOccurrence needs it to tell enemies from friends.
  if (m_nLocalCombatant == -1)
    if (const logic::GameClient* client = logic::GetCurrentGameClient()) m_nLocalCombatant = client->GetLocalCombatantID();
  for (const auto entry : state.m_companies) {
    const logic::Company* company = entry.second;
    if (company == nullptr || company->GetPrototype()->m_info.avoid_fancy == 1) continue;
    const logic::Unit* central = state.GetUnit(FindCentralUnit(state, *company));
    // After this check the detectors can take the central unit by reference without testing it
    // again.
    if (company->m_units.empty() || central == nullptr) continue;
    // The detectors do not exclude one another. Each applies its own class and state tests, so one
    // company can yield events from several of them.
    DetectAntiAircraft(state, *company, *central);
    DetectAircraft(state, *company, *central);
    DetectTanks(state, *company, *central);
    DetectGuns(state, *company, *central);
    DetectInfantry(state, *company, *central);
    DetectPassiveAttackers(state, *company, *central);
    DetectTransports(state, *company);
    DetectControlPoints(state);
  }
  // Tested before kInaction entries are removed, so a pass that found only quiet companies ends
  // with an empty list and not with the default event.
  if (m_occurrences.empty()) {
    FancyEventOccurrence occurrence;
    occurrence.type = kDefaultEvent;
    m_occurrences.push_back(occurrence);
  } else {
    std::erase_if(m_occurrences, [](const FancyEventOccurrence& o) { return o.type == kInaction; });
  }
  // Set last, once the list is final. The release pairs with the acquire in IsPassCompleted, so a
  // thread that sees true also sees the writes made before it.
  m_bPassCompleted.store(true, std::memory_order_release);
}

// Two walks over the ids: the first averages the positions of the units that resolve, the second
// picks the one with the smallest Spread from that average. Ids without a unit are ignored in
// both.
int32_t FancyGatherer::FindCentralUnit(const logic::CombatState& state, const logic::Company& company) {
  float mx = 0.0f, my = 0.0f;
  int32_t count = 0;
  for (int32_t id : company.m_units)
    if (const logic::Unit* unit = state.GetUnit(id)) {
      mx += unit->m_position.x;
      my += unit->m_position.y;
      ++count;
    }
  // Also prevents a division by zero when none of the ids resolves.
  if (count == 0) return -1;
  mx /= static_cast<float>(count);
  my /= static_cast<float>(count);
  float best = 1e6f;
  int32_t central = -1;
  for (int32_t id : company.m_units)
    if (const logic::Unit* unit = state.GetUnit(id)) {
      const float value = Spread(unit->m_position.x - mx, unit->m_position.y - my);
      // With two units at x = 0 and x = 10 the mean is 5 and both score 5; the equality lets the
      // second replace the first.
      if (value <= best) {
        best = value;
        central = id;
      }
    }
  return central;
}

void FancyGatherer::AddUnitOccurrence(const logic::CombatState& state, const logic::Unit& unit, int32_t type) {
  FancyEventOccurrence occurrence;
  occurrence.type = type;
  occurrence.unitIds.push_back(unit.m_unitID);
  // The relation is taken from the local combatant's side, so m_nLocalCombatant has to be looked
  // up before the detectors run.
  occurrence.enemy = state.AreEnemies(m_nLocalCombatant, unit.getCombatantId());
  occurrence.prototype = unit.getPrototype()->name;
  m_occurrences.push_back(std::move(occurrence));
}

// Used for places instead of units: unitIds stays empty, enemy and prototype keep their defaults,
// and the height is 0.
void FancyGatherer::AddPointOccurrence(float x, float y, int32_t type) {
  FancyEventOccurrence occurrence;
  occurrence.type = type;
  occurrence.points.push_back({x, y, 0.0f});
  m_occurrences.push_back(std::move(occurrence));
}

// The central unit decides for the company. Outside the FLAK state it alone is reported, as a
// cannon shot or as inaction; in that state the units are reported one by one.
void FancyGatherer::DetectAntiAircraft(const logic::CombatState& state, const logic::Company& company,
                                       const logic::Unit& central) {
  if (!HasBits(central.getPrototype(), kAntiAircraftBit)) return;
  const int32_t now = state.GetTime();
  if (!InState(central, u"FLAK")) {
    AddUnitOccurrence(state, central, RecentlyFiring(DefaultWeapon(central), now) ? kCannonShot : kInaction);
    return;
  }
  for (int32_t id : company.m_units) {
    const logic::Unit* unit = state.GetUnit(id);
    // Ends the walk instead of skipping the unit: if the first two units fire and the third is
    // idle, two events are added and later units are not examined.
    if (unit == nullptr || !RecentlyFiring(DefaultWeapon(*unit), now)) return;
    AddUnitOccurrence(state, *unit, kAntiaircraftShot);
  }
}

void FancyGatherer::DetectAircraft(const logic::CombatState& state, const logic::Company& company,
                                   const logic::Unit& central) {
  if (ClassOf(company.getUnitPrototype()) != kAircraftClass || state.m_grid == nullptr) return;
  const int32_t x = static_cast<int32_t>(central.m_position.x);
  const int32_t y = static_cast<int32_t>(central.m_position.y);
  // The map's extent is cells times cell size: 200 cells of 16 give 3200, so coordinates 0 to 3199
  // are on the map. An aircraft outside it yields no event.
  const int32_t width = state.m_grid->GetCellsX() * state.m_grid->GetInterval();
  const int32_t height = state.m_grid->GetCellsY() * state.m_grid->GetInterval();
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  AddUnitOccurrence(state, central, kAirAttack);
  const logic::Group* group = state.GetGroup(company.m_groupID);
  // Null without a group, without a current order or with an order of another kind. The aircraft
  // itself has been reported by then; only the target needs the strike.
  const auto* strike = group ? dynamic_cast<const logic::order::Airstrike*>(group->currentOrder()) : nullptr;
  if (strike == nullptr) return;
  const common::PointT<float>& target = strike->m_OriginalPoint;
  // Offsets of 200 and 200 give 280 and add the target; 250 and 150 give 310 and do not.
  if (Spread(target.x - central.m_position.x, target.y - central.m_position.y) < 300.0f)
    AddPointOccurrence(target.x, target.y, kAirAttackDest);
}

void FancyGatherer::DetectTanks(const logic::CombatState& state, const logic::Company& company,
                                const logic::Unit& central) {
  const logic::UnitPrototype* prototype = company.getUnitPrototype();
  // Either bit excludes the company. Those with the passive bit are handled by
  // DetectPassiveAttackers.
  if (ClassOf(prototype) != kVehicleClass || HasBits(prototype, kPassiveBit | kRocketBit)) return;
  const float mx = central.m_moveVector[0];
  const float my = central.m_moveVector[1];
  // Movement is judged on the central unit alone, by the squared length of its move vector, and
  // gives one entry per company; shots below are reported per unit.
  AddUnitOccurrence(state, central, mx * mx + my * my >= 1.0f ? kMoveTank : kInaction);
  const int32_t now = state.GetTime();
  for (int32_t id : company.m_units) {
    const logic::Unit* unit = state.GetUnit(id);
    const logic::WeaponData* weapon = unit ? DefaultWeapon(*unit) : nullptr;
    if (weapon == nullptr) continue;
    const int32_t wait = weapon->nextShotTime - now;
    // Announces a shot still to come, not one already fired. At time 50000 a shot due at 51000 to
    // 56000 counts; one due at 50999 is too close.
    if (wait > 999 && wait <= 6000) AddUnitOccurrence(state, *unit, kShotTank);
  }
}

void FancyGatherer::DetectGuns(const logic::CombatState& state, const logic::Company& company,
                               const logic::Unit& central) {
  const int32_t unitClass = ClassOf(company.getUnitPrototype());
  // Takes what is left after the three named classes, class 0 included.
  if (unitClass == kInfantryClass || unitClass == kVehicleClass || unitClass == kAircraftClass) return;
  const logic::UnitWeaponInfo* weapon = company.GetDefaultWeaponPrototype();
  // Selects guns by their damage against heavy armour, which must exceed 199.
  if (weapon == nullptr || weapon->direct_damage[kArmourHeavy] <= 199) return;
  const uint32_t bits = company.m_companyState;
  // The first test needs both of its bits, the second only one: a state of 0x2 goes on, 0x10002 or
  // 0x20 stops. Anti-aircraft units stop here because DetectAntiAircraft has already reported on
  // them.
  if (Holds(bits, 0x10002) || (bits & 0x60) != 0 || HasBits(central.getPrototype(), kAntiAircraftBit)) return;
  AddUnitOccurrence(state, central, Standing(state, central) ? kInaction : kCannonMove);
  const int32_t now = state.GetTime();
  for (int32_t id : company.m_units) {
    const logic::Unit* unit = state.GetUnit(id);
    const logic::WeaponData* record = unit ? DefaultWeapon(*unit) : nullptr;
    if (record == nullptr) continue;
    const int32_t wait = record->nextShotTime - now;
    if (wait >= 1000 && wait <= 6000) AddUnitOccurrence(state, *unit, kCannonShot);
  }
}

void FancyGatherer::DetectInfantry(const logic::CombatState& state, const logic::Company& company,
                                   const logic::Unit& central) {
  if (ClassOf(company.getUnitPrototype()) != kInfantryClass) return;
  const uint32_t bits = company.m_companyState;
  if (Holds(bits, 0x10002) || Holds(bits, 0x10001) || (bits & 0x80) != 0 || (bits & 0x60) != 0) return;
  // A central unit on a fortification position silences the whole company, shots included.
  if (state.m_poFortificationManager != nullptr && state.m_poFortificationManager->isUnitOnPosition(central.m_unitID))
    return;
  const int32_t now = state.GetTime();
  for (int32_t id : company.m_units) {
    const logic::Unit* unit = state.GetUnit(id);
    if (unit == nullptr) continue;
    // Looks at all weapons and not just the default one, so a soldier with two weapons about to
    // fire adds two events.
    for (const logic::WeaponData& weapon : unit->m_WeaponsData) {
      const int32_t wait = weapon.nextShotTime - now;
      // Needs a target and a shot due in 2 to 4 seconds, both ends included, which is narrower
      // than the window for tanks and guns.
      if (weapon.targetID == -1 || wait < 2000 || wait > 4000) continue;
      AddUnitOccurrence(state, *unit, logic::WeaponOf(weapon).is_grenade != 0 ? kShotGrenadeInfantry : kShotInfantry);
    }
  }
  AddUnitOccurrence(state, central, Standing(state, central) ? kInaction : kMoveInfantry);
}

void FancyGatherer::DetectPassiveAttackers(const logic::CombatState& state, const logic::Company& company,
                                           const logic::Unit& central) {
  // Either condition lets the company in: the passive bit of its prototype, or a central unit
  // currently in the rocket attack state.
  if (!HasBits(company.getUnitPrototype(), kPassiveBit) && !InState(central, u"Attack_Rocket")) return;
  for (int32_t id : company.m_units) {
    const logic::Unit* unit = state.GetUnit(id);
    const logic::WeaponData* weapon = unit ? DefaultWeapon(*unit) : nullptr;
    if (weapon == nullptr) continue;
    const bool aims = !(weapon->targetPoint == logic::kNoPoint);
    // Standing or moving is reported only for a unit with neither a target point nor a target
    // unit. One that has a target unit but no point adds nothing.
    if (!aims && state.GetUnit(weapon->targetID) == nullptr) {
      AddUnitOccurrence(state, *unit, Standing(state, *unit) ? kInaction : kPassiveAttackerMove);
    } else if (aims) {
      const float toAim = std::atan2(weapon->targetPoint.y - unit->m_position.y, weapon->targetPoint.x - unit->m_position.x);
      // Brings the difference of two angles into the range from -pi to pi, so that directions on
      // both sides of the wrap compare as close. Aim 3.0 with heading -3.0 differs by 6.0 and
      // becomes about -0.28. fmod keeps the sign of its input, hence the correction on the next
      // line.
      float angle = std::fmod(toAim - unit->m_position.heading + kPi, 2.0f * kPi);
      if (angle < 0.0f) angle += 2.0f * kPi;
      angle -= kPi;
      // The sector is measured to each side of the heading, in radians. Only a target inside it
      // gives the pair of events, shooter first and then target point.
      if (std::fabs(angle) <= logic::WeaponOf(*weapon).fire_sector) {
        AddUnitOccurrence(state, *unit, kPassiveAttackerShot);
        AddPointOccurrence(weapon->targetPoint.x, weapon->targetPoint.y, kPassiveAttackerDest);
      }
    }
  }
}

void FancyGatherer::DetectTransports(const logic::CombatState& state, const logic::Company& company) {
  if (!HasBits(company.getUnitPrototype(), kTransportBit)) return;
  // Judges each vehicle separately, so one company can add both moving and quiet entries.
  for (int32_t id : company.m_units)
    if (const logic::Unit* unit = state.GetUnit(id))
      AddUnitOccurrence(state, *unit, Standing(state, *unit) ? kInaction : kTransportMove);
}

// Works from the scenario tracker alone; a point without info is passed over, as its position is
// read from there.
void FancyGatherer::DetectControlPoints(const logic::CombatState& state) {
  if (state.m_scenarioTracker == nullptr) return;
  for (int32_t id : state.m_scenarioTracker->getControlPointIds()) {
    const logic::ControlPoint* point = state.m_scenarioTracker->getControlPoint(id);
    // A capture under way: the point's capture moves in some direction.
    if (point != nullptr && point->info != nullptr && point->capturedInfo.direction != 0)
      AddPointOccurrence(point->info->point.x, point->info->point.y, kControlPointCapture);
  }
}

void FancyGatherer::GetOccurrences(std::vector<FancyEventOccurrence>& out) const {
  std::lock_guard guard(GetLock());
  // Replaces the caller's content with a copy, which can be read after the lock is released.
  out = m_occurrences;
}

void FancyGatherer::SetActiveCombatant(int32_t combatant) {
  std::lock_guard guard(GetLock());
  m_nActiveCombatant = combatant;
}

// Leaves the same end state as Gather, list first and flag last, so waiting code cannot tell the
// difference.
void FancyGatherer::SetOccurrencesForTests(std::vector<FancyEventOccurrence> occurrences) {
  std::lock_guard guard(GetLock());
  m_occurrences = std::move(occurrences);
  m_bPassCompleted.store(true, std::memory_order_release);
}

}  // namespace app
