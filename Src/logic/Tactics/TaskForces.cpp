/*
 * Works out which companies count as enemies of a task force, and whether units can hit a ground
 * point from where they stand. EnemyOwner records a company and, for infantry in a fortification,
 * the fortification's company too; AttackGroundDisposition tests units one by one, and one that
 * covers the point is enough for its company.
 */
#include "logic/Tactics/TaskForces.h"

#include <algorithm>
#include <cmath>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Game/Angles.h"
#include "logic/Game/FloatMath.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"

namespace logic::taskforce {

namespace {

constexpr int32_t kMovementClassMask = 0xF;
constexpr int32_t kMovementClassInfantry = 1;

}  // namespace

void EnemyOwner::addOnce(int32_t companyID) {
  if (std::ranges::find(m_EnemyCompanies, companyID) == m_EnemyCompanies.end()) m_EnemyCompanies.push_back(companyID);
}

void EnemyOwner::addEnemyCompany(int32_t companyID) {
  // Recorded before the battle is looked up, so the company is kept even when the fortification
  // check cannot be made.
  addOnce(companyID);
  CombatState* state = GetCombatState();
  const Company* company = state ? state->GetCompany(companyID) : nullptr;
  if (company == nullptr || state->m_poFortificationManager == nullptr) return;
  // Only the low four bits of unit_class are compared, so higher class bits do not matter: 0x1001
  // & 0xF is 1 and passes.
  if ((company->getUnitPrototype()->unit_class & kMovementClassMask) != kMovementClassInfantry) return;
  const LFortification* fortification = state->m_poFortificationManager->getCompanyFortification(companyID);
  if (fortification != nullptr && fortification->m_companyID != -1) addOnce(fortification->m_companyID);
}

bool AttackGround::AttackGroundDisposition::UnitCoversTarget(const Unit& unit) const {
  constexpr int32_t kGun = 0x100000;
  constexpr int32_t kFixedMount = 0x400000;
  const UnitPrototype* prototype = unit.getPrototype();
  const int32_t unitClass = prototype->unit_class;
  if ((unitClass & (kGun | kFixedMount)) == 0) return true;
  const UnitWeaponInfo* weapon = prototype->getDefaultWeaponPrototype();
  if (weapon == nullptr) return false;
  const float dx = m_target.x - unit.m_position.x;
  const float dy = m_target.y - unit.m_position.y;
  const float distance = FloatLength(dx, dy);
  if (distance < weapon->min_range || distance > weapon->max_range) return false;
  if ((unitClass & kFixedMount) == 0) return true;
  // The difference is wrapped again because heading and bearing can lie on either side of the half
  // turn: 3.0 and -3.0 differ by 6.0, but are only about 0.28 apart. fire_sector is thus the limit
  // to each side.
  const float off = WrapAngle(unit.m_position.heading - WrapAngle(FloatAtan2(dy, dx), kPi), kPi);
  return FloatAbs(off) <= weapon->fire_sector;
}

bool AttackGround::AttackGroundDisposition::CompanyCoversTarget(const Company& company) const {
  const CombatState* state = CombatStateAccessor::GetCombatState();
  if (state == nullptr) return false;
  return std::ranges::any_of(company.m_units, [&](int32_t unitID) {
    const Unit* unit = state->GetUnit(unitID);
    return unit != nullptr && UnitCoversTarget(*unit);
  });
}

}  // namespace logic::taskforce
