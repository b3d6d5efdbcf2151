// The dispatcher's aircraft steps: a flight along its air trajectory at its formation place
// (CmdAircraft2, CmdAircraftAssault with its gliding origin, CmdAircraftChangeOrigin), an
// explosion in the air (CmdAircraftDeath), a fall toward a crash point (CmdAircraft2Death, then
// the flight command on its death curve) and the crash (CmdAircraftDestroy).
// The flight command holds channel 0 of the unit entity it makes; the others find it there.
#include <algorithm>
#include <memory>

#include "app/Random/SingletonRandom.h"
#include "dsp/Commands/AircraftCommands.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/EffectMapper.h"
#include "dsp/Entities/MapEntityData.h"
#include "dsp/Trajectories/TerrainHeight.h"
#include "dsp/Trajectories/Trajectory.h"
#include "dsp/Trajectories/TrajectoryTracker.h"
#include "dsp/Units/DestructionSteps.h"
#include "dsp/Units/UnitStepSupport.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"

namespace dsp {

namespace {

// The model's node the aircraft is turned about, and the item's placement as given.
constexpr int32_t kNodeRotateVehicle = 5;
constexpr int32_t kLandAsGiven = 2;
constexpr int32_t kLandOnTerrain = 1;
constexpr uint32_t kMarkFlags = 1;
// Sound: motion 3 while falling; the bits a crash clears around the dying bit.
constexpr int32_t kMotionFalling = 3;
constexpr uint32_t kSoundCrashClears = 0xFDE00000u;
// The crash: the drift after the fall, and the wreck's damage.
constexpr float kCrashDrift = 2.0f;
constexpr float kWreckPowerMin = 20.0f;
constexpr float kWreckPowerMax = 80.0f;
constexpr int32_t kPhaseStart = 0;
constexpr int32_t kPhaseWreck = 10;
constexpr int32_t kPhaseDrift = 20;

const logic::UnitPrototype* PrototypeOf(int32_t id) {
  return id >= 0 ? logic::GetUnitPrototypeByID(static_cast<uint32_t>(id)) : nullptr;
}

// The flight command on channel 0 of the entity, when another command than `self` holds it.
CmdAircraft2* FlightOf(UnitEntity& entity, const CmdBase* self) {
  CmdBase* holder = entity.Get(0);
  return holder != self ? dynamic_cast<CmdAircraft2*>(holder) : nullptr;
}

// The item and the unit entity of a new flight, holding channel 0. False when there is no item,
// or the id is taken (the new entity goes with its item; the entity there is not this command's).
bool InitializeFlight(CmdDispatcher& dispatcher, CmdAircraft2& command) {
  InterfaceGraphic* graphics = dispatcher.GetGraphics();
  const logic::UnitPrototype* prototype = PrototypeOf(command.m_iPrototypeID);
  BaseController* controller = nullptr;
  if (graphics != nullptr && prototype != nullptr) {
    ItemCreateInfo info;
    info.m_szModel = prototype->model.c_str();
    info.m_nLandOrientation = kLandAsGiven;
    info.m_nMarkFlags = kMarkFlags;
    controller = graphics->CreateItem(&info);
  }
  if (controller == nullptr) {
    command.m_destroyUnit = false;
    return false;
  }
  if (command.m_iUnitID == -1) {
    int32_t id = 1;
    while (dispatcher.GetUnitEntity(id) != nullptr) ++id;
    command.m_iUnitID = id;
  }
  auto made = std::make_unique<UnitEntity>();
  made->InitFireRanges(command.m_iPrototypeID);
  made->m_companyID = command.m_iCompanyID;
  made->SetItemController(controller);
  UnitEntity* entity = dispatcher.AddUnitEntity(std::move(made), command.m_iUnitID);
  if (entity == nullptr) {
    command.m_destroyUnit = false;
    return false;
  }
  entity->Set(0, &command);
  entity->PlayMappedEffect(steps::kUeInit, false);
  if (controller->HasNode(kNodeRotateVehicle, 0)) {
    if (const crvMat34* node = controller->GetNodeLocalTransformation(kNodeRotateVehicle, 0))
      command.m_mLocalOffset = inverse(*node);
  }
  return true;
}

// The prototype's mid-air death effect at the point (the aircraft's place without one); the
// unit entity goes.
void Explode(CmdDispatcher& dispatcher, CmdAircraft2& command, const crvVec3* point) {
  UnitEntity* entity = dispatcher.GetUnitEntity(command.m_iUnitID);
  if (entity == nullptr) return;
  if (InterfaceGraphic* graphics = dispatcher.GetGraphics()) {
    const int32_t effect = dispatcher.GetEffectMapper().GetUnitEffect(command.m_iPrototypeID, steps::kUeDeathInAir);
    graphics->PlayGlobalEffect(effect, point != nullptr ? point : &command.m_mTransform.translation, nullptr);
  }
  command.m_destroyUnit = false;
  dispatcher.DestroyUnitEntity(command.m_iUnitID);
}

// Leaves the trajectory for a fall to the point in fallTime seconds; at once an explosion where
// the aircraft is when the fall takes no time. Nothing without the entity or once it falls.
void StartFalling(CmdDispatcher& dispatcher, CmdAircraft2& command, const crvVec3& fallPoint, float fallTime,
                  const AircraftFallData& fallData) {
  UnitEntity* entity = dispatcher.GetUnitEntity(command.m_iUnitID);
  if (entity == nullptr || !command.m_pTracker) return;
  if (fallTime <= 0.0f) {
    Explode(dispatcher, command, nullptr);
    return;
  }
  crvVec3 low;
  crvVec3 high;
  if (BaseController* controller = entity->GetItemController()) controller->GetBoundingBox(&low, &high, true);
  const auto* air = dynamic_cast<const TrajectoryAir*>(command.m_pTracker->GetTrajectory());
  auto fall = std::make_unique<Aircraft2DeathTracker>();
  fall->Init(command.m_mTransform.translation, command.m_mTransform.z, command.m_pTracker->m_fHeelAngle,
             air != nullptr ? air->m_fHeelK : 0.0f, command.m_pTracker->m_fSpeed, fallPoint, fallTime, fallData,
             high.z - low.z, static_cast<float>(app::SingletonRandom::Instance().Next(32768)) / 32768.0f);
  command.m_pDeathTracker = std::move(fall);
  entity->PlayMappedEffect(steps::kUeDamaged, false);
  command.m_pTracker.reset();
}

// The crash at the end of a fall: the crash command takes the entity over.
void Crash(CmdAircraft2& command, UnitEntity& entity) {
  auto* crash = new CmdAircraftDestroy();
  crash->m_zLogicalID = entity.m_logicalID;
  crash->m_MapEntityLogicalID = command.m_MapEntityLogicalID;
  crash->m_MapEntityProtoID = command.m_MapEntityProtoID;
  crash->m_Destructiveness = command.m_Destructiveness;
  crash->m_Health = 1.0f - command.m_Destructiveness;
  crash->m_speed = command.m_pDeathTracker->m_finalTangent;
  crash->m_finalPosition = command.m_pDeathTracker->m_vTarget;
  crash->m_time = kCrashDrift;
  crash->m_last_run_time = steps::Now();
  crash->m_playGlobalEffect = true;
  CmdQueue::getInstance()->PushLocked(crash);
  command.m_destroyUnit = false;
  entity.Release(0, &command);
  entity.SetSoundStateBits(steps::kSoundDying, kSoundCrashClears, true);
}

// The flight's end: the entity goes with the command unless it was handed over.
bool Finish(CmdDispatcher& dispatcher, CmdAircraft2& command) {
  if (command.m_destroyUnit) {
    command.m_destroyUnit = false;
    dispatcher.DestroyUnitEntity(command.m_iUnitID);
  }
  return true;
}

}  // namespace

bool CmdDispatcher::Step(CmdAircraft2& command) {
  if (!command.m_bInitialized) {
    if (!InitializeFlight(*this, command)) return true;
    command.m_bInitialized = true;
  }
  UnitEntity* entity = GetUnitEntity(command.m_iUnitID);
  if (entity == nullptr) return true;
  int32_t motion = kMotionFalling;
  if (command.m_pTracker) {
    TrajectoryAirTracker& tracker = *command.m_pTracker;
    tracker.Advance(steps::FrameTime());
    tracker.GetBankedMemberTransform(command.m_iFormationIndex, command.m_mTransform);
    // Flown off along the trajectory: this frame's place is not shown.
    if (tracker.IsFinished()) return Finish(*this, command);
    motion = tracker.GetMoveType();
  } else if (command.m_pDeathTracker) {
    command.m_pDeathTracker->Update(steps::FrameTime(), command.m_mTransform);
    if (command.m_pDeathTracker->IsNearTarget()) {
      Crash(command, *entity);
      return true;
    }
  } else {
    return Finish(*this, command);
  }
  if (BaseController* controller = entity->GetItemController()) {
    const crvMat34 world = compose(command.m_mTransform, command.m_mLocalOffset);
    controller->SetTransform(&world);
  }
  entity->SetSoundMotion(motion, true);
  return false;
}

bool CmdDispatcher::Step(CmdAircraftAssault& command) {
  if (command.m_pTracker && command.m_bGlides) {
    const float now = steps::Now();
    float k = 0.0f;
    if (command.m_fOriginMoveTime > 0.0f && now <= command.m_fOriginMoveStart + command.m_fOriginMoveTime) {
      k = (now - command.m_fOriginMoveStart) / command.m_fOriginMoveTime;
    } else {
      command.m_vOriginFrom[0] = command.m_vOriginTo[0];
      command.m_vOriginFrom[1] = command.m_vOriginTo[1];
    }
    const float x = command.m_vOriginFrom[0] + k * (command.m_vOriginTo[0] - command.m_vOriginFrom[0]);
    const float z = command.m_vOriginFrom[1] + k * (command.m_vOriginTo[1] - command.m_vOriginFrom[1]);
    command.m_pTracker->SetOriginOnGround(x, z, command.m_fHeading);
  }
  return Step(static_cast<CmdAircraft2&>(command));
}

bool CmdDispatcher::Step(CmdAircraftChangeOrigin& command) {
  UnitEntity* entity = GetUnitEntity(command.m_iUnitID);
  if (entity == nullptr) return true;
  if (auto* assault = dynamic_cast<CmdAircraftAssault*>(FlightOf(*entity, &command)))
    assault->ChangeOrigin(command.m_vNewOrigin[0], command.m_vNewOrigin[1], command.m_fDuration, steps::Now());
  return true;
}

bool CmdDispatcher::Step(CmdAircraftDeath& command) {
  UnitEntity* entity = GetUnitEntity(command.m_zLogicalID);
  if (entity == nullptr) return true;
  entity->m_companyID = -1;
  if (CmdAircraft2* flight = FlightOf(*entity, &command)) Explode(*this, *flight, nullptr);
  return true;
}

bool CmdDispatcher::Step(CmdAircraft2Death& command) {
  UnitEntity* entity = GetUnitEntity(command.m_zLogicalID);
  if (entity == nullptr) return true;
  CmdAircraft2* flight = FlightOf(*entity, &command);
  if (flight == nullptr) return true;
  const crvVec3 point{command.m_vFallPoint[0], command.m_vFallPoint[1], command.m_vFallPoint[2]};
  StartFalling(*this, *flight, point, command.m_fFallTime, command.m_FallData);
  flight->m_Destructiveness = command.m_Destructiveness;
  flight->m_MapEntityLogicalID = command.m_MapEntityLogicalID;
  flight->m_MapEntityProtoID = command.m_MapEntityProtoID;
  return true;
}

namespace {

// The wreck the crash leaves on the map entity it hit: a second item of the aircraft's model,
// damaged and put on the ground where the aircraft is, which takes the aircraft's sound source.
void LeaveWreck(CmdDispatcher& dispatcher, CmdAircraftDestroy& command, UnitEntity& entity) {
  InterfaceGraphic* graphics = dispatcher.GetGraphics();
  BaseController* aircraft = entity.GetItemController();
  const logic::UnitPrototype* prototype = PrototypeOf(entity.m_prototypeID);
  if (graphics == nullptr || aircraft == nullptr || prototype == nullptr) return;
  ItemCreateInfo info;
  info.m_szModel = prototype->model.c_str();
  info.m_nLandOrientation = kLandOnTerrain;
  info.m_nMarkFlags = kMarkFlags;
  BaseController* wreck = graphics->CreateItem(&info);
  if (wreck == nullptr) return;
  // The crash's power range is its own, not the display settings' of a vehicle's wreck.
  const float power = kWreckPowerMin + (kWreckPowerMax - kWreckPowerMin) * command.m_Destructiveness;
  steps::SetDamage(*wreck, steps::HitPoint(dispatcher, command), command.m_rWeaponRadius, power,
                   steps::WreckDamageLevel(command));
  if (const crvMat34* at = aircraft->GetTransform()) {
    crvMat34 placed = *at;
    placed.translation.y = GetTerrainHeight(placed.translation.x, placed.translation.z);
    wreck->SetTransform(&placed);
  }
  auto record = std::make_unique<MapEntityData>();
  if (!dispatcher.AddMapEntity(record.get(), command.m_MapEntityLogicalID)) {
    graphics->RemoveController(wreck, false);
    return;
  }
  MapEntityData* stored = record.release();
  stored->m_pItemCtrl = wreck;
  stored->m_prototypeID.m_id = command.m_MapEntityProtoID;
  stored->m_soundSourceID = entity.m_soundSourceID;
  entity.m_soundSourceID = -1;
}

}  // namespace

bool CmdDispatcher::Step(CmdAircraftDestroy& command) {
  UnitEntity* entity = GetUnitEntity(command.m_zLogicalID);
  if (entity == nullptr) return true;
  if (command.m_time > 0.0f) {
    const float now = steps::Now();
    const float dt = std::min(now - command.m_last_run_time, command.m_time);
    command.m_last_run_time = now;
    command.m_time -= dt;
    if (BaseController* controller = entity->GetItemController()) {
      if (const crvVec3* p = controller->GetPosition()) {
        const crvVec3 at = *p;
        if (command.m_finalPosition == crvVec3{}) command.m_finalPosition = at;
        const crvVec3 next = at + command.m_speed * dt;
        controller->SetPosition(&next);
      }
    }
  }
  switch (command.m_Phase) {
    case kPhaseStart:
      command.StartDeath(this, *entity);
      command.m_nextPhaseTime = steps::NowMs() + command.m_EVENT_DELAY_AFTER_EFFECT_FOR_UNIT;
      command.m_Phase = kPhaseWreck;
      return false;
    case kPhaseWreck:
      if (steps::NowMs() < command.m_nextPhaseTime) return false;
      if (command.m_MapEntityLogicalID != -1) LeaveWreck(*this, command, *entity);
      command.m_Phase = kPhaseDrift;
      return false;
    case kPhaseDrift:
      if (command.m_time > 0.0f) return false;
      command.RemoveUnit(this);
      return true;
    default:
      return true;
  }
}

}  // namespace dsp
