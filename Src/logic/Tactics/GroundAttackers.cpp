/*
 * Aims squads at a ground point by rewriting the target point of their units' weapon records on
 * Prepare and on each Step. The plain squad keeps aiming until it is stopped. The salvo squad
 * first records each unit's next shot time, then compares later shots with that record to clear
 * weapons that have fired and to tell when it is finished. Both drop missing units before aiming,
 * and Stop clears the weapon records.
 */
#include "logic/Tactics/GroundAttackers.h"

#include "logic/Combat/CombatState.h"
#include "engine/Math/FloatMath.h"
#include "logic/Tactics/Attackers.h"
#include "logic/Units/Modifiers.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponData.h"
#include "logic/Units/WeaponPrototype.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic::squad {

namespace {

constexpr int32_t kClassArtillery = 0x100000;
constexpr const char16_t* kRocketAttack = u"Rocket_Attack";
// Keeps a pulled point strictly inside the range band, so rounding in the scaling below does not
// put it back outside the limit.
constexpr float kRangeMargin = 0.1f;
constexpr int32_t kNever = 2147483647;

// The spot that artillery at (ux, uy) can reach on the line toward target: min_range + 0.1 or
// max_range - 0.1 away when the target lies outside the band, the target itself otherwise.
common::PointT<float> ReachablePoint(float ux, float uy, const common::PointT<float>& target,
                                     const UnitWeaponInfo& weapon) {
  const float dx = target.x - ux;
  const float dy = target.y - uy;
  const float d = FloatLength(dx, dy);
  if (!(d < weapon.min_range || d > weapon.max_range)) return {target.x, target.y};
  float f = d;
  if (d < weapon.min_range + kRangeMargin)
    f = weapon.min_range + kRangeMargin;
  else if (d > weapon.max_range - kRangeMargin)
    f = weapon.max_range - kRangeMargin;
  // On the point itself there is no line to follow: the unit keeps aiming at it.
  if (d == 0.0f) return {target.x, target.y};
  // With range 10 to 50, a unit at (0, 0) and a target at (60, 80), d is 100 and f is 49.9, so the
  // scale 0.499 gives (29.94, 39.92).
  const float scale = f / d;
  return {ux + dx * scale, uy + dy * scale};
}

}  // namespace

// ---- AttackerGround ----

void AttackerGround::Serialize(kv::Archive& ar) {
  ar.BaseClass<SquadBase>(*this);
  ar.Member("m_TargetPoint", m_TargetPoint);
  // Checked only on loading: a NaN or infinite coordinate would otherwise spread through the
  // distance arithmetic into the weapon records.
  if (ar.IsLoading() && !ar.Failed() && !(IsFiniteFloat(m_TargetPoint.x) && IsFiniteFloat(m_TargetPoint.y))) {
    m_TargetPoint = {};
    ar.MarkFailed("logic::squad::AttackerGround::Serialize", "the target point is not finite");
  }
}

void AttackerGround::Step(CombatState&) {
  RemoveMissingUnits();
  SetGroundTargets();
}

void AttackerGround::Prepare() {
  RemoveMissingUnits();
  SetGroundTargets();
}

void AttackerGround::Stop() {
  RemoveMissingUnits();
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  for (int32_t id : m_units)
    if (Unit* unit = state->GetUnit(id)) ClearWeaponTargets(*unit);
}

void AttackerGround::SetGroundTargets() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  for (int32_t id : m_units) {
    Unit* unit = state->GetUnit(id);
    if (unit == nullptr || unit->isAwayFromTrafficTarget()) continue;
    // Rewritten on every pass, so a changed m_TargetPoint takes effect at the next Step.
    for (WeaponData& weapon : unit->m_WeaponsData) weapon.targetPoint = {m_TargetPoint.x, m_TargetPoint.y};
    if (unit->m_WeaponsData.empty() || (unit->getPrototype()->unit_class & kClassArtillery) == 0) continue;
    WeaponData& first = unit->m_WeaponsData.front();
    // Must follow the loop above, which gave this record the unadjusted point; the unit's other
    // weapons keep that one.
    first.targetPoint = ReachablePoint(unit->m_position.x, unit->m_position.y, m_TargetPoint, WeaponOf(first));
  }
}

// ---- SingleGroundAttacker ----

void SingleGroundAttacker::Serialize(kv::Archive& ar) {
  ar.BaseClass<AttackerGround>(*this);
  ar.Member("m_UnitLastShot", m_UnitLastShot);
}

void SingleGroundAttacker::Step(CombatState&) {
  // Tested before aiming, because SetSalvoTargets would give the point back to weapons of units
  // that are already done.
  if (IsFinished()) return;
  RemoveMissingUnits();
  SetSalvoTargets();
}

void SingleGroundAttacker::Prepare() {
  RemoveMissingUnits();
  // Has to precede the aiming: only a shot later than the time recorded here counts as this
  // attack's salvo.
  RecordNextSalvo(GetCombatState(), m_units, m_UnitLastShot);
  if (CombatState* state = GetCombatState()) {
    for (int32_t id : m_units) {
      const Unit* unit = state->GetUnit(id);
      if (unit != nullptr && IsRocketUnit(*unit)) modifier::ApplyModifierByName(kRocketAttack, *state, id, modifier::MT_UNIT, 1);
    }
  }
  // Already finished here when the squad is empty or no unit has a salvo record; then nothing is
  // aimed.
  if (!IsFinished()) SetSalvoTargets();
}

void SingleGroundAttacker::Stop() {
  AttackerGround::Stop();
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  for (int32_t id : m_units) {
    const Unit* unit = state->GetUnit(id);
    if (unit != nullptr && IsRocketUnit(*unit)) modifier::RevertModifierByName(kRocketAttack, *state, id, modifier::MT_UNIT);
  }
}

bool SingleGroundAttacker::IsFinished() const { return EveryUnitFiredSalvo(GetCombatState(), m_units, m_UnitLastShot); }

void SingleGroundAttacker::SetSalvoTargets() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  for (int32_t id : m_units) {
    Unit* unit = state->GetUnit(id);
    if (unit == nullptr || !unit->isAtTrafficDestination()) continue;
    // The salvo record is the one IsFinished watches (2 for rocket units); a unit without it has
    // nothing to fire.
    const size_t k = static_cast<size_t>(SalvoWeaponIndex(*unit));
    if (k >= unit->m_WeaponsData.size()) continue;
    // A unit with no recorded time gets an entry of 0, so any shot time above 0 counts as fired.
    const int32_t last = m_UnitLastShot[id];
    for (WeaponData& weapon : unit->m_WeaponsData) weapon.targetPoint = {m_TargetPoint.x, m_TargetPoint.y};
    WeaponData& salvo = unit->m_WeaponsData[k];
    // Comes after the loop, which has just aimed this record again; clearing it earlier would be
    // undone. With 5000 recorded, a last shot at 5200 clears it, while one at 4000 leaves it
    // aimed.
    if (last < salvo.lastShotTime) SetWeaponTarget(salvo, -1, kNever);
  }
}

}  // namespace logic::squad
