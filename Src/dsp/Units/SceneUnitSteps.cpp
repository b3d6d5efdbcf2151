// The scene units of scripted scenes on screen: display-only unit entities under negative ids
// that appear at their slot of a trajectory, vanish, die with their own death command or a
// built-in sequence, become the display of a logic unit, and are dressed with effects, clips,
// sounds and damage; and the damage of a tagged building. Each step runs once its command is due
// (dsp/Commands/FLCommands.h).
#include "dsp/Units/SceneUnitSteps.h"

#include <algorithm>
#include <memory>
#include <numbers>

#include "app/Hooks/AppTime.h"
#include "app/Random/SingletonRandom.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/FLCommands.h"
#include "dsp/Commands/ReinforcementCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/DisplaySound.h"
#include "dsp/Entities/UnitEntity.h"
#include "dsp/Trajectories/Trajectory.h"
#include "dsp/Units/UnitStepSupport.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"

namespace dsp {

namespace {

// The company of a scene unit, and that of a unit that is dying or gone.
constexpr int32_t kSceneCompany = -2;
constexpr int32_t kNoCompany = -1;
// How the item follows the ground when its trajectory does not move on the terrain: as placed.
constexpr int32_t kKeepOrientation = 2;
// The display state flags a removed unit loses, and the sound state bits it clears.
constexpr int32_t kAllStateFlags = 0xffff;
constexpr uint32_t kSoundClearedAtRemoval = 0xfde00000u;
// The built-in death: the damage after 400 ms, the entity removed 10 s after it.
constexpr int32_t kDamageDelayMs = 400;
constexpr int32_t kRemoveDelayMs = 10000;
constexpr float kDeathDamage = 55.0f;
// The radius of a death's or a collapse's hit: 20 + r x (80 - 20) x 0.025.
constexpr float kSpreadLow = 20.0f;
constexpr float kSpreadHigh = 80.0f;
constexpr float kSpreadShare = 0.025f;
// A scene unit's hit.
constexpr float kUnitHitForce = 0.5f;
constexpr float kUnitHitRadius = 0.5f;
// An item described anew for a logic unit: infantry chooses among its model's variants.
constexpr int32_t kInfantryClass = 1;
constexpr int32_t kItemVariants = 0x10;
constexpr uint32_t kUnitMarkFlags = 1;
constexpr int32_t kRestart = 1;

const logic::UnitPrototype* PrototypeOf(int32_t id) {
  return id >= 0 ? logic::GetUnitPrototypeByID(static_cast<uint32_t>(id)) : nullptr;
}

bool IsInfantry(const logic::UnitPrototype& prototype) { return (prototype.unit_class & 0xF) == kInfantryClass; }

// The land orientation of a state of the prototype: its first state's for an index it lacks; -1
// without states.
int32_t LandOrientationOf(const logic::UnitPrototype& prototype, int32_t state) {
  const auto& states = prototype.m_states;
  if (states.empty()) return -1;
  if (state >= 0 && static_cast<size_t>(state) < states.size())
    return states[static_cast<size_t>(state)].land_orientation;
  return states.front().land_orientation;
}

// Where the item stands: its position, else its transform's translation, else the origin.
crvVec3 ItemPoint(BaseController& item) {
  if (const crvVec3* at = item.GetPosition()) return *at;
  if (const crvMat34* transform = item.GetTransform()) return transform->translation;
  return crvVec3{0.0f, 0.0f, 0.0f};
}

// A hit on an actor's item; other items take none.
void Damage(BaseController& item, const crvVec3& point, float radius, float force, float damage) {
  if (auto* actor = dynamic_cast<ActorController*>(&item)) {
    const crvVec3 at = point;
    actor->SetDamage(&at, radius, force, damage);
  }
}

float DeathSpread(float r) { return kSpreadLow + r * (kSpreadHigh - kSpreadLow) * kSpreadShare; }

// What a removed or dying scene unit stops showing: its commands on channels 0 and 1, its state
// flags, its running effect (kind 5) and its sound bits; a dying one plays its death effect and
// sounds dying.
void StopSceneUnit(UnitEntity& entity, bool dying) {
  entity.m_companyID = kNoCompany;
  entity.Stop(0);
  entity.Stop(1);
  entity.ApplyStateFlags(0, kAllStateFlags);
  entity.PlayMappedEffect(steps::kUeRunGround, true);
  if (dying) entity.PlayMappedEffect(steps::kUeDeath, false);
  entity.SetSoundStateBits(dying ? steps::kSoundDying : 0u, kSoundClearedAtRemoval, true);
}

}  // namespace

int32_t SceneUnitClockMs() {
  const float ms = GetTimeSeconds(false) * 1000.0f;
  // Out-of-range conversions are undefined: the clock stops at the ends of the range.
  if (!(ms < 2147483520.0f)) return ms > 0.0f ? 2147483647 : 0;
  if (ms < -2147483520.0f) return -2147483647 - 1;
  return static_cast<int32_t>(ms);
}

int32_t SceneUnitLandOrientation(const TrajectoryBase& trajectory, int32_t unitPrototype) {
  const logic::UnitPrototype* prototype = PrototypeOf(unitPrototype);
  if (!trajectory.m_bMoveOnTerrain || prototype == nullptr) return kKeepOrientation;
  return LandOrientationOf(*prototype, 0);
}

bool CmdDispatcher::Step(cmd::FLCreate& command) {
  // Another unit still holds the id (the same scene unit made again): wait until it is gone.
  if (GetUnitEntity(command.m_zLogicalID) != nullptr) return false;
  Step(static_cast<cmd::CreateCannon&>(command));
  UnitEntity* entity = GetUnitEntity(command.m_zLogicalID);
  if (entity == nullptr) return true;
  entity->m_companyID = kSceneCompany;
  const TrajectoryBase* trajectory =
      command.m_TrajName.empty() ? nullptr : TrajectoryManager::GetTrajectory(command.m_TrajName);
  if (trajectory == nullptr) return true;
  command.m_pTrajectoryTracker = std::make_unique<TrajectoryTrackerBase>(trajectory);
  crvMat34 at;
  // A slot the formation lacks is reported by the tracker; the unit then stands at the identity.
  if (!command.m_pTrajectoryTracker->GetMemberTransform(command.m_formationID, at)) at = crvMat34();
  BaseController* item = entity->GetItemController();
  if (item == nullptr) return true;
  const int32_t land = SceneUnitLandOrientation(*trajectory, command.m_zPrototypeID);
  if (land >= 0) item->SetLandOrientation(land);
  item->SetTransform(&at);
  return true;
}

bool CmdDispatcher::Step(cmd::FLDelete& command) {
  if (UnitEntity* entity = GetUnitEntity(command.m_FLID)) {
    StopSceneUnit(*entity, false);
    DestroyUnitEntity(command.m_FLID);
  }
  return true;
}

bool CmdDispatcher::Step(cmd::FLDestroyBase& command) {
  UnitEntity* entity = GetUnitEntity(command.m_FLID);
  if (entity == nullptr) return true;
  const int32_t now = cmd::FLStartTimeNow();
  switch (command.m_Phase) {
    case 0:
      command.m_Phase = cmd::FLDestroyBase::kPhaseEffects;
      return Step(command);
    case cmd::FLDestroyBase::kPhaseEffects:
      StopSceneUnit(*entity, true);
      command.m_Phase = cmd::FLDestroyBase::kPhaseDamage;
      command.m_nextPhaseTime = cmd::FLAdd(now, kDamageDelayMs);
      return false;
    case cmd::FLDestroyBase::kPhaseDamage: {
      if (!cmd::FLReached(now, command.m_nextPhaseTime)) return false;
      app::SingletonRandom& random = app::SingletonRandom::Instance();
      // Two draws, the second one spreads the hit.
      random.NextUInt();
      const float r = static_cast<float>(random.NextUnit());
      BaseController* item = entity->GetItemController();
      if (item != nullptr) Damage(*item, ItemPoint(*item), DeathSpread(r), 1.0f, kDeathDamage);
      if (command.m_bLeaveBody) {
        // The wreck stays in the scene without an entity.
        if (BaseController* released = entity->SetItemController(nullptr)) {
          if (InterfaceGraphic* graphics = GetGraphics())
            graphics->RemoveController(released, true);
          else
            delete released;
        }
        DestroyUnitEntity(command.m_FLID);
        return true;
      }
      command.m_Phase = cmd::FLDestroyBase::kPhaseRemove;
      command.m_nextPhaseTime = cmd::FLAdd(now, kRemoveDelayMs);
      return false;
    }
    case cmd::FLDestroyBase::kPhaseRemove:
      if (!cmd::FLReached(now, command.m_nextPhaseTime)) return false;
      DestroyUnitEntity(command.m_FLID);
      return true;
    default:
      return true;
  }
}

bool CmdDispatcher::Step(cmd::FLChangeFLUnitsToLUnits& command) {
  const logic::UnitPrototype* prototype = PrototypeOf(command.m_unitPrototype);
  BaseController* item = nullptr;
  const bool sceneUnit = GetUnitEntity(command.m_flUnitID) != nullptr;
  if (sceneUnit) {
    item = GetUnitEntity(command.m_flUnitID)->SetItemController(nullptr);
  } else if (InterfaceGraphic* graphics = GetGraphics(); graphics != nullptr && prototype != nullptr) {
    ItemCreateInfo info;
    info.m_szModel = prototype->model.c_str();
    info.m_nFlags = IsInfantry(*prototype) ? kItemVariants : 0;
    info.m_nLandOrientation = std::max(LandOrientationOf(*prototype, command.m_stateID), 0);
    info.m_nMarkFlags = kUnitMarkFlags;
    item = graphics->CreateItem(&info);
  }
  // The item takes the logic unit's model, where it stands, its ground following and its radius.
  if (item != nullptr && prototype != nullptr) {
    if (auto* actor = dynamic_cast<ActorController*>(item)) {
      const crvMat34* transform = actor->GetTransform();
      const crvMat34 kept = transform != nullptr ? *transform : crvMat34();
      actor->ReplaceItem(prototype->model.c_str());
      if (transform != nullptr) actor->SetTransform(&kept);
    }
    const int32_t land = LandOrientationOf(*prototype, 0);
    if (land >= 0) item->SetLandOrientation(land);
    item->SetRadius(prototype->selection_radius);
  }
  auto entity = std::make_unique<UnitEntity>();
  entity->SetDispatcher(this);
  entity->InitFireRanges(command.m_unitPrototype);
  entity->m_companyID = command.m_companyID;
  entity->m_companyPrototypeID = command.m_companyPrototype;
  entity->m_combatantID = command.m_combatantID;
  entity->SetItemController(item);
  const UnitAnimationConfig::State* first = entity->getStateAnimations(-1);
  entity->m_Animation.currentSubset =
      app::SingletonRandom::Instance().Next(first != nullptr ? static_cast<int32_t>(first->subsetCount) : 0);
  entity->SetState(command.m_stateID);
  if (auto* unit = dynamic_cast<UnitController*>(item); unit != nullptr && prototype != nullptr) {
    const logic::UnitWeaponInfo* weapon = prototype->getDefaultWeaponPrototype();
    if (weapon != nullptr) {
      const float sector = IsInfantry(*prototype) ? 2.0f * std::numbers::pi_v<float> : 2.0f * weapon->fire_sector;
      unit->SetFireRangeParams(weapon->min_range, weapon->max_range, sector);
    }
  }
  entity->PlayMappedEffect(steps::kUeInit, false);
  entity->PlayAnimationKind(steps::kUaDefault, kRestart);
  AddUnitEntity(std::move(entity), command.m_unitID);
  if (sceneUnit) DestroyUnitEntity(command.m_flUnitID);
  return true;
}

bool CmdDispatcher::Step(cmd::FLPlayEffect& command) {
  InterfaceGraphic* graphics = GetGraphics();
  if (graphics == nullptr) return true;
  const int32_t effect = graphics->FindEffect(command.m_effectName.c_str(), 0);
  if (effect < 0) {
    kv::kvLog::Error(u"Unknown effect: '%s'", command.m_effectName.c_str());
    return true;
  }
  UnitEntity* entity = GetUnitEntity(command.m_FLID);
  if (BaseController* item = entity != nullptr ? entity->GetItemController() : nullptr)
    item->PlayEffect(effect, 0, 0.0f);
  return true;
}

bool CmdDispatcher::Step(cmd::FLChangeUnitState& command) {
  UnitEntity* entity = GetUnitEntity(command.m_FLID);
  DisplaySound* sound = DisplaySound::Find();
  if (entity != nullptr && sound != nullptr && sound->IsSource(entity->m_soundSourceID))
    sound->PlayPrototypeWorks(entity->m_soundSourceID, command.m_stateName);
  return true;
}

bool CmdDispatcher::Step(cmd::FLPlayAnimation& command) {
  if (command.m_randomDelay > 0) {
    command.m_delay = cmd::FLAdd(command.m_delay, app::SingletonRandom::Instance().Next(command.m_randomDelay));
    command.m_randomDelay = 0;
  }
  if (!cmd::FLIsDue(command.m_startTime, command.m_delay)) return false;
  UnitEntity* entity = GetUnitEntity(command.m_FLID);
  if (entity == nullptr || entity->GetItemController() == nullptr) return true;
  const Variant* kind = kv::kvDataManager::GetNamedConstant(command.m_animationName.c_str());
  if (kind == nullptr) return true;
  entity->PlayAnimation(entity->GetAnimationInfo(kind->toInt(), -1), kRestart);
  return true;
}

bool CmdDispatcher::Step(cmd::FLDamageUnit& command) {
  UnitEntity* entity = GetUnitEntity(command.m_FLID);
  if (BaseController* item = entity != nullptr ? entity->GetItemController() : nullptr)
    Damage(*item, ItemPoint(*item), kUnitHitRadius, kUnitHitForce, static_cast<float>(command.m_damage));
  return true;
}

bool CmdDispatcher::Step(cmd::FLCollapseBuilding& command) {
  MapEntityData* building = GetTaggedMapEntity(command.m_tag);
  BaseController* item = building != nullptr ? building->m_pItemCtrl : nullptr;
  if (item == nullptr) return true;
  const crvMat34* transform = item->GetTransform();
  const crvVec3 at = transform != nullptr ? transform->translation : crvVec3{0.0f, 0.0f, 0.0f};
  command.m_damage = std::clamp(command.m_damage, 0, 100);
  const float r = static_cast<float>(app::SingletonRandom::Instance().NextUnit());
  Damage(*item, at, DeathSpread(r), 1.0f, static_cast<float>(command.m_damage));
  return true;
}

}  // namespace dsp
