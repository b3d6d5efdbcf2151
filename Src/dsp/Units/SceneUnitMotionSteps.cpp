// The scene units of scripted scenes in motion: a unit following its trajectories (or carried on
// another unit's item for a while), starting the animations the passed key points name; a unit
// shelling an area for effect; and a weapon turn handed to the queue with its heading and time.
// Each step runs once its command is due (dsp/Commands/FLCommands.h).
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "app/Random/SingletonRandom.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/FLCommands.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/EffectMapper.h"
#include "dsp/Entities/UnitEntity.h"
#include "dsp/Trajectories/Trajectory.h"
#include "dsp/Trajectories/TrajectoryTracker.h"
#include "dsp/Units/SceneUnitSteps.h"
#include "dsp/Units/UnitStepSupport.h"
#include "logic/Core/Angles.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDataManager.h"

namespace dsp {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kTurn = 6.2831855f;
// The channels: movement, the weapon's horizontal turn, firing.
constexpr int32_t kMoveChannel = 0;
constexpr int32_t kTurnChannel = 1;
constexpr int32_t kFireChannel = 4;
// An animation a passed key point names starts from its beginning.
constexpr int32_t kPlayRestart = 1;
// The chance in 100 of an animation named without one.
constexpr int32_t kCertain = 100;
// The weapon effects of a shot: the muzzle's on the item, the impact's in the scene.
constexpr int32_t kWeMuzzle = 9;
constexpr int32_t kWeImpact = 3;
// Aiming lasts the ready time but at least this; a turn may take this long before it snaps.
constexpr float kLeastReady = 10.0f;
constexpr float kTurnAllowance = 10.0f;
// A turn with less time left than this ends on its target.
constexpr float kTurnLeftToSnap = 0.01f;
// A weapon turn whose life time is below this gets one from its angle and the turning speed.
constexpr float kNoLifeTime = 0.01f;
// The slot whose start is the shot point.
constexpr int32_t kLeadSlot = 0;

float Wrap(float angle) { return logic::WrapAngle(angle, kPi); }

const logic::UnitPrototype* PrototypeOf(int32_t id) {
  return id >= 0 ? logic::GetUnitPrototypeByID(static_cast<uint32_t>(id)) : nullptr;
}

// The key points the tracker passed in its last advance start the animations their "animation"
// parameters name: "NAME" always, "NAME N" with a chance of N in 100, unless the unit already
// plays that animation.
void StartPassedAnimations(UnitEntity& entity, const TrajectoryTrackerBase& tracker, int32_t slot) {
  for (const kv::kvString& text : tracker.GetPassedAnimations(slot)) {
    kv::kvString name = text;
    int32_t chance = kCertain;
    if (const size_t space = text.find(u' '); space != kv::kvString::npos) {
      name = text.substr(0, space);
      chance = Variant::fromWString(text.substr(space + 1)).toInt();
    }
    if (name.empty()) continue;
    const Variant* kind = kv::kvDataManager::GetNamedConstant(name.c_str());
    if (kind == nullptr) continue;
    const AnimationEntry entry = entity.GetAnimationInfo(kind->toInt(), -1);
    if (entry.animation == entity.GetCurrentAnimation(false)) continue;
    if (app::SingletonRandom::Instance().NextInRange(0, kCertain) >= chance) continue;
    entity.PlayAnimation(entry, kPlayRestart);
  }
}

// The start of the move's current trajectory: channel 0 taken (an older move on the unit is
// interrupted), then a tracker on the trajectory placed like the one before it, or at the move's
// placement, or where the file put it. A name without a trajectory keeps the tracker there is.
void StartTrajectory(cmd::FLMoveBase& move, UnitEntity& entity) {
  move.m_fElapsedTime = 0.0f;
  if (entity.Get(kMoveChannel) != &move) entity.Set(kMoveChannel, &move);
  const TrajectoryBase* trajectory = TrajectoryManager::GetTrajectory(move.m_TrajName);
  if (trajectory == nullptr) return;
  if (BaseController* item = entity.GetItemController()) {
    const int32_t land = SceneUnitLandOrientation(*trajectory, entity.m_prototypeID);
    if (land >= 0) item->SetLandOrientation(land);
  }
  auto tracker = std::make_unique<TrajectoryTrackerBase>(trajectory);
  const float* at = move.m_Position;
  if (move.m_pTrajectoryTracker != nullptr) {
    tracker->SetOriginTransform(move.m_pTrajectoryTracker->GetOrigin());
  } else if ((at[0] - cmd::kFLNotPlaced) * (at[0] - cmd::kFLNotPlaced) +
                 (at[1] - cmd::kFLNotPlaced) * (at[1] - cmd::kFLNotPlaced) >
             0.0f) {
    // The same placement as the script's own model of the company's position.
    tracker->SetOriginOnGround(at[0], at[1], at[2]);
  }
  move.m_pTrajectoryTracker = std::move(tracker);
}

// The straight move's point at its elapsed time, stood on the ground; a zero duration puts the
// unit at its end.
void PlaceStraight(cmd::FLMoveBase& move, BaseController& item, InterfaceGraphic* graphics) {
  float p[3];
  for (int i = 0; i < 3; ++i) {
    const float share = move.m_timeToFinish > 0.0f ? move.m_fElapsedTime / move.m_timeToFinish : 1.0f;
    p[i] = move.m_start[i] + (move.m_finish[i] - move.m_start[i]) * share;
  }
  // The display plane takes a logic point (x, y) as (y, x).
  item.SetPosition2D(p[1], p[0], p[2], 0);
  if (const crvVec3* placed = item.GetPosition()) {
    crvVec3 ground = *placed;
    ground.y = graphics != nullptr ? graphics->GetHeight(ground.x, ground.z) : 0.0f;
    item.SetPosition(&ground);
  }
}

}  // namespace

bool CmdDispatcher::StepSceneMove(cmd::FLMoveBase& command, UnitEntity& entity, size_t& next, bool& again) {
  again = false;
  if (command.m_pTrajectoryTracker != nullptr) command.m_pTrajectoryTracker->Advance(steps::FrameTime());
  switch (command.m_Phase) {
    case cmd::FLMoveBase::kPhaseStart:
      command.m_Phase = cmd::FLMoveBase::kPhaseFollowing;
      StartTrajectory(command, entity);
      break;
    case cmd::FLMoveBase::kPhaseFollowing:
      break;
    default:
      entity.Release(kMoveChannel, &command);
      return true;
  }
  BaseController* item = entity.GetItemController();
  if (TrajectoryTrackerBase* tracker = command.m_pTrajectoryTracker.get()) {
    // A slot the formation lacks is reported by the tracker; the unit then stands at the identity,
    // as its creation put it.
    crvMat34 at;
    if (!tracker->GetMemberTransform(command.m_FormationID, at)) at = crvMat34();
    if (item != nullptr) item->SetTransform(&at);
    StartPassedAnimations(entity, *tracker, command.m_FormationID);
    if (!tracker->IsFinished()) return false;
    if (next >= command.m_trajQueue.size()) {
      entity.Release(kMoveChannel, &command);
      return true;
    }
    // The next trajectory starts in this frame; a name without one is passed over at once.
    command.m_TrajName = std::move(command.m_trajQueue[next++]);
    command.m_Phase = cmd::FLMoveBase::kPhaseStart;
    again = true;
    return false;
  }
  command.m_fElapsedTime = std::min(command.m_fElapsedTime + steps::FrameTime(), command.m_timeToFinish);
  if (item != nullptr) PlaceStraight(command, *item, GetGraphics());
  if (command.m_timeToFinish > command.m_fElapsedTime) return false;
  entity.Release(kMoveChannel, &command);
  return true;
}

namespace {

// The names a frame's steps took from the front of the queue leave it at once, however many:
// one by one, a long queue (a damaged save's) would cost its length squared.
void DropTaken(cmd::FLMoveBase& command, size_t taken) {
  command.m_trajQueue.erase(command.m_trajQueue.begin(), command.m_trajQueue.begin() + static_cast<std::ptrdiff_t>(taken));
}

}  // namespace

bool CmdDispatcher::Step(cmd::FLMoveBase& command) {
  UnitEntity* entity = GetUnitEntity(command.m_FLID);
  if (entity == nullptr) return true;
  // Trajectories that end at once follow one another in this loop (before, each called the
  // step again: a long queue overflowed the stack).
  size_t next = 0;
  bool again = false;
  bool done = false;
  do {
    done = StepSceneMove(command, *entity, next, again);
  } while (again);
  DropTaken(command, next);
  return done;
}

void CmdDispatcher::ApplyMoveState(cmd::FLMoveBase& command, UnitEntity& entity) {
  constexpr uint32_t kMoving = 0x01, kBackwards = 0x02, kStillBits = 0x0D, kTurning = 0x0C;
  constexpr uint32_t kSoundMotionBits = 0x18, kSoundTopBits = 0xE0000000u;
  constexpr uint32_t kSoundMoving = 0x80000000u, kSoundBackwards = 0x40000000u, kSoundTurning = 0x20000000u;
  const uint32_t flags = command.m_MoveKindFlags;
  const bool moving = (flags & kMoving) != 0;
  if (entity.m_Movement.isMoving != moving) {
    entity.SetMoving(moving);
    entity.PlayMappedEffect(moving ? steps::kUeStart : steps::kUeStop, false);
  }
  if (static_cast<uint32_t>(entity.m_Movement.MoveFlags) != flags) {
    entity.m_Movement.MoveFlags = static_cast<int32_t>(flags);
    entity.Stop(3);
    // The run or turn clip of the bits (kept when it plays already), else the one the entity's
    // display flags select.
    entity.PlayAnimationKinds(UnitEntity::kKeepIfPlaying | 0x1, entity.GetMotionAnimationKind(), -1, -1);
    entity.PlayMappedEffect((flags & kBackwards) != 0 ? steps::kUeRunBackGround : steps::kUeRunGround,
                            (flags & kStillBits) == 0);
  }
  const BaseController* item = entity.GetItemController();
  const int32_t land = item != nullptr ? const_cast<BaseController*>(item)->GetLandOrientation() : 0;
  uint32_t set = (static_cast<uint32_t>(land) & 3u) << 3;
  if (moving) {
    set |= kSoundMoving;
    if ((flags & kBackwards) != 0) {
      set |= kSoundBackwards;
    } else if ((flags & kTurning) != 0) {
      set |= kSoundTurning;
    }
  }
  entity.SetSoundStateBits(set, kSoundMotionBits | kSoundTopBits, false);
  entity.ApplySoundState();
}

bool CmdDispatcher::Step(cmd::FLMoveAdd& command) {
  UnitEntity* entity = GetUnitEntity(command.m_FLID);
  if (entity == nullptr) return true;
  if (auto* running = dynamic_cast<cmd::FLMoveBase*>(entity->GetOtherHolder(kMoveChannel, &command)))
    running->AddTrajectory(command.m_TrajName);
  return true;
}

bool CmdDispatcher::Step(cmd::FLMoveLinkTo& command) {
  // The never-delay counts as none here: the link time runs from the command's start.
  const int32_t delay = command.m_delay == cmd::kFLNoDelay ? 0 : command.m_delay;
  const int32_t letGo = cmd::FLAdd(cmd::FLAdd(command.m_startTime, delay), command.m_linkTime);
  size_t next = 0;
  bool again = false;
  bool done = false;
  do {
    if (!cmd::FLReached(cmd::FLStartTimeNow(), letGo)) {
      UnitEntity* entity = GetUnitEntity(command.m_FLID);
      if (command.m_Phase == cmd::FLMoveBase::kPhaseStart) {
        command.m_Phase = cmd::FLMoveBase::kPhaseFollowing;
        if (entity != nullptr) StartTrajectory(command, *entity);
      }
      UnitEntity* carrier = command.m_linkUnitID != -1 ? GetUnitEntity(command.m_linkUnitID) : nullptr;
      BaseController* carrierItem = carrier != nullptr ? carrier->GetItemController() : nullptr;
      const crvMat34* carried = carrierItem != nullptr ? carrierItem->GetTransform() : nullptr;
      if (carried != nullptr && command.m_pTrajectoryTracker != nullptr)
        command.m_pTrajectoryTracker->SetOrigin(*carried);
    }
    UnitEntity* entity = GetUnitEntity(command.m_FLID);
    if (entity == nullptr) {
      done = true;
      break;
    }
    // Each trajectory that ends at once gives way to the next in this loop, carried as well.
    done = StepSceneMove(command, *entity, next, again);
  } while (again);
  DropTaken(command, next);
  return done;
}

namespace {

// One frame of the weapon's turn to the shot point (or, back, along the hull): the angle left
// closes linearly over the turn's time left; at the end of the allowance, or snapped, the weapon
// is on target. True when it is.
bool TurnWeapon(cmd::FLFireBase& command, UnitEntity& entity, bool snap, bool back) {
  BaseController* item = entity.GetItemController();
  auto* unit = dynamic_cast<UnitController*>(item);
  if (unit == nullptr) return true;
  float px = 0.0f;
  float py = 0.0f;
  unit->GetPosition2D(&px, &py);
  const float heading = unit->GetDirection();
  const float target = back ? heading : std::atan2(command.m_shotPoint[1] - py, command.m_shotPoint[0] - px);
  const float delta = Wrap(target - heading - unit->GetWeaponYaw(0));
  switch (command.m_RotatePhase) {
    case 0:
      command.m_fTimeForRotate = command.m_fTimeForRotateHave;
      command.m_RotatePhase = 1;
      break;
    case 1:
      break;
    default:
      return true;
  }
  const float step = std::min(steps::FrameTime(), command.m_fTimeForRotate);
  // A turn with no time left keeps no angle to close.
  const float remaining = command.m_fTimeForRotate > 0.0f ? delta - delta * step / command.m_fTimeForRotate : 0.0f;
  command.m_fTimeForRotate -= step;
  if (command.m_fTimeForRotate > kTurnLeftToSnap && !snap) {
    unit->SetWeaponYaw(0, target - remaining - heading);
    return false;
  }
  unit->SetWeaponYaw(0, target - heading);
  return true;
}

// One shot: the next one 1.0 to 1.5 intervals on, the muzzle's effect on the item and the impact
// at a random spot within the radius, turned at random.
void FireShot(CmdDispatcher& dispatcher, cmd::FLFireBase& command, BaseController* item) {
  app::SingletonRandom& random = app::SingletonRandom::Instance();
  const float r1 = static_cast<float>(random.NextUnit());
  command.m_NextShot = steps::Now() + (r1 * 0.5f + 1.0f) * command.m_FireInterval;
  const float angle = static_cast<float>(random.NextUnit()) * kTurn;
  const float distance = static_cast<float>(random.NextUnit()) * command.m_shotRadius;
  const float px = command.m_shotPoint[0] + distance * std::cos(angle);
  const float py = command.m_shotPoint[1] + distance * std::sin(angle);
  float u = static_cast<float>(random.NextUnit()) - 0.5f;
  float w = static_cast<float>(random.NextUnit()) - 0.5f;
  if (const float length = std::sqrt(u * u + w * w); length != 0.0f) {
    u /= length;
    w /= length;
  }
  crvMat34 turned;
  turned.x = crvVec3{-w, 0.0f, u};
  turned.y = crvVec3{u, 0.0f, w};
  turned.z = crvVec3{0.0f, 1.0f, 0.0f};
  EffectMapper& effects = dispatcher.GetEffectMapper();
  const int32_t muzzle = effects.GetWeaponEffect(command.m_zWeaponPrototype, kWeMuzzle);
  if (muzzle >= 0 && item != nullptr) item->PlayEffect(muzzle, 0, 0.0f);
  const int32_t impact = effects.GetWeaponEffect(command.m_zWeaponPrototype, kWeImpact);
  InterfaceGraphic* graphics = dispatcher.GetGraphics();
  if (impact < 0 || graphics == nullptr) return;
  // The game plane's x and y are the engine's Z and X, as the shot point was read.
  const crvVec3 at{py, graphics->GetHeight(py, px), px};
  turned.translation = at;
  graphics->PlayGlobalEffect(impact, &at, &turned);
}

}  // namespace

bool CmdDispatcher::Step(cmd::FLFireBase& command) {
  UnitEntity* entity = GetUnitEntity(command.m_FLID);
  if (entity == nullptr) return true;
  if (command.m_zUnitPrototype == -1) command.m_zUnitPrototype = entity->m_prototypeID;
  const logic::UnitPrototype* prototype = PrototypeOf(command.m_zUnitPrototype);
  if (command.m_zWeaponPrototype == -1 && prototype != nullptr)
    command.m_zWeaponPrototype = prototype->getDefaultWeaponPrototype()->prototypeID;
  float ready = prototype != nullptr ? static_cast<float>(prototype->ready_time) * 0.001f : 0.0f;
  command.m_fTimeForRotateHave = kTurnAllowance;
  if (!(ready > kLeastReady)) ready = kLeastReady;
  const float now = steps::Now();
  const float start = command.m_fTimeToStart;
  switch (command.m_Phase) {
    case cmd::FLFireBase::kPhaseStart: {
      entity->Set(kTurnChannel, &command);
      entity->Set(kFireChannel, &command);
      command.m_fTimeToStart = now;
      command.m_Phase = cmd::FLFireBase::kPhaseAim;
      if (const TrajectoryBase* trajectory = TrajectoryManager::GetTrajectory(command.m_TrajName)) {
        const TrajectoryTrackerBase tracker(trajectory);
        crvMat34 first;
        if (tracker.GetMemberStartTransform(kLeadSlot, first)) {
          command.m_shotPoint[0] = first.translation.z;
          command.m_shotPoint[1] = first.translation.x;
        }
      }
      return command.Process(this);
    }
    case cmd::FLFireBase::kPhaseAim:
      TurnWeapon(command, *entity, start + command.m_fTimeForRotateHave < now, false);
      if (now < start + ready) return false;
      command.m_Phase = cmd::FLFireBase::kPhaseFire;
      return command.Process(this);
    case cmd::FLFireBase::kPhaseFire:
      TurnWeapon(command, *entity, start + command.m_fTimeForRotateHave < now, false);
      if (now > command.m_NextShot) FireShot(*this, command, entity->GetItemController());
      if (now < start + ready + command.m_FireTime) return false;
      command.m_Phase = cmd::FLFireBase::kPhaseTurnBack;
      command.m_RotatePhase = 0;
      return command.Process(this);
    case cmd::FLFireBase::kPhaseTurnBack:
      TurnWeapon(command, *entity, false, true);
      if (now < start + 2.0f * ready + command.m_FireTime) return false;
      break;
    default:
      break;
  }
  if (!command.m_lostChannel) TurnWeapon(command, *entity, true, true);
  entity->Release(kTurnChannel, &command);
  entity->Release(kFireChannel, &command);
  return true;
}

bool CmdDispatcher::Step(cmd::FLRotateWeapon& command) {
  std::unique_ptr<cmd::RotateWeapon> turn = std::move(command.m_pCmd);
  if (turn == nullptr) return true;
  // The unit is gone: its turn has nothing to turn.
  UnitEntity* entity = GetUnitEntity(turn->m_zLogicalID);
  if (entity == nullptr) return true;
  const logic::UnitPrototype* prototype = PrototypeOf(entity->m_prototypeID);
  const logic::UnitWeaponInfo* weapon = prototype != nullptr ? prototype->getDefaultWeaponPrototype() : nullptr;
  const float speed = weapon != nullptr ? weapon->angular_velocity : 0.0f;
  BaseController* item = entity->GetItemController();
  auto* unit = dynamic_cast<UnitController*>(item);
  const float hull = Wrap(item != nullptr ? item->GetDirection() : 0.0f);
  const float from = Wrap((unit != nullptr ? unit->GetWeaponYaw(turn->m_zWeaponID) : 0.0f) + hull);
  const float to = Wrap(command.m_fAngleTo + hull);
  const float angle = Wrap(to - from);
  turn->m_fAbsAngleTo = Wrap(kHalfPi - to);
  // A weapon that does not turn gets there at once.
  if (turn->m_fLifeTime < kNoLifeTime) turn->m_fLifeTime = speed > 0.0f ? std::fabs(angle) / speed : 0.0f;
  CmdQueue::getInstance()->PushLocked(turn.release());
  return true;
}

}  // namespace dsp
