/*
 * Archives the fighting orders and answers an Attack's questions about its target. The answers
 * build on each other: getFirstEnemyCompany picks the first id in m_enemiesIDs that still
 * resolves, getTargetUnit picks a unit of that company, and getTarget and getTargetPoint report
 * that unit. Nothing is cached, so the target moves on to the next listed company once the present
 * one no longer resolves. Without a combat state each question gets its empty answer: an empty
 * list, null, -1 or the point (-10000, -10000).
 */
#include "logic/Orders/CombatOrders.h"

#include <climits>
#include <map>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "engine/Math/FloatMath.h"
#include "logic/Units/PrototypeSerializer.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "logic/Units/WeaponRules.h"

namespace logic::order {

void Attack::Serialize(kv::Archive& ar) {
  ar.BaseClass<OrderBase>(*this).Member("m_enemiesIDs", m_enemiesIDs).Member("m_bLeaveFortification", m_bLeaveFortification);
}

std::list<int32_t> Attack::getTargetCompanies(int32_t /*companyID*/) const {
  std::list<int32_t> out;
  const CombatState* state = GetCombatState();
  if (state == nullptr) return out;
  // Vanished ids are left out of the result only; m_enemiesIDs keeps them.
  for (const int32_t id : m_enemiesIDs)
    if (state->GetCompany(id) != nullptr) out.push_back(id);
  return out;
}

WaypointTarget Attack::getTarget(int32_t /*companyID*/) const {
  WaypointTarget target;
  target.unitID = getTargetUnit();
  return target;
}

void Attack::takeOver(const OrderBase* last) { showFormationOf(last); }

bool Attack::absorb(const OrderBase& newer) {
  const auto* attack = dynamic_cast<const Attack*>(&newer);
  if (attack == nullptr) return false;
  // Appending keeps the present target first: {4, 7} absorbing {7, 9} becomes {4, 7, 7, 9}.
  // m_bLeaveFortification keeps this order's own value.
  m_enemiesIDs.insert(m_enemiesIDs.end(), attack->m_enemiesIDs.begin(), attack->m_enemiesIDs.end());
  m_CompleteCompanies.clear();  // every company has to complete the widened attack
  return true;
}

const Company* Attack::getFirstEnemyCompany() const {
  const CombatState* state = GetCombatState();
  if (state == nullptr) return nullptr;
  for (const int32_t id : m_enemiesIDs)
    if (const Company* company = state->GetCompany(id)) return company;
  return nullptr;
}

int32_t Attack::getTargetUnit() const {
  const Company* enemy = getFirstEnemyCompany();
  // Only the first existing company is searched. If none of its units resolves, the result is -1
  // too, even when later companies in the list have units.
  if (enemy == nullptr) return -1;
  // Needs no null test, as an enemy company is found only when there is a state.
  const CombatState* state = GetCombatState();
  const Position centre = enemy->GetCenterAndDirection();
  int32_t best = -1;
  float bestDistance = 3.4028235e38f;
  for (const int32_t id : enemy->m_units) {
    const Unit* unit = state->GetUnit(id);
    if (unit == nullptr) continue;
    // Measured in x and y alone.
    const float distance = FloatLength(unit->m_position.x - centre.x, unit->m_position.y - centre.y);
    if (distance < bestDistance) {  // strictly: the first listed wins a tie
      best = id;
      bestDistance = distance;
    }
  }
  return best;
}

common::PointT<float> Attack::getTargetPoint() const {
  const CombatState* state = GetCombatState();
  const Unit* unit = state ? state->GetUnit(getTargetUnit()) : nullptr;
  if (unit == nullptr) return {-10000.0f, -10000.0f};
  return {unit->m_position.x, unit->m_position.y};
}

const UnitWeaponInfo* Attack::getBestWeaponAgainst(int32_t companyID) const {
  const CombatState* state = GetCombatState();
  const Company* enemy = getFirstEnemyCompany();
  const Company* attacker = state ? state->GetCompany(companyID) : nullptr;
  if (enemy == nullptr || attacker == nullptr) return nullptr;
  const UnitPrototype& target = *enemy->getUnitPrototype();

  // Ascending prototype id: the same visiting order on every client.
  std::map<int32_t, const UnitPrototype*> prototypes;
  // Keyed by prototype id, so a prototype shared by many units is rated once.
  for (const int32_t id : attacker->m_units)
    if (const Unit* unit = state->GetUnit(id)) prototypes.emplace(unit->getPrototype()->prototypeID, unit->getPrototype());

  const UnitWeaponInfo* best = nullptr;
  // Starts below any ordinary rating, so that a weapon rated 0 can still be chosen when nothing
  // better turns up.
  int32_t bestRating = INT32_MIN;
  for (const auto& [id, prototype] : prototypes) {
    const int32_t stateIndex = UnitPrototype::getMaxFirepowerStateIndex(prototype, true);
    // A prototype without a usable state contributes no weapons.
    if (stateIndex < 0 || static_cast<size_t>(stateIndex) >= prototype->m_states.size()) continue;
    for (const WeaponSetInfo& mount : prototype->m_states[static_cast<size_t>(stateIndex)].m_weapons) {
      const UnitWeaponInfo* weapon = mount.m_pWeapon;
      if (weapon == nullptr) continue;
      // A weapon without a calculator counts as 0 damage but stays a candidate.
      const int32_t rating = weapon->m_pCalculator != nullptr ? weapon->m_pCalculator->GetDirectDamage(target) : 0;
      // Weapons of damage 40 and range 100, 40 and 120, then 55 and 80 each replace the one
      // before: the second by range, the third by damage despite its shorter range. The null test
      // protects the range comparison while nothing has been chosen yet.
      if (rating > bestRating || (rating == bestRating && best != nullptr && weapon->max_range > best->max_range)) {
        best = weapon;
        bestRating = rating;
      }
    }
  }
  return best;
}

void AttackGround::Serialize(kv::Archive& ar) { ar.BaseClass<OrderBase>(*this).Member("m_point", m_point); }

void Airstrike::Serialize(kv::Archive& ar) {
  // The archive name of m_prototypeID spells out the ProtoID wrapper as well. These names belong
  // to the record, so renaming a field must leave its string unchanged.
  ar.BaseClass<OrderBase>(*this)
      .Member("m_OriginalPoint", m_OriginalPoint)
      .Member("m_rArriveDirection", m_rArriveDirection)
      .Member("ProtoID(m_prototypeID)", ProtoID(m_prototypeID))
      .Member("m_isRandomTrajectory", m_isRandomTrajectory)
      .Member("m_attackTime", m_attackTime);
}

}  // namespace logic::order
