// The combat state's shots: queuing a shot, landing the due ones, the damage a unit takes and the
// removal of a destroyed map entity.
#include <memory>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/MapEntityCommands.h"
#include "dsp/Commands/WeaponHitCommands.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/DamageMath.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Core/LogicMessages.h"
#include "logic/Movement/Grid.h"
#include "logic/Tactics/StateController.h"
#include "logic/Units/DamageData.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/UnitsIntersections.h"
#include "logic/Units/WeaponPrototype.h"

namespace logic {

namespace {

// Shots sit in m_damages, owned by the combat state, from AddDamage until ProcessDamages finds one
// whose arrival time has come. That shot is unlinked and handed to ExplodeShot, which gathers the
// units and map entities around the impact point, sends each unit in reach through UnitTakeDamage
// and each entity through ApplyMapEntityDamage, and then queues the explosion for display.
// DestroyMapEntity stands apart from that path: it queues its own display command first and then
// alters or removes the grid's record.
int32_t g_unitTakeDamage = 0;

// The shot's weapon; the store's dummy weapon when it names none.
const UnitWeaponInfo& WeaponOf(const DamageData& shot) {
  return shot.pWeapon != nullptr ? *shot.pWeapon : *GetDummyWeaponPrototype();
}

}  // namespace

// Takes ownership of the shot. Null is dropped here because ProcessDamages dereferences the
// entries without a check.
void CombatState::AddDamage(std::unique_ptr<DamageData> shot) {
  if (shot != nullptr) m_damages.push_back(std::move(shot));
}

// Returns whether the unit was the shot's named target, not whether it lost hit points;
// ExplodeShot builds its hit mode from this.
bool CombatState::UnitTakeDamage(Unit& unit, const DamageData& shot) {
  const bool direct = shot.targetID == unit.m_unitID;
  // Armour is chosen by where the harm comes from: the firing point for the named target, the
  // impact point for a unit caught in the splash.
  const common::PointT<float> from = direct ? shot.fromPoint : shot.shotPoint;
  const UnitPrototype& prototype = *unit.getPrototype();
  const UnitWeaponInfo& weapon = WeaponOf(shot);
  const rule::WeaponCalculatorBase* calculator = weapon.m_pCalculator.get();

  int32_t damage = 0;
  if (calculator == nullptr) {
    // A weapon without rules (the shared default of a mount-less state) does no damage.
  } else if (direct) {
    damage = calculator->GetDirectDamage(prototype);
  } else if (weapon.splash_radius > 0) {
    // Splash falls off linearly from the impact to the unit's edge, not its centre. With
    // splash_radius 20, prototype radius 3 and a centre 13 away, d is 10 and the share 0.5, so a
    // splash damage of 30 gives 15.5 before TruncDamage. ExplodeShot has already left out units
    // beyond the radius, so for its calls the share does not go below 0.
    float d = PointDistance(unit.m_position.x, unit.m_position.y, shot.shotPoint.x, shot.shotPoint.y) - prototype.radius;
    if (!(d > 0.0f)) d = 0.0f;
    const float share = 1.0f - d / static_cast<float>(weapon.splash_radius);
    damage = TruncDamage(share * static_cast<float>(calculator->GetSplashDamage(prototype)) + 0.5f);
  }
  // The closeness bonus depends on the length of the shot, so all units hit by one shot get the
  // same factor. It is close_mult at min_range and 1 at max_range: with close_mult 2 and ranges 10
  // to 50, a shot of length 20 gives 1.75. The floor on span prevents a division by zero when both
  // ranges are equal.
  if (weapon.close_mult > 1.0f) {
    const float s = PointDistance(shot.fromPoint.x, shot.fromPoint.y, shot.shotPoint.x, shot.shotPoint.y);
    float span = weapon.max_range - weapon.min_range;
    if (span < 1.0f) span = 1.0f;
    const float factor = 1.0f + (weapon.close_mult - 1.0f) * (1.0f - (s - weapon.min_range) / span);
    damage = TruncDamage(static_cast<float>(damage) * factor);
  }
  damage = TruncDamage(static_cast<float>(damage) / unit.getArmorToward(from));

  unit.ApplyDamage(damage, &shot, false);
  if (g_unitTakeDamage == 0) g_unitTakeDamage = RegisterLogicMessageName(u"CS::Unit::TakeDamage");
  PostLogicMessage(g_unitTakeDamage);
  if (unit.m_companyID >= 0)
    if (Company* company = GetCompany(unit.m_companyID)) company->MarkUnderAttack();
  return direct;
}

void CombatState::ProcessDamages() {
  const int32_t now = m_evaluationQueue->GetCurrentTime();
  for (auto it = m_damages.begin(); it != m_damages.end();) {
    DamageData& shot = **it;
    // Until departure the shot depends on its shooter, unless attackerID is -1. Once departed it
    // no longer does, and its impact point follows the target instead; if the target is gone, the
    // last point stands and the shot lands there.
    if (now < shot.timeDeparture) {
      if (shot.attackerID != -1 && GetUnit(shot.attackerID) == nullptr) {
        it = m_damages.erase(it);  // the shooter vanished before it fired
        continue;
      }
    } else if (shot.targetID != -1) {
      if (const Unit* target = GetUnit(shot.targetID)) shot.shotPoint = {target->m_position.x, target->m_position.y};
    }
    if (now >= shot.timeArrival) {
      // Unlinked first: the explosion may append shots (a burning entity's fire), never this one.
      std::unique_ptr<DamageData> landed = std::move(*it);
      it = m_damages.erase(it);
      ExplodeShot(*landed);
    } else {
      ++it;
    }
  }
}

void CombatState::ExplodeShot(DamageData& shot) {
  const UnitWeaponInfo& weapon = WeaponOf(shot);
  const int32_t radius = weapon.splash_radius;
  const float x = shot.shotPoint.x;
  const float y = shot.shotPoint.y;
  m_stateController->addDangerAt(weapon.morale_damage, radius, common::PointT<float>{x, y}, true);

  GridCollector collected;
  // With no splash radius only the named target is collected, and no map entities. An id that
  // finds no unit is skipped in the loop below.
  if (radius > 0) {
    const float r = static_cast<float>(radius);
    m_grid->collectInRect(x - r, y - r, x + r, y + r, collected, 15);
  } else {
    collected.units.push_back(shot.targetID);
  }

  bool hit = false;
  for (int32_t id : collected.units) {
    Unit* unit = GetUnit(id);
    if (unit == nullptr) continue;
    float d = PointDistance(unit->m_position.x, unit->m_position.y, x, y) - unit->getPrototype()->radius;
    if (!(d > 0.0f)) d = 0.0f;
    // The grid was asked for a square, so its corners are cut off here. For radius 10 and a unit
    // of radius 1 offset by (9, 9), d is about 11.7 and the unit is spared.
    if (!(d <= static_cast<float>(radius))) continue;
    // UnitTakeDamage must stay first in this condition, since it deals the damage and the tests
    // after it read the result. Only a named target that survives and is not infantry sets hit.
    if (UnitTakeDamage(*unit, shot) && unit->m_HP > 0 && unit->getPassabilityClass() != Unit::kInfantry) hit = true;
  }
  for (int32_t id : collected.mapEntities) ApplyMapEntityDamage(id, 0, &shot, false);

  auto* explosion = new dsp::cmd::WeaponExplosion();
  explosion->m_Epicentre[0] = x;
  explosion->m_Epicentre[1] = y;
  explosion->m_zWeaponPrototype = weapon.prototypeID;
  explosion->m_HitMode = hit ? 1 : 0;
  explosion->m_DelayTime = 0;
  dsp::CmdQueue::getInstance()->PushLocked(explosion);

  shot.OnExploded(*this);
}

void CombatState::DestroyMapEntity(int32_t entityId, common::PointT<float> epicentre, float force,
                                   int32_t weaponPrototypeId, bool noDisplay) {
  // A copy: the grid may drop its record below.
  const Grid::MapEntityData entity = m_grid->getMapEntityData(entityId);
  if (!noDisplay) {
    auto* command = new dsp::cmd::DestroyMapEntity();
    command->m_zLogicalID = entityId;
    command->m_rWeaponRadius = 1.0f;
    command->m_entityProperties = entity.entityProperties;
    command->ComputeForce(epicentre.x, epicentre.y, entity.position.x, entity.position.y, force);
    command->m_nWeaponPrototypeID = weaponPrototypeId;
    float destructiveness = 1.0f;
    // The share of hit points lost, capped at 1: 30 of 120 left gives 0.75, while -30 would give
    // 1.25 and becomes 1. An entity without a positive max_HP counts as fully destroyed.
    if (entity.max_HP > 0) destructiveness = 1.0f - static_cast<float>(entity.HP) / static_cast<float>(entity.max_HP);
    command->m_Destructiveness = destructiveness < 1.0f ? destructiveness : 1.0f;
    dsp::CmdQueue::getInstance()->PushLocked(command);
  }
  // An entity with this flag stays in the grid, marked by HP -1. The record is fetched again by
  // reference because writes to the copy would not reach the grid.
  if ((entity.entityProperties & kDontRemoveMapEntity) != 0) {
    if (m_grid->hasMapEntity(entityId)) {
      Grid::MapEntityData& kept = m_grid->getMapEntityData(entityId);
      kept.entityProperties &= ~kHasDeadBody;
      kept.HP = -1;
    }
    m_UnitsIntersections->invalidate();
  } else {
    m_grid->removeMapEntity(entityId);
  }
}

}  // namespace logic
