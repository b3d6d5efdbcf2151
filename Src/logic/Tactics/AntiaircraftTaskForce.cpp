/*
 * Switches the units of its companies to their flak state and keeps choosing which enemy aircraft
 * each unit's first weapon engages. Start queues the units; each Step first switches those that
 * are free to change, then builds a weighted list of aircraft and lets the ready units pick from
 * it one after another. The waiting list links the two halves: a unit on it gets no target. The
 * two range lists carry over from step to step, so that newly arrived companies can be told from
 * known ones. Stop undoes the modifier and state, while the destructor clears the weapon targets.
 */
#include "logic/Tactics/AntiaircraftTaskForce.h"

#include <algorithm>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "engine/Math/FloatMath.h"
#include "logic/Tactics/Attackers.h"
#include "logic/Units/AirStrikeUnit.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Modifiers.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponData.h"
#include "logic/Units/WeaponPrototype.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic::taskforce {

namespace {

constexpr uint32_t kAntiaircraftCompanyState = 0x10008;
constexpr uint32_t kKeepsCompanyState = 0x20 | 0x80;
constexpr uint32_t kEveryBit = 0xFFFFFFFFu;
constexpr int32_t kAircraftClass = 4;
constexpr const char16_t* kFlakMode = u"FLAKMode";

bool Contains(const std::list<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Appends (aircraft, m_priority x factor) for every aircraft of the company, in its order.
void AddAircraftOf(const CombatState& state, int32_t companyID, float factor,
                   std::vector<Antiaircraft::Candidate>& out) {
  // A missing company adds nothing. An id without a unit, or with a unit that is no AirStrikeUnit,
  // fails the cast below and is skipped.
  const Company* company = state.GetCompany(companyID);
  if (company == nullptr) return;
  for (int32_t id : company->m_units)
    if (const auto* aircraft = dynamic_cast<const AirStrikeUnit*>(state.GetUnit(id)))
      out.push_back({id, aircraft->m_priority * factor});
}

}  // namespace

Antiaircraft::~Antiaircraft() {
  // An object that never ran Start, such as one from CreateEmpty, has assigned no targets and must
  // leave the weapons alone.
  if (!m_bInitialised) return;
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  const int32_t now = state->GetTime();
  for (int32_t companyID : m_companies) {
    const Company* company = state->GetCompany(companyID);
    if (company == nullptr) continue;
    for (int32_t id : company->m_units) {
      Unit* unit = state->GetUnit(id);
      // Only the first weapon is cleared, as it is the only one chooseTargets assigns; target -1
      // means none.
      if (unit != nullptr && !unit->m_WeaponsData.empty()) squad::SetWeaponTarget(unit->m_WeaponsData.front(), -1, now);
    }
  }
}

// The waiting list and both range lists are stored too, so a loaded task force goes on switching
// the remaining units and still knows which companies are new.
void Antiaircraft::Serialize(kv::Archive& ar) {
  ar.BaseClass<TaskForce>(*this);
  ar.Member("m_combatantID", m_combatantID)
      .Member("m_modifierID", m_modifierID)
      .Member("m_enemyCompaniesInShortRange", m_enemyCompaniesInShortRange)
      .Member("m_enemyCompaniesInAimingRange", m_enemyCompaniesInAimingRange)
      .Member("m_bInitialised", m_bInitialised)
      .Member("m_unitsForModification", m_unitsForModification);
}

void Antiaircraft::Start() {
  m_modifierID = modifier::GetModifierIndexByName(kFlakMode);
  if (CombatState* state = GetCombatState()) {
    for (int32_t companyID : m_companies) {
      Company* company = state->GetCompany(companyID);
      if (company == nullptr) continue;
      m_combatantID = company->m_combatantID;
      // Units are only queued here; the modifier and flak state follow in switchWaitingUnits, once
      // each unit's state-change restriction allows it.
      m_unitsForModification.insert(m_unitsForModification.end(), company->m_units.begin(), company->m_units.end());
      company->ChangeState(kAntiaircraftCompanyState, kEveryBit);
    }
  }
  m_bInitialised = true;
}

void Antiaircraft::Stop() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  for (int32_t companyID : m_companies) {
    Company* company = state->GetCompany(companyID);
    if (company == nullptr) continue;
    // Units still waiting never received the modifier, hence the test before each revert. The
    // reverts come before the state loop below because the modifier changes a unit's prototype,
    // and the state index must be taken from the prototype the unit ends up with.
    for (int32_t id : company->m_units)
      if (modifier::IsModifierAppliedByIndex(m_modifierID, *state, id, modifier::MT_UNIT))
        modifier::RevertModifierByIndex(m_modifierID, *state, id, modifier::MT_UNIT);
    if ((company->m_companyState & kKeepsCompanyState) == 0) company->ChangeState(0, kEveryBit);
    for (int32_t id : company->m_units) {
      Unit* unit = state->GetUnit(id);
      if (unit == nullptr) continue;
      const UnitPrototype* prototype = unit->getPrototype();
      const int32_t s = UnitPrototype::getMaxFirepowerStateIndex(prototype, true);
      // The changeover time is read while m_StateID still names the state being left; after the
      // switch below, the starting state would be lost.
      const int32_t t = prototype->getStateChangeoverTime(static_cast<uint32_t>(unit->m_StateID), static_cast<uint32_t>(s));
      state->SetUnitState(id, s, 0);
      unit->changeState(s);
      unit->restrictFor(Unit::kRestrictMovement | Unit::kRestrictWeapons | Unit::kRestrictStateChange |
                            Unit::kRestrictIdle,
                        t);
    }
  }
}

// Switching comes first, so a unit that leaves the waiting list in this step can already be given
// a target in the same step.
void Antiaircraft::Step(CombatState& state) {
  switchWaitingUnits(state);
  std::vector<Candidate> candidates = findCandidates(state);
  chooseTargets(state, candidates);
}

// A null other answers false, since dynamic_cast of null gives null; a type derived from
// Antiaircraft counts as the same.
bool Antiaircraft::isSameType(const TaskForce* other) const { return dynamic_cast<const Antiaircraft*>(other) != nullptr; }

// Each waiting unit ends in one of three ways: gone units are dropped, restricted ones stay
// queued, and the rest are switched and removed. The iterator advances either by erase's return
// value or by ++it, never both, so no entry is skipped.
void Antiaircraft::switchWaitingUnits(CombatState& state) {
  for (auto it = m_unitsForModification.begin(); it != m_unitsForModification.end();) {
    const int32_t id = *it;
    Unit* unit = state.GetUnit(id);
    if (unit == nullptr) {
      it = m_unitsForModification.erase(it);
      continue;
    }
    // Still changing state (or otherwise held): it waits for the next step.
    if (!unit->isUnrestricted(Unit::kRestrictStateChange)) {
      ++it;
      continue;
    }
    // The test keeps the modifier from being applied a second time to a unit that already has it.
    if (!modifier::IsModifierAppliedByIndex(m_modifierID, state, id, modifier::MT_UNIT))
      modifier::ApplyModifierByIndex(m_modifierID, state, id, modifier::MT_UNIT, 1);
    // The modifier gave the unit another prototype: its states are the ones to choose from.
    if (const Unit* modified = state.GetUnit(id))
      state.SetUnitState(id, UnitPrototype::getFlakStateIndex(modified->getPrototype(), true), 0);
    it = m_unitsForModification.erase(it);
  }
}

std::vector<Antiaircraft::Candidate> Antiaircraft::findCandidates(CombatState& state) {
  // The enemy aircraft companies in unit-table order, each once.
  std::vector<int32_t> companies;
  // Several aircraft of one company add it only once. The order of first appearance is kept,
  // because it later decides between equal weights.
  for (auto [id, unit] : state.m_units) {
    if ((unit->getPrototype()->unit_class & 0xF) != kAircraftClass) continue;
    if (!state.AreEnemies(m_combatantID, unit->getCombatantId())) continue;
    if (std::find(companies.begin(), companies.end(), unit->m_companyID) == companies.end())
      companies.push_back(unit->m_companyID);
  }

  // With a range of 100, a company at 99 is in short range, one at 100 or 149 in aiming range, and
  // one at 150 is far. An aircraft of priority 2 then weighs 50, 18 or 0.2.
  const float range = maxWeaponRange();
  std::vector<Candidate> candidates;
  std::vector<int32_t> shortRange;
  std::vector<int32_t> aimingRange;
  for (int32_t companyID : companies) {
    // No pair of units gives -1, below any range limit: short range.
    const float d = distanceToCompany(companyID);
    if (d < range)
      shortRange.push_back(companyID);
    else if (d < kAimingRangeFactor * range)
      aimingRange.push_back(companyID);
    else
      AddAircraftOf(state, companyID, kFarWeight, candidates);
  }
  // The comparison needs the list of the previous step, so it must run before the member is
  // overwritten. Each ring has its own memory: a company that moves from aiming range into short
  // range counts as new there.
  moveNewCompaniesToFront(shortRange, m_enemyCompaniesInShortRange);
  m_enemyCompaniesInShortRange = std::move(shortRange);
  moveNewCompaniesToFront(aimingRange, m_enemyCompaniesInAimingRange);
  m_enemyCompaniesInAimingRange = std::move(aimingRange);
  for (int32_t companyID : m_enemyCompaniesInShortRange) AddAircraftOf(state, companyID, kShortRangeWeight, candidates);
  for (int32_t companyID : m_enemyCompaniesInAimingRange) AddAircraftOf(state, companyID, kAimingRangeWeight, candidates);
  return candidates;
}

// Skipping units without weapon records lets visitors call front() on m_WeaponsData unchecked.
// Both passes of chooseTargets walk through here, so they see the same units in the same order.
template <class Visit>
void Antiaircraft::forEachReadyUnit(CombatState& state, Visit&& visit) const {
  for (int32_t companyID : m_companies) {
    const Company* company = state.GetCompany(companyID);
    if (company == nullptr) continue;
    for (int32_t id : company->m_units) {
      Unit* unit = state.GetUnit(id);
      if (unit == nullptr || unit->m_WeaponsData.empty() || Contains(m_unitsForModification, id)) continue;
      visit(*unit);
    }
  }
}

// Works in two passes over one shared list of weights. The first lowers the weight of aircraft
// already aimed at; the second lets each unit choose in turn and lowers the weight of its new
// choice, so later units tend to spread over other aircraft. The result therefore depends on the
// unit order.
void Antiaircraft::chooseTargets(CombatState& state, std::vector<Candidate>& candidates) const {
  // Aircraft already engaged are worth less to the next unit.
  forEachReadyUnit(state, [&](Unit& unit) {
    const int32_t target = unit.m_WeaponsData.front().targetID;
    for (Candidate& c : candidates)
      if (c.unitID == target) c.weight *= kEngagedDamping;
  });

  const int32_t now = state.GetTime();
  forEachReadyUnit(state, [&](Unit& unit) {
    WeaponData& weapon = unit.m_WeaponsData.front();
    if (weapon.iShotInBurst != -1) return;  // a burst under way keeps its target
    const int32_t current = weapon.targetID;
    int32_t best = current;
    // Any candidate of non-negative weight beats this start value, so a unit without a current
    // target, or whose target is no longer a candidate, takes the heaviest one.
    float bestWeight = -1.0f;
    for (const Candidate& c : candidates)
      if (c.unitID == current) bestWeight = kCurrentTargetBonus * c.weight;
    Candidate* chosen = nullptr;
    for (Candidate& c : candidates) {
      // The comparison is strict, so the earlier candidate wins a tie; within a ring that favours
      // newly arrived companies.
      if (!(c.weight > bestWeight)) continue;
      best = c.unitID;
      bestWeight = c.weight;
      chosen = &c;
    }
    // chosen stays null when the unit keeps its target, so only a new choice is damped: 25 becomes
    // 22.5 for the units that follow.
    if (chosen != nullptr) chosen->weight *= kChosenDamping;
    if (best != current) squad::SetWeaponTarget(weapon, best, now);
  });
}

float Antiaircraft::distanceToCompany(int32_t companyID) const {
  const CombatState* state = GetCombatState();
  const Company* enemy = state ? state->GetCompany(companyID) : nullptr;
  if (enemy == nullptr) return -1.0f;
  // A negative value marks that no pair has been measured yet, since a real distance is never
  // below zero; it is also the answer if none is found.
  float best = -1.0f;
  for (int32_t ownCompanyID : m_companies) {
    const Company* own = state->GetCompany(ownCompanyID);
    if (own == nullptr) continue;
    for (int32_t ownID : own->m_units) {
      const Unit* a = state->GetUnit(ownID);
      if (a == nullptr) continue;
      for (int32_t enemyID : enemy->m_units) {
        const Unit* b = state->GetUnit(enemyID);
        if (b == nullptr) continue;
        const float d = FloatLength(b->m_position.x - a->m_position.x, b->m_position.y - a->m_position.y);
        if (best < 0.0f || d < best) best = d;
      }
    }
  }
  return best;
}

float Antiaircraft::maxWeaponRange() const {
  const CombatState* state = GetCombatState();
  if (state == nullptr) return 0.0f;
  float range = 0.0f;
  for (int32_t companyID : m_companies) {
    const Company* company = state->GetCompany(companyID);
    if (company == nullptr) continue;
    const UnitPrototype* primary = company->GetPrototype()->GetPrimaryUnitPrototype();
    // A company without a primary prototype or default weapon adds nothing, and the range stays at
    // the largest found so far, starting from 0.
    const UnitWeaponInfo* weapon = primary ? primary->getDefaultWeaponPrototype() : nullptr;
    if (weapon != nullptr) range = std::max(range, weapon->max_range);
  }
  return range;
}

void Antiaircraft::moveNewCompaniesToFront(std::vector<int32_t>& list, const std::vector<int32_t>& previous) {
  // Each rotate moves element i to the front and shifts those before it back by one, so the
  // elements after i stay put and the index remains valid. With list 5, 7, 9 and previous 7, the 5
  // stays in front, then 9 moves ahead of it: 9, 5, 7.
  for (size_t i = 0; i < list.size(); ++i)
    if (std::find(previous.begin(), previous.end(), list[i]) == previous.end())
      std::rotate(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i), list.begin() + static_cast<std::ptrdiff_t>(i) + 1);
}

}  // namespace logic::taskforce
