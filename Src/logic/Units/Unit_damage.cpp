// The unit's side of a hit: which armour faces it, whether a dead body fits, and the hit itself
// with everything a death entails.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/UnitCommands.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/DamageMath.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/MapEntities.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Orders/GridSegmentWalker.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

// cos(pi / 4) in single precision: the edge between the front (or rear) and the sides.
constexpr float kCosQuarterPi = 0.70710677f;
// Unit class bits of the dead body.
constexpr int32_t kClassLeavesDeadBody = 0x4000;
constexpr int32_t kClassBodyNeedsNoRoom = 0x400000;
// Map-entity bits the dead body adds to its class's.
constexpr uint32_t kBlocksInfantry = 1;
constexpr uint32_t kBlocksLightVehicles = 4;
// How far around the unit the room for a dead body is looked for.
constexpr float kDeadBodyRoom = 30.0f;

// The armour value to divide by: a value of 0 or less (or not a number) would make the damage
// infinite and its conversion to an integer undefined, so it counts as 1, reported once for each
// prototype.
float UsableArmour(float armour, const UnitPrototype& prototype) {
  if (armour > 0.0f) return armour;
  static std::set<const UnitPrototype*> reported;  // logic thread only
  if (reported.insert(&prototype).second)
    kv::kvLog::ErrorA("Unit::getArmorToward: armour %g of unit prototype %s is not positive; 1 is used",
                      static_cast<double>(armour), prototype.name.ToNarrow().c_str());
  return 1.0f;
}

// part / whole of the prototype's hit points; 0 when they are 0 or less (a modifier can make them
// so), where the ratio has no meaning.
float Ratio(int64_t part, int32_t maxHP) {
  return maxHP > 0 ? static_cast<float>(part) / static_cast<float>(maxHP) : 0.0f;
}

// Damage that kills the unit whatever its hit points (kept within int32).
int32_t KillingDamage(const Unit& unit) { return SaturatingSub(unit.m_HP, -1); }

template <class T, class Pattern>
std::unique_ptr<T> CloneOf(const Pattern* pattern) {
  std::unique_ptr<dsp::CmdBase> command(pattern != nullptr ? pattern->Clone() : new T());
  if (dynamic_cast<T*>(command.get()) == nullptr) command.reset(new T());
  return std::unique_ptr<T>(static_cast<T*>(command.release()));
}

void Push(std::unique_ptr<dsp::CmdBase> command) { dsp::CmdQueue::getInstance()->PushLocked(command.release()); }

}  // namespace

float Unit::getArmorToward(const common::PointT<float>& point) const {
  const UnitPrototype& prototype = *getPrototype();
  const UnitStateInfo& state = prototype.getState(m_StateID);
  const float bearing = FloatAtan2(point.y - m_position.y, point.x - m_position.x);
  const float c = FloatCos(m_position.heading - bearing);
  if (c > kCosQuarterPi) return UsableArmour(state.armor_front, prototype);
  if (c > -kCosQuarterPi) return UsableArmour(state.armor_side, prototype);
  return UsableArmour(state.armor_rear, prototype);
}

bool Unit::hasRoomForDeadBody() const {
  if ((getPrototype()->unit_class & kClassBodyNeedsNoRoom) != 0) return true;
  const CombatState* state = GetCurrentCombatState();
  if (state == nullptr) return false;
  const GridSegmentWalker walker(state->m_grid->GetSegmentCells());
  const int32_t rays = std::max(8, static_cast<int32_t>(kPi * 6.0f));
  const float step = kTwoPi / static_cast<float>(rays);
  for (int32_t i = 1; i <= rays; ++i) {
    const float a = WrapAngle(m_position.heading + static_cast<float>(i) * step, kPi);
    const float x = m_position.x + FloatCos(a) * kDeadBodyRoom;
    const float y = m_position.y + FloatSin(a) * kDeadBodyRoom;
    if (walker.walk(m_position.x, m_position.y, x, y, static_cast<int32_t>(kBlocksLightVehicles), 0)) return false;
  }
  return true;
}

bool Unit::ApplyDamage(int32_t damage, const DamageData* shot, bool force) {
  if (m_HP < 1 || damage == 0 || hasFlags(kTakesNoDamage)) return false;
  CombatState* state = GetCurrentCombatState();
  const UnitPrototype& prototype = *getPrototype();
  const int32_t maxHP = prototype.max_HP;
  const UnitWeaponInfo* weapon = shot != nullptr ? shot->pWeapon : nullptr;

  const int32_t h0 = m_HP;
  if (!isImmortal() || force) m_HP = SaturatingSub(m_HP, damage);

  if (m_HP > 0) {
    if (weapon != nullptr) showHit(damage, *shot, Ratio(h0, maxHP) >= 0.5f && Ratio(m_HP, maxHP) <= 0.5f);
  } else {
    restrictFor(15, INT32_MAX);

    // The carrier that loses its last passenger goes with it.
    if (m_transportID != -1 && state != nullptr) {
      if (Unit* carrier = state->GetUnit(m_transportID)) {
        carrier->removePassenger(m_unitID, false);
        if (carrier->m_Passagers.empty()) carrier->ApplyDamage(KillingDamage(*carrier), nullptr, false);
      }
    }
    // The passengers go with it, credited to the same attacker but to no attacking unit or weapon.
    if (!m_Passagers.empty()) {
      const std::vector<int32_t> passengers = m_Passagers;
      clearPassengers();
      const DamageData passedOn(shot != nullptr ? shot->attackerCombatantID : -1);
      for (int32_t id : passengers)
        if (Unit* passenger = state != nullptr ? state->GetUnit(id) : nullptr)
          passenger->ApplyDamage(KillingDamage(*passenger), shot != nullptr ? &passedOn : nullptr, false);
    }
    if (shot != nullptr && state != nullptr) state->m_GameStatistics->onUnitKilled(m_unitID, shot->attackerCombatantID);

    if (hasFlags(kDisappearsOnDeath)) {
      showDisappearance();
    } else {
      auto destroy = CloneOf<dsp::cmd::DestroyBase>(prototype.m_pDestroy.get());
      destroy->m_zLogicalID = m_unitID;
      // The share of the splash left at the unit; only a splash weapon that reaches it has one.
      float reach = 0.0f;
      if (weapon != nullptr) {
        destroy->m_nWeaponPrototypeID = weapon->prototypeID;
        const float d = PointDistance(shot->shotPoint.x, shot->shotPoint.y, m_position.x, m_position.y);
        float forceValue = weapon->force;
        if (weapon->splash_radius > 0) {
          const float fraction = d / static_cast<float>(weapon->splash_radius);
          if (1.0f - fraction > 0.0f) {
            reach = 1.0f - fraction;
            forceValue -= fraction;
          }
        }
        destroy->ComputeForce(shot->shotPoint.x, shot->shotPoint.y, m_position.x, m_position.y, forceValue);
      }
      const int64_t overkill = int64_t(damage) - h0;
      destroy->m_Destructiveness = Ratio(overkill, maxHP);
      const int32_t bodyHP = TruncDamage((1.0f - Ratio(overkill, maxHP)) * static_cast<float>(maxHP));

      if (bodyHP > 0 && m_companyID >= 0 && (prototype.unit_class & kClassLeavesDeadBody) != 0 && hasRoomForDeadBody() &&
          state != nullptr) {
        const MapEntities::ItemData* record = MapEntities::getMapEntityData(prototype.dead_body);
        if (record == nullptr) {
          kv::kvLog::ErrorA("MapEntities::getMapEntityData(%s)", prototype.dead_body.ToNarrow().c_str());
          return true;
        }
        const Grid::MapEntityData body =
            makeWreck(*state, record->mapProperties, record->entityProperties, bodyHP, m_position);
        if (state->m_grid->addMapEntity(body, footprintInOwnFrame(1.0f))) {
          state->m_trafficCtrlr->queueUnitsInsideEntity(body.ID);
          destroy->m_MapEntityLogicalID = body.ID;
          destroy->m_MapEntityProtoID = record->index;
          destroy->m_Health = 1.0f - destroy->m_Destructiveness;
        }
      }
      if (weapon != nullptr) {
        destroy->m_rWeaponRadius = static_cast<float>(weapon->splash_radius);
        if (reach > 0.0f) destroy->m_Destructiveness /= reach;
      }
      Push(std::move(destroy));
    }
  }

  if (state != nullptr) {
    const Unit* attacker = shot != nullptr ? state->GetUnit(shot->attackerID) : nullptr;
    const int32_t damageID = shot != nullptr ? (shot->timeDeparture | shot->timeArrival) : 0;
    state->onDamageCompany(m_companyID, damage, attacker != nullptr ? attacker->m_companyID : -1, damageID);
  }
  return true;
}

void Unit::showHit(int32_t damage, const DamageData& shot, bool lifeCycleChange) const {
  const UnitPrototype& prototype = *getPrototype();
  auto hit = CloneOf<dsp::cmd::WeaponHit>(prototype.m_pWeaponHitUnit.get());
  hit->m_zLogicalID = m_unitID;
  hit->m_zWeaponPrototype = shot.pWeapon->prototypeID;
  hit->m_Health = Ratio(m_HP, prototype.max_HP);
  hit->m_Destructiveness = Ratio(damage, prototype.max_HP);
  hit->m_Epicentre[0] = shot.shotPoint.x;
  hit->m_Epicentre[1] = shot.shotPoint.y;
  hit->m_rWeaponRadius = static_cast<float>(shot.pWeapon->splash_radius);
  if (lifeCycleChange) hit->m_eLifeCycleChange = 1;
  Push(std::move(hit));
}

void Unit::showDisappearance() const {
  auto gone = std::make_unique<dsp::cmd::Disappear>();
  gone->m_listDisappearingUnits.push_back(m_unitID);
  Push(std::move(gone));
}

Grid::MapEntityData Unit::makeWreck(CombatState& state, uint32_t mapProperties, uint32_t entityProperties, int32_t hp,
                                    const Position& pose) const {
  Grid::MapEntityData wreck;
  wreck.ID = state.NextMapEntityId();
  wreck.mapProperties = mapProperties | kBlocksInfantry;
  wreck.entityProperties = entityProperties | kDeadBody;
  wreck.HP = hp;
  wreck.max_HP = getPrototype()->max_HP;
  wreck.nArmorClass = static_cast<int32_t>(getTargetClass());
  wreck.position = pose;
  return wreck;
}

std::vector<GridSegment> Unit::footprintInOwnFrame(float scale) const {
  std::vector<LineSegmentAndLine> outline;
  calcFootprintAt(Position{}, outline);
  std::vector<GridSegment> border;
  border.reserve(outline.size());
  for (const LineSegmentAndLine& s : outline)
    border.push_back({{s.x0 * scale, s.y0 * scale}, {s.x1 * scale, s.y1 * scale}});
  return border;
}

}  // namespace logic
