// The combat state's damage to map entities: hits by shots and by percentage, dead bodies and
// their burning, units running into entities, and damage spreading among neighbours.
#include <memory>
#include <queue>
#include <utility>
#include <vector>

#include "app/Random/Random.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/MapEntityCommands.h"
#include "dsp/Commands/WeaponHitCommands.h"
#include "logic/Combat/BattleRules.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/DamageMath.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Movement/Grid.h"
#include "logic/Units/DamageData.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/Unit.h"
#include "logic/Units/WeaponPrototype.h"

namespace logic {

namespace {

// The dead-body part of the damage scale is 35 wide (50 to 85), so losing five sevenths of a dead
// body's points is 25 of those 35, or 75 on that scale. The other two sevenths is what the fire
// leaves standing.
constexpr float kTwoSevenths = 0.2857143f;
constexpr float kFiveSevenths = 0.71428573f;

// F: dead bodies have F times the hit points of the intact entity.
float DeadBodyFactor() { return BattleRules::m_fMapEntityDamageFactor; }
// G: the hit picture of an entity with increase_damage_power is this much stronger.
float HitPictureFactor() { return BattleRules::m_fMapEntityHitFactor; }

// The fire of burning dead bodies, or null when the data has none.
const UnitWeaponInfo* SelfDestroyer() { return GetWeaponPrototype(kv::kvString(u"SELF_DESTROYER")); }

// Schedules the fire of a dead body that just became one: shots of the "SELF_DESTROYER" weapon
// at its position, spread over 60 to 180 s (scaled by the health left above 2/7), each taking that
// weapon's splash_damage_np, until about 2/7 of effectiveMax is left.
void SetOnFire(CombatState& state, const Grid::MapEntityData& entity, float health, int32_t effectiveMax) {
  const UnitWeaponInfo* fire = SelfDestroyer();
  // A missing weapon and one without splash_damage_np both end here. The early return also
  // protects the division by perShot, and it comes before the random draw, so no number is used up
  // when there is no fire.
  const int32_t perShot = fire != nullptr ? fire->splash_damage[6] : 0;
  if (perShot == 0) return;
  const int32_t rest = SaturatingSub(entity.HP, TruncDamage(static_cast<float>(effectiveMax) * kTwoSevenths));
  const float u = state.GetRandomFloat();
  const int32_t duration = TruncDamage((u * 120.0f + 60.0f) * 1000.0f);
  // 1.4 is the inverse of 5/7, so a dead body at full health burns for the whole drawn duration,
  // and one nearer to 2/7 for proportionally less.
  const int32_t total = TruncDamage(static_cast<float>(duration) * (health - kTwoSevenths) * 1.4f);
  // The shot count is rounded up: a rest of 700 with 200 per shot gives 3.5, so 4 shots. The last
  // shot may therefore take the body somewhat below 2/7.
  int32_t count = rest / perShot;
  const float quotient = static_cast<float>(rest) / static_cast<float>(perShot);
  if (quotient != static_cast<float>(static_cast<int64_t>(quotient))) ++count;
  if (count <= 0) return;
  const int32_t step = total / count;
  const int32_t now = state.GetTime();
  for (int32_t i = 1; i <= count; ++i) {
    auto shot = std::make_unique<DamageData>(-1);
    shot->timeDeparture = now;
    // The first shot lands one step from now, not at once, and the last at count * step. The sum
    // is formed in 64 bits so that the product cannot overflow before it is narrowed.
    shot->timeArrival = static_cast<int32_t>(static_cast<int64_t>(now) + static_cast<int64_t>(i) * step);
    // The shot is centred on the entity itself, so ApplyMapEntityDamage finds distance 0 and
    // applies the full splash damage.
    shot->shotPoint = {entity.position.x, entity.position.y};
    shot->pWeapon = fire;
    state.AddDamage(std::move(shot));
  }
}

}  // namespace

float CombatState::MapEntityDamagePercent(int32_t hp, int32_t maxHp, uint32_t entityProperties) {
  float h = static_cast<float>(hp) / static_cast<float>(maxHp);
  if (!(h >= 0.001f)) h = 0.001f;  // also a NaN of a zero maximum
  if (h > 1.0f) h = 1.0f;
  return (entityProperties & kDeadBody) != 0 ? 50.0f + (1.0f - h) * 35.0f : (1.0f - h) * 50.0f;
}

// Works in two modes. With a shot, the damage argument is ignored and computed from the weapon and
// the distance; without one, the given damage is used as it is and the hit has no epicentre, force
// or weapon. Entities with negative HP are left alone in both modes.
void CombatState::ApplyMapEntityDamage(int32_t entityId, int32_t damage, const DamageData* shot, bool noDisplay) {
  Grid::MapEntityData& entity = m_grid->findMapEntityData(entityId);
  if (entity.HP < 0) return;

  float force = 0.0f;
  common::PointT<float> epicentre;
  int32_t weaponID = -1;
  bool burning = false;
  float pictureRadius = 0.0f;
  float g = 0.0f;
  if (shot != nullptr) {
    const UnitWeaponInfo& weapon = shot->pWeapon != nullptr ? *shot->pWeapon : *GetDummyWeaponPrototype();
    const float radius = static_cast<float>(weapon.splash_radius);
    g = PointDistance(entity.position.x, entity.position.y, shot->shotPoint.x, shot->shotPoint.y);
    if (g > radius) return;
    // Without a splash radius only a shot right on the entity reaches it, with its full weight.
    const float k = radius > 0.0f ? 1.0f - g / radius : 1.0f;
    // The damage falls off linearly to the edge and is rounded to nearest by the added half:
    // radius 10, distance 4 and splash damage 50 give k = 0.6 and 30 points. Exactly on the edge k
    // is 0, the result is 0, and the check below ends the call.
    damage = TruncDamage(k * static_cast<float>(weapon.splash_damage[6]) + 0.5f);
    force = k * weapon.force;
    epicentre = shot->shotPoint;
    weaponID = weapon.prototypeID;
    burning = weapon.name == kv::kvString(u"SELF_DESTROYER");
    pictureRadius = burning ? 100.0f : (radius > 1.0f ? radius : 1.0f);
  }
  if (damage < 1) return;

  const int32_t id = entity.ID;
  const int32_t combatant = shot != nullptr ? shot->attackerCombatantID : 0;
  const int32_t old = entity.HP;
  entity.HP = SaturatingSub(old, damage);
  bool revived = false;
  if (entity.HP > 0) {
    // The fortification manager hears only about intact entities; damage to something that is
    // already a dead body is not reported to it.
    if ((entity.entityProperties & kDeadBody) == 0) m_poFortificationManager->onMapEntityDamaged(entityId, combatant);
  } else {
    // Read before the flags change below, because the destroyed report, the points added back and
    // the choice between dead body and removal all depend on the state before this hit.
    const bool wasDeadBody = (entity.entityProperties & kDeadBody) != 0;
    if (!wasDeadBody) m_poFortificationManager->onMapEntityDestroyed(entityId, combatant);
    // Subtracting a negative number adds with saturation. Damage beyond the intact points carries
    // over into the dead body: with a maximum of 100, F = 0.5 and 30 points left, a hit of 50
    // gives -20 and then 30 of the body's 50. A hit of 80 or more leaves nothing, and the entity
    // is destroyed outright.
    entity.HP = wasDeadBody ? SaturatingSub(entity.HP, -entity.max_HP)
                            : SaturatingSub(entity.HP, -TruncDamage(static_cast<float>(entity.max_HP) * DeadBodyFactor()));
    if (!wasDeadBody && (entity.entityProperties & kHasDeadBody) != 0 && entity.HP > 0) {
      // kMapEntityDeadBody marks a body that came from a map entity; it selects the maximum scaled
      // by F below. A dead body without it is measured against max_HP and shown as a unit's dead
      // body.
      entity.entityProperties |= kDeadBody | kMapEntityDeadBody;
      entity.mapProperties &= ~kFortificationEntity;
      revived = true;
    } else {
      // The entity may be gone after this call, so the reference must not be used again and the
      // function returns without sending a WeaponHitME.
      DestroyMapEntity(entityId, epicentre, force, weaponID, noDisplay);
      return;
    }
  }
  // This skips more than the picture: SetOnFire is called below, so a dead body created with
  // noDisplay does not start to burn.
  if (noDisplay) return;

  const int32_t effectiveMax = (entity.entityProperties & kMapEntityDeadBody) != 0
                                   ? TruncDamage(static_cast<float>(entity.max_HP) * DeadBodyFactor())
                                   : entity.max_HP;
  const float health = static_cast<float>(entity.HP) / static_cast<float>(effectiveMax);
  const float after = 1.0f - health;
  const float before = 1.0f - static_cast<float>(old) / static_cast<float>(effectiveMax);
  // The life cycle change sent with the hit: 0 for none, 1 when an intact entity crosses 60%
  // damage, 2 when it has just become a dead body, 3 when a dead body crosses 5/7. With a maximum
  // of 100, going from 45 to 38 points sends 1, and a further hit from 38 to 30 sends 0, since the
  // threshold is already behind.
  int32_t stage = 0;
  bool isDeadBody = false;
  bool isUnitDeadBody = false;
  if (revived) {
    stage = 2;
    isDeadBody = true;
    if ((entity.entityProperties & kSelfDestructive) != 0 && health > kTwoSevenths)
      SetOnFire(*this, entity, health, effectiveMax);
  } else if ((entity.entityProperties & kDeadBody) != 0) {
    if (before <= kFiveSevenths && after >= kFiveSevenths) stage = 3;
    isDeadBody = true;
    isUnitDeadBody = (entity.entityProperties & kMapEntityDeadBody) == 0;
  } else if (before <= 0.6f && after >= 0.6f) {
    stage = 1;
  }

  auto* hit = new dsp::cmd::WeaponHitME();
  hit->m_zLogicalID = id;
  hit->m_Health = health;
  hit->m_zWeaponPrototype = weaponID;
  hit->m_Destructiveness = static_cast<float>(damage) / static_cast<float>(effectiveMax);
  hit->m_rWeaponRadius = pictureRadius;
  // Burning shots are left out, so the fire's own hits keep their plain strength and radius.
  if ((entity.entityProperties & kIncreaseDamagePower) != 0 && !burning) {
    hit->m_Destructiveness *= HitPictureFactor();
    hit->m_rWeaponRadius = HitPictureFactor() * pictureRadius * 0.7f;
  }
  hit->m_Epicentre[0] = epicentre.x;
  hit->m_Epicentre[1] = epicentre.y;
  hit->m_eLifeCycleChange = stage;
  hit->m_isDeadBody = isDeadBody;
  hit->m_bBirningProcess = burning;
  hit->m_isUnitDeadBody = isUnitDeadBody;
  if ((entity.entityProperties & kDeadBody) != 0 && after <= kFiveSevenths) hit->m_Destructiveness *= 1.1333333f;
  // Makes up in the picture for part of the distance falloff: halfway to the edge the damage share
  // is 0.5, and the factor 1.5 raises it to 0.75.
  if (g > 0.0f && pictureRadius > 0.0f) hit->m_Destructiveness *= g / pictureRadius + 1.0f;
  dsp::CmdQueue::getInstance()->PushLocked(hit);
}

// Turns a percentage of the same 0 to 85 scale into points of damage. The amount is derived from
// the maximum, not from what is left, so an already damaged entity ends up further along than the
// percentage says.
void CombatState::DamageMapEntity(int32_t entityId, int32_t percent, bool noDisplay) {
  if (percent < 1 || percent > 100) return;
  Grid::MapEntityData& entity = m_grid->getMapEntityData(entityId);
  // ApplyMapEntityDamage ignores entities with negative HP, so they are handled here by flags
  // alone: below 50 nothing happens, from 50 they become dead bodies, and from 85, or when they
  // can leave no body, they are destroyed.
  if (entity.HP < 0) {
    if (percent < 50) return;
    entity.entityProperties |= kDeadBody | kMapEntityDeadBody;
    entity.mapProperties &= ~kFortificationEntity;
    if (percent >= 85 || (entity.entityProperties & kHasDeadBody) == 0)
      DestroyMapEntity(entityId, {entity.position.x, entity.position.y}, 0.0f, -1, noDisplay);
    return;
  }
  const int32_t maxHp = entity.max_HP;
  const float f = DeadBodyFactor();
  // Up to 50 the intact points are used up, up to 85 also a share of the dead body's, and above
  // that one point more than both together. With a maximum of 200 and F = 0.5, 25 gives 100
  // points, and 57 gives 220, which leaves the body 80 of its 100.
  int32_t damage = 0;
  if (percent <= 50)
    damage = static_cast<int32_t>(static_cast<int64_t>(maxHp) * percent / 50);
  else if (percent <= 85)
    damage = TruncDamage((static_cast<float>(percent - 50) * f * 0.028571429f + 1.0f) * static_cast<float>(maxHp));
  else
    damage = TruncDamage((f + 1.0f) * static_cast<float>(maxHp) + 1.0f);
  ApplyMapEntityDamage(entityId, damage, nullptr, noDisplay);
}

void CombatState::UnitHitsMapEntity(int32_t unitId, int32_t entityId, int32_t time) {
  const Unit* unit = GetUnit(unitId);
  if (unit == nullptr || entityId == -1) return;
  const uint32_t kind = unit->getPassabilityClass();
  const Grid::MapEntityData entity = m_grid->getMapEntityData(entityId);  // a copy: it may be removed
  const common::PointT<float> unitPoint{unit->m_position.x, unit->m_position.y};
  // Reported before the branches below, which may destroy the entity.
  if ((entity.mapProperties & kFortificationEntity) != 0 && (kind == Unit::kHeavyVehicle || kind == Unit::kLightVehicle))
    m_poFortificationManager->onVehicleHitFortification(unitId, entityId);
  if (kind == Unit::kInfantry) {
    if ((entity.mapProperties & kInfantryJump) != 0) {
      auto* jump = new dsp::cmd::JumpInfantry();
      jump->m_logicalID = unitId;
      jump->m_time = static_cast<float>(time) * 0.001f;
      dsp::CmdQueue::getInstance()->PushLocked(jump);
    }
  } else if (kind == Unit::kHeavyVehicle) {
    if ((entity.entityProperties & kDestroyedByHeavyVehicle) != 0) {
      DestroyMapEntity(entityId, unitPoint, 10.0f, -1, false);
    } else if ((entity.entityProperties & kFallingTree) != 0) {
      // The epicentre is set one move vector behind the tree, so the force acts along the
      // vehicle's motion: a tree at (50, 50) and a vector of (3, 0) give (47, 50).
      const common::PointT<float> from{entity.position.x - unit->m_moveVector[0],
                                       entity.position.y - unit->m_moveVector[1]};
      DestroyMapEntity(entityId, from, 100.0f, -1, false);
    }
  } else if (kind == Unit::kLightVehicle) {
    if ((entity.entityProperties & kDestroyedByLightVehicle) != 0) DestroyMapEntity(entityId, unitPoint, 10.0f, -1, false);
  }
}

// Drags linked neighbours along with damaged or removed entities. Each source pulls its neighbours
// to the limit one step below its own, and those neighbours are queued as sources in turn, so the
// effect weakens with distance.
void CombatState::PropagateMapEntityDamage() {
  Grid::EntityList removed = m_grid->TakeRemovedEntities();

  // Removed entities no longer pull each other, nor are they pulled by the standing ones.
  for (Grid::MapEntityData& a : removed)
    for (Grid::MapEntityData& b : removed) {
      bool listed = false;
      for (int32_t n : a.classNeighbours) listed = listed || n == b.ID;
      if (!listed) continue;
      const int32_t aID = a.ID;
      const int32_t bID = b.ID;
      a.classNeighbours.remove(bID);
      b.classNeighbours.remove(aID);
    }
  // Only the standing side drops the link. The removed entity keeps its own list, which the
  // spreading below still needs to reach its standing neighbours.
  for (const Grid::MapEntityData& a : removed)
    for (int32_t n : a.classNeighbours) {
      if (!m_grid->hasMapEntity(n)) continue;
      std::list<int32_t>& links = m_grid->getMapEntityData(n).classNeighbours;
      for (auto it = links.begin(); it != links.end(); ++it)
        if (*it == a.ID) {
          links.erase(it);
          break;
        }
    }

  // The most damaged spread first; equal percentages: the larger id first.
  std::priority_queue<std::pair<float, int32_t>> heap;
  auto spreads = [](const Grid::MapEntityData& e) {
    return e.MapEntityClassID != -1 && !e.classNeighbours.empty() && e.HP != e.max_HP;
  };
  for (const Grid::MapEntityData& e : m_grid->GetMapEntities())
    if (spreads(e)) heap.emplace(MapEntityDamagePercent(e.HP, e.max_HP, e.entityProperties), e.ID);
  // Removed entities have no health left to measure, so they enter at 85, the end of the dead-body
  // range.
  for (const Grid::MapEntityData& e : removed)
    if (spreads(e)) heap.emplace(85.0f, e.ID);

  const float f = DeadBodyFactor();
  while (!heap.empty()) {
    const auto [percent, id] = heap.top();
    heap.pop();
    const Grid::MapEntityData* source = nullptr;
    // Removed entities are searched first because they are no longer among the grid's records.
    for (const Grid::MapEntityData& e : removed)
      if (e.ID == id) source = &e;
    if (source == nullptr) source = &m_grid->getMapEntityData(id);
    // Copies: damage below may change or drop the grid's records.
    const std::vector<int32_t> limits = source->limits;
    const std::vector<int32_t> neighbours(source->classNeighbours.begin(), source->classNeighbours.end());
    if (limits.empty()) continue;
    // Finds the first limit that reaches the percentage, or the last one if none does; neighbours
    // are pulled to the entry before it. With limits 10, 25, 50 a source at 40 pulls to 25, a
    // neighbour with the same limits then pulls to 10, and one at 10 stands at index 0 and pulls
    // nobody.
    size_t idx = limits.size() - 1;
    for (size_t i = 0; i < limits.size(); ++i)
      if (static_cast<float>(limits[i]) >= percent) {
        idx = i;
        break;
      }
    if (idx == 0) continue;
    const int32_t limit = limits[idx - 1];
    for (int32_t u : neighbours) {
      if (!m_grid->hasMapEntity(u)) continue;
      const Grid::MapEntityData* n = &m_grid->getMapEntityData(u);
      if (!(MapEntityDamagePercent(n->HP, n->max_HP, n->entityProperties) < static_cast<float>(limit))) continue;
      if (limit >= 50 && (n->entityProperties & kDeadBody) == 0) {
        const bool keepsBody = (n->entityProperties & kHasDeadBody) != 0;
        // One point more than the neighbour has brings it to -1, which turns it into a dead body
        // or destroys it. The record must be looked up again afterwards, since the pointer may no
        // longer be valid and even a new body may not have survived.
        ApplyMapEntityDamage(u, SaturatingSub(n->HP, -1), nullptr, false);
        if (!keepsBody || !m_grid->hasMapEntity(u)) continue;
        n = &m_grid->getMapEntityData(u);
      }
      const float maxHp = static_cast<float>(n->max_HP);
      // The damage scale solved for the points, plus one: an intact neighbour with a maximum of
      // 200 and a limit of 25 is brought to 101.
      const int32_t target =
          (n->entityProperties & kDeadBody) != 0
              ? TruncDamage((1.0f - static_cast<float>(limit - 50) * (1.0f / 35.0f)) * maxHp * f) + 1
              : TruncDamage((1.0f - static_cast<float>(limit) * 0.02f) * maxHp) + 1;
      // Neighbours already at or below the target are neither damaged nor queued again, which
      // keeps linked entities from feeding each other endlessly.
      if (n->HP > target) {
        ApplyMapEntityDamage(u, SaturatingSub(n->HP, target), nullptr, false);
        heap.emplace(static_cast<float>(limit), u);
      }
    }
  }
}

}  // namespace logic
