#include "logic/Tactics/AttackDisposition.h"

#include <algorithm>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Game/Angles.h"
#include "logic/Game/FloatMath.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/Shape.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"

namespace logic::taskforce {

namespace {
constexpr int32_t kGun = 0x100000;
constexpr int32_t kFixedMount = 0x400000;
}  // namespace

float AttackDisposition::Ring::FreeRadius(float, float) const { return m_radius; }
void AttackDisposition::Ring::AddArc(float start, float end, float depth) { insert({start, end, depth}); }
void AttackDisposition::Ring::insert(const Arc& arc) { m_arcs.push_back(arc); }

MapPoint2 AttackDisposition::AttackRings::Place(float, const MapPoint2&, float, float) { return m_center; }
AttackDisposition::Ring& AttackDisposition::AttackRings::ringOf(float r) {
  m_rings.push_back(Ring{r, {}});
  return m_rings.back();
}
float AttackDisposition::AttackRings::freeRadiusDownTo(const Ring& last, float, float) const { return last.m_radius; }
float AttackDisposition::AttackRings::angleOf(const MapPoint2&) const { return 0.0f; }
MapPoint2 AttackDisposition::InfantryRings::Place(float, const MapPoint2&, float, float) { return m_center; }

AttackDisposition::AttackDisposition(const MapPoint2& target) : m_vehicleRings(target) {
  m_infantryRings.emplace_back(target);
}

bool AttackDisposition::IsOutOfRange(const Unit&, const UnitWeaponInfo&) const { return false; }
bool AttackDisposition::IsMovable(const Unit& unit) const {
  return (unit.getPrototype()->unit_class & (kGun | kFixedMount)) == 0;
}
bool AttackDisposition::IsRotatable(const Unit& unit) const {
  return (unit.getPrototype()->unit_class & kFixedMount) == 0;
}
Position AttackDisposition::PlaceBySlot(const Unit& unit, const Shape&, const MapPoint2&,
                                        const UnitWeaponInfo&) const {
  return unit.m_position;
}
void AttackDisposition::Arrange(Layout&) {}
const UnitWeaponInfo& AttackDisposition::DefaultWeapon() {
  static const UnitWeaponInfo weapon;
  return weapon;
}
void AttackDisposition::ArrangeRest(Layout&) {}
void AttackDisposition::PlaceCompany(AbsoluteShape*, const Company*) {}
bool AttackDisposition::PlaceCompanyCenter(Position&, const Shape&, const UnitWeaponInfo&, const UnitPrototype&) {
  return false;
}
bool AttackDisposition::PlaceUnit(AbsoluteShape*, const Shape&, int32_t, const Unit*, int32_t, bool) { return false; }
float AttackDisposition::UnitRoom(const UnitPrototype&) { return 0.0f; }

const UnitWeaponInfo& Attack::AttackEnemyDisposition::GetWeapon(int32_t companyID) const {
  const auto found = m_companyWeapons.find(companyID);
  return found != m_companyWeapons.end() && found->second != nullptr ? *found->second : DefaultWeapon();
}
void Attack::AttackEnemyDisposition::Compute(Layout&) {}

const UnitWeaponInfo& AttackGround::AttackGroundDisposition::GetWeapon(int32_t) const { return DefaultWeapon(); }
bool AttackGround::AttackGroundDisposition::IsRotatable(const Unit& unit) const {
  return AttackDisposition::IsRotatable(unit);
}

bool AttackGround::AttackGroundDisposition::UnitCoversTarget(const Unit& unit) const {
  const UnitPrototype* prototype = unit.getPrototype();
  const int32_t unitClass = prototype->unit_class;
  if ((unitClass & (kGun | kFixedMount)) == 0) return true;
  const UnitWeaponInfo* weapon = prototype->getDefaultWeaponPrototype();
  if (weapon == nullptr) return false;
  const MapPoint2 target = GetCenter();
  const float dx = target.x - unit.m_position.x;
  const float dy = target.y - unit.m_position.y;
  const float distance = FloatLength(dx, dy);
  if (distance < weapon->min_range || distance > weapon->max_range) return false;
  if ((unitClass & kFixedMount) == 0) return true;
  const float off = WrapAngle(unit.m_position.heading - WrapAngle(FloatAtan2(dy, dx), kPi), kPi);
  return FloatAbs(off) <= weapon->fire_sector;
}

bool AttackGround::AttackGroundDisposition::CompanyCoversTarget(const Company& company) const {
  const CombatState* state = GetCombatState();
  if (state == nullptr) return false;
  return std::ranges::any_of(company.m_units, [&](int32_t unitID) {
    const Unit* unit = state->GetUnit(unitID);
    return unit != nullptr && UnitCoversTarget(*unit);
  });
}

}  // namespace logic::taskforce
